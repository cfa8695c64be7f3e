#pragma once

#include "core/services/payment/PaymentService.h"
#include "ui/common/ServiceWindow.h"

class AmountBox;
class KioskParts;
class MessageSeam;
class QLineEdit;

// The payment of one of the school's four charges: the holder types the
// amount and the PIN and presses PROSES. Refusals keep the window open with
// what was typed; a posted payment prints the receipt and closes it.
class PaymentWindow final : public ServiceWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PaymentWindow)

public:
    PaymentWindow(SchoolCharge charge, KioskParts& parts, MessageSeam& messages, QWidget* parent = nullptr);

    SchoolCharge charge() const { return m_charge; }
    // The charge's code, as the main window tells the form which charge it is.
    QString view() const { return PaymentService::code(m_charge); }

private:
    void process();
    void warn(const QString& text);

    SchoolCharge m_charge;
    KioskParts& m_parts;
    MessageSeam& m_messages;
    QLineEdit* m_txtJenis = nullptr;
    AmountBox* m_txtNominal = nullptr;
    QLineEdit* m_txtPin = nullptr;
};
