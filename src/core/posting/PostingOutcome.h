#pragma once

#include "core/data/Amount.h"

#include <QString>

// What a posting came to, when nothing went wrong.
struct PostingOutcome
{
    enum class Status
    {
        Posted,  // every row is committed
        Refused, // the fresh balance does not cover the amount; only the refusal's activity row is written
        // A transfer only; like Refused, only the refusal's activity row is written.
        OverTransferLimit,  // the amount exceeds the transfer limit left today
        ReceiverNotAllowed, // the receiving account is gone, or is not a student's (it has no card)
        // A shop order only; like Refused, only the refusal's activity row is written.
        OverSpendingQuota, // the amount exceeds the spending quota left today
        NoOrderNumberLeft, // the day's order numbers are used up
    };

    Status status = Status::Refused;
    QString firstNumber;         // N1: debit, journal and activity rows, and the receipt
    QString secondNumber;        // N2 = N1 + 1: the credit row
    Money balanceBefore = 0;     // the spendable balance read inside the posting
    Money balanceAfter = 0;      // balanceBefore - amount
    Money transferLimitLeft = 0; // a transfer only: the limit left today, read inside the posting
    Money spendingQuotaLeft = 0; // a shop order only: the quota left today, read inside the posting
    QString orderNumber;         // a shop order only: trans_kuitansi of both ledger rows
    // Empty unless the activity row of a refusal could not be written.
    QString activityLogError;

    bool posted() const { return status == Status::Posted; }
};
