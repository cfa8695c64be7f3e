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

// The shop checkout's share of a posting. With it, the posting also checks the
// spending quota left today, writes the order and the shop's own journal row
// (`aio-pelnu`.data_transaksi), and both ledger rows carry the order number in
// trans_kuitansi.
struct ShopOrderPart
{
    QString delivery; // trans_kirim of the shop journal row

    // Numbers the order and writes its rows (header, lines, fee line). It runs
    // inside the posting's transaction and under the numbering lock, after the
    // balance and quota checks and before the debit row, so an order exists
    // only together with its payment and no other kiosk can draw the same
    // number. It returns the order number, or nullopt when the day has none
    // left (the posting is then refused). An error rolls everything back.
    std::function<Result<std::optional<QString>>(Database& db)> writeOrder;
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

    QString journalVersion; // trans_version of the journal rows (the shop's VersionReal)
    std::optional<ShopOrderPart> shopOrder;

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

    // A payment of `amount` by `payer` to `receivingAccount`, recorded in the
    // activity log under `kind`. The caller adds the descriptions and the
    // form's differences.
    static PostingRequest of(const Holder& payer, const QString& receivingAccount, Money amount, const QString& kind);
};
