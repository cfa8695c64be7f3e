/*
 * A right-aligned amount entry that starts at "0" and regroups its text through the format on
 * every change. It selects all its text when it gains focus, so typing replaces the whole amount.
 */
#include "ui/common/AmountBox.h"

#include <QTimer>

AmountBox::AmountBox(const AmountFormat& format, QWidget* parent)
    : QLineEdit(QStringLiteral("0"), parent), m_format(format)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textChanged, this, &AmountBox::regroup);
}

std::optional<Money> AmountBox::amount() const
{
    return m_format.parse(text());
}

void AmountBox::reset()
{
    setText(QStringLiteral("0"));
    setFocus();
}

void AmountBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Deferred, because a mouse click would otherwise place the caret after the selection.
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

void AmountBox::regroup(const QString& text)
{
    const QString grouped = m_format.reformat(text);
    // setText fires textChanged again. This comparison ends the repetition once reformat returns
    // its input unchanged.
    if (grouped != text) {
        setText(grouped);
        // The caret goes to the end, since grouping shifts characters and the old position would
        // no longer match.
        setCursorPosition(int(grouped.size()));
    }
}
