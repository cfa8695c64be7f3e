#pragma once

#include "app/KioskContext.h"
#include "posting/PostingRequest.h"

// The payment of the product chosen on the main screen, confirmed with the
// holder's PIN: checks the PIN against the session's account, posts the
// payment and updates the session. The window shows the outcome.
class QuickPayment
{
public:
    enum class Step
    {
        WrongPin,
        Refused,
        Posted
    };

    struct Choice
    {
        QString kindText;         // the product entry as listed ("03 : BUKU TULIS")
        QString receivingAccount; // the product's account
        Money amount = 0;
        QString amountText; // the amount as the holder saw it
    };

    explicit QuickPayment(KioskContext& context);

    // A wrong PIN leaves one activity row; a refused payment one activity
    // row; a posted payment its ledger, journal and activity rows. An error
    // means nothing was posted.
    Result<Step> confirm(const QString& pin, const Choice& choice);

    static inline const QString kWrongPinText = QStringLiteral("PIN TIDAK SESUAI!");

private:
    KioskContext& m_context;
};
