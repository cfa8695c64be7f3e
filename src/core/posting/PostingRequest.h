#pragma once

#include "core/data/Amount.h"
#include "core/data/Holder.h"
#include "core/data/Result.h"
#include "core/posting/ActivityLog.h"
#include "core/posting/PostingTexts.h"

#include <QString>
#include <functional>
#include <optional>

class Database;

// The shop's own journal row (`aio-pelnu`.data_transaksi), written only by the
// shop checkout.
struct ShopJournalEntry
{
    QString orderNumber; // trans_order
    QString delivery;    // trans_kirim
};

// Everything one money movement needs: who pays, who receives, how much, and
// the few ways in which the quick payment, the payment form, the transfer and
// the shop checkout differ.
struct PostingRequest
{
    // The payer: account, customer number and card on both ledger rows, name
    // and class on the journal row.
    Holder payer;
    QString receivingAccount;
    Money amount = 0; // whole rupiah, above zero

    QString debitDescription;               // trans_uraian of the debit and journal rows
    QString creditDescription;              // trans_uraian of the credit row
    QString channel;                        // the Channel parameter
    QString alias = QStringLiteral("LMR|"); // trans_reg_alias of both ledger rows

    std::optional<QString> receiptNumber; // trans_kuitansi of both ledger rows (the shop's order number)
    QString journalVersion;               // trans_version of the journal rows (the shop's VersionReal)
    std::optional<ShopJournalEntry> shopJournal;

    // The quick payment and the transfer recompute the receiving account's
    // stored balance too; the payment form and the shop leave it to the back office.
    bool recomputeReceivingAccount = false;

    // A transfer to another student: inside the transaction the receiving
    // account must still exist and have a card, and the amount must lie within
    // the payer's transfer limit left today, as the server computes it then.
    bool transferToStudent = false;

    // log_keterangan when the balance does not cover the amount.
    QString refusalRemark = PostingTexts::insufficientBalanceRemark();

    // The activity rows of this attempt: holder, kind text and amount as the
    // form shows them. The service fills in the remark and the number.
    ActivityEntry activity;

    // Further rows of the same movement (the shop's order header and lines),
    // written inside the posting's transaction after the journal rows, given
    // the posting's first number. An error rolls the whole posting back.
    std::function<Result<void>(Database& db, const QString& firstNumber)> extraRows;

    // A payment of `amount` by `payer` to `receivingAccount`, recorded in the
    // activity log under `kind`. The caller adds the descriptions and the
    // form's differences.
    static PostingRequest of(const Holder& payer, const QString& receivingAccount, Money amount, const QString& kind);
};
