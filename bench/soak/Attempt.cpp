/*
 * Turns the soak harness's operations, error kinds and verdicts into the text its reports print,
 * and says which operations move money. outcomeName() joins the verdict with the service's refusal
 * status or the error kind's name.
 */
#include "Attempt.h"

QString operationName(Operation operation)
{
    switch (operation) {
    case Operation::QuickPayment:
        return QStringLiteral("quick payment");
    case Operation::BeyondBalance:
        return QStringLiteral("beyond balance");
    case Operation::PaymentForm:
        return QStringLiteral("payment form");
    case Operation::Transfer:
        return QStringLiteral("transfer");
    case Operation::ShopCheckout:
        return QStringLiteral("shop checkout");
    case Operation::LoginRecord:
        return QStringLiteral("login record");
    }
    // Reached only for a value no case names, such as an integer cast to Operation.
    return QStringLiteral("unnamed operation");
}

bool movesMoney(Operation operation)
{
    // LoginRecord is the only operation that moves no money; BeyondBalance counts as moving money
    // even though the posting should refuse it.
    return operation != Operation::LoginRecord;
}

QString errorKindName(Error::Kind kind)
{
    switch (kind) {
    case Error::Kind::Failed:
        return QStringLiteral("Failed");
    case Error::Kind::ConnectionLost:
        return QStringLiteral("ConnectionLost");
    case Error::Kind::Busy:
        return QStringLiteral("Busy");
    case Error::Kind::OutcomeUnknown:
        return QStringLiteral("OutcomeUnknown");
    case Error::Kind::Refused:
        return QStringLiteral("Refused");
    case Error::Kind::InvalidInput:
        return QStringLiteral("InvalidInput");
    case Error::Kind::Conflict:
        return QStringLiteral("Conflict");
    }
    return QStringLiteral("unnamed kind");
}

QString Attempt::outcomeName() const
{
    switch (verdict) {
    case Verdict::Posted:
        return QStringLiteral("posted");
    case Verdict::Refused:
        return QStringLiteral("refused: ") + refusal;
    case Verdict::Failed:
        // Only the error kind is named here, so two failures of one kind read alike; errorMessage
        // is not part of the name.
        return QStringLiteral("error: ") + errorKindName(errorKind);
    }
    // A verdict no case names gives an empty name.
    return QString();
}
