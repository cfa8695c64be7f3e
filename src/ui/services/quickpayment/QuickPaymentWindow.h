#pragma once

#include "core/services/quickpayment/QuickPaymentService.h"

#include <QtGlobal>

class InputPinDialog;
class KioskParts;
class MessageSeam;
class QWidget;

// The PIN confirmation of the quick payment: the card dialog in its PIN mode.
// Six typed characters go to the core service; a wrong PIN or a refusal is
// shown in the dialog, which stays open; a posted payment prints the receipt,
// shows "Transaksi Sukses" and closes the dialog.
class QuickPaymentWindow final
{
    Q_DISABLE_COPY_MOVE(QuickPaymentWindow)

public:
    QuickPaymentWindow(KioskParts& parts, MessageSeam& messages, QWidget* parent);

    // True when the payment was posted.
    bool exec(const QuickPaymentService::Choice& choice);

private:
    void confirm(InputPinDialog& dialog, const QString& pin, const QuickPaymentService::Choice& choice);

    KioskParts& m_parts;
    MessageSeam& m_messages;
    QWidget* m_parent;
};
