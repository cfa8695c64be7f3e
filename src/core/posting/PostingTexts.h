#pragma once

#include <QString>

// Remarks and ledger descriptions that the forms hand to the posting service.
// A remark is what the holder was told, so the windows show these same texts.
namespace PostingTexts {

// log_keterangan of a completed posting.
QString successRemark();
// log_keterangan of a posting that failed and was rolled back.
QString failureRemark();
// log_keterangan of a payment whose PIN does not match the session's account.
QString wrongPinRemark();
// log_keterangan of a refused posting: the quick payment and the transfer say
// it in mixed case, the payment form and the shop checkout in capitals.
QString insufficientBalanceRemark();
QString insufficientBalanceRemarkUpper();
// log_keterangan of a transfer refused inside the posting: above the transfer
// limit left today, or to an account that is no longer a student's.
QString overTransferLimitRemark();
QString receiverNotAllowedRemark();
// log_keterangan of a shop order refused inside the posting: above the spending
// quota left today, or no order number left for the day.
QString overSpendingQuotaRemark();
QString noOrderNumberLeftRemark();

// Quick payment: the product name (piece 2 of the list entry "code : name",
// or the whole text when it has no ":") + " dari " + payer account + " a.n " + payer name.
QString quickPaymentDescription(const QString& kindText, const QString& payerAccount, const QString& payerName);

// Payment form: the receiving product's name + " dari " + payer account + " a.n " + payer name.
QString productPaymentDescription(const QString& productName, const QString& payerAccount, const QString& payerName);

// Transfer: the debit row names the destination, the credit row the sender.
QString transferDebitDescription(const QString& destinationAccount, const QString& destinationName);
QString transferCreditDescription(const QString& payerAccount, const QString& payerName);

// Shop checkout: "Order PELNU " + delivery schedule + " dari " + payer account + " a.n " + payer name.
QString shopOrderDescription(const QString& delivery, const QString& payerAccount, const QString& payerName);

} // namespace PostingTexts
