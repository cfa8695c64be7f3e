/*
 * A fixed-size modal notice: a wrapped, centred label over one centred OK button, both in design
 * fonts, with OK or Enter accepting the dialog. Callers replace the placeholder text through
 * setText before showing it.
 */
#include "ui/common/InfoDialog.h"

#include "ui/common/KioskFonts.h"
#include "ui/common/MessageSeam.h"
#include "ui/widgets/KioskButton.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The designed client area, 6660 x 2640 twips at 15 twips a pixel.
constexpr QSize kDesignSize(444, 176);
// Fixed like the dialog itself, so a long text cannot grow the box and wraps inside the label
// instead.
constexpr QSize kOkSize(96, 33);

} // namespace

InfoDialog::InfoDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInfo"));
    setWindowTitle(kAppTitle);
    setModal(true);

    m_info = new QLabel(QStringLiteral("TEMPELKAN KARTU CASHLESS"), this);
    m_info->setObjectName(QStringLiteral("lblInfo"));
    m_info->setFont(kioskFont(QStringLiteral("Arial"), 26.25));
    m_info->setAlignment(Qt::AlignCenter);
    m_info->setWordWrap(true);
    // Plain text, so a caller's text containing markup characters shows exactly as given.
    m_info->setTextFormat(Qt::PlainText);

    m_ok = new KioskButton(this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setCaption(QStringLiteral("OK"));
    m_ok->setFont(kioskFont(QStringLiteral("Verdana"), 8.25));
    m_ok->setFixedSize(kOkSize);
    connect(m_ok, &KioskButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 12);
    layout->addWidget(m_info, 1);
    layout->addLayout(buttons);

    setFixedSize(kDesignSize);
    m_ok->setFocus();
}

void InfoDialog::setText(const QString& text)
{
    m_info->setText(text);
}

QString InfoDialog::text() const
{
    return m_info->text();
}

void InfoDialog::keyPressEvent(QKeyEvent* event)
{
    // OK is the dialog's only button, so Enter confirms it as it would a default push button.
    const bool unmodified = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    // Only Return or keypad Enter with no other modifier accept here; Shift+Enter and every other
    // key go to QDialog, which still handles Escape.
    if (unmodified && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
