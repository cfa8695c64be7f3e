#pragma once

#include "core/data/Amount.h"

#include <QLineEdit>
#include <optional>

// The amount box of every form: right-aligned whole rupiah, grouped as the
// holder types ("#,##0", caret at the end), and selected whole when it gains
// the focus so the first digit replaces it.
class AmountBox final : public QLineEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AmountBox)

public:
    // `format` is the kiosk's, read at every change.
    AmountBox(const AmountFormat& format, QWidget* parent = nullptr);

    // The amount shown; nullopt when the box holds none.
    std::optional<Money> amount() const;

    // Back to "0", with the focus, ready for a new amount.
    void reset();

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    void regroup(const QString& text);

    const AmountFormat& m_format;
};
