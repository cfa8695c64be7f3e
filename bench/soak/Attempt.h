#pragma once

#include "core/data/Amount.h"
#include "core/data/Result.h"

#include <QString>

// What a soak kiosk does, one operation at a time.
enum class Operation
{
    QuickPayment,  // PAY of a product on the main screen
    BeyondBalance, // a quick payment of more than the holder has: the posting must refuse it
    PaymentForm,   // a school charge through the payment form
    Transfer,      // to another run account
    ShopCheckout,  // a school shop order
    LoginRecord,   // the login row a kiosk writes when it (re)connects
};

QString operationName(Operation operation);
// Every operation but the login record tries to move money.
bool movesMoney(Operation operation);

// How an operation ended, as the service told the kiosk.
enum class Verdict
{
    Posted,  // the service said the money moved (a login record: the row was written)
    Refused, // the service said no, with one of its statuses
    Failed,  // the service returned an Error
};

QString errorKindName(Error::Kind kind);

// One operation of one kiosk and what the kiosk was told.
struct Attempt
{
    int kiosk = 0;
    int sequence = 0; // the kiosk's own count, in the order it ran them
    Operation operation = Operation::QuickPayment;
    QString payer;
    QString receiver;
    Money amount = 0;
    double startedMs = 0; // since the run began
    double durationMs = 0;

    Verdict verdict = Verdict::Failed;
    QString refusal;                             // Refused: the service's status
    Error::Kind errorKind = Error::Kind::Failed; // Failed
    QString errorMessage;                        // Failed
    QString firstNumber;                         // Posted: N1 (a login record: its session number)
    QString orderNumber;                         // Posted shop checkout

    quint64 connectionId = 0;       // the kiosk's server session when the operation began
    bool reconnectedInside = false; // the service opened a new session before it returned

    double endedMs() const { return startedMs + durationMs; }
    bool unknown() const { return verdict == Verdict::Failed && errorKind == Error::Kind::OutcomeUnknown; }
    // "posted", "refused: WrongPin", "error: ConnectionLost"
    QString outcomeName() const;
};
