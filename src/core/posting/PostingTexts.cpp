/*
 * Returns the fixed remark texts and builds the ledger descriptions that postings store. Each
 * description is plain concatenation with " dari " and " a.n " between the parts, with no trimming
 * or checks. For example, productPaymentDescription("Book", "1001", "Name") gives "Book dari 1001
 * a.n Name".
 */
#include "core/posting/PostingTexts.h"

#include "core/data/FormHelpers.h"

namespace PostingTexts {

QString successRemark()
{
    return QStringLiteral("TRANSAKSI BERHASIL");
}

QString failureRemark()
{
    return QStringLiteral("TRANSAKSI GAGAL");
}

QString wrongPinRemark()
{
    return QStringLiteral("PIN TIDAK SESUAI!");
}

QString insufficientBalanceRemark()
{
    return QStringLiteral("Saldo tidak mencukupi!");
}

QString insufficientBalanceRemarkUpper()
{
    return QStringLiteral("SALDO TIDAK MENCUKUPI!");
}

QString overTransferLimitRemark()
{
    return QStringLiteral("Nominal Rp. melebihi limit transfer!");
}

QString receiverNotAllowedRemark()
{
    return QStringLiteral("No. Rekening tujuan tidak valid!");
}

QString overSpendingQuotaRemark()
{
    return QStringLiteral("Total Harga melebihi limit belanja/jajanan!");
}

QString noOrderNumberLeftRemark()
{
    return QStringLiteral("Order hari ini sudah penuh (999 order). Silakan order lagi besok.");
}

QString quickPaymentDescription(const QString& kindText, const QString& payerAccount, const QString& payerName)
{
    // Hands over to productPaymentDescription, so a quick payment and the payment form write
    // descriptions of the same shape for the same product name.
    return productPaymentDescription(getPiece(kindText, QLatin1Char(':'), 2), payerAccount, payerName);
}

QString productPaymentDescription(const QString& productName, const QString& payerAccount, const QString& payerName)
{
    return productName + QStringLiteral(" dari ") + payerAccount + QStringLiteral(" a.n ") + payerName;
}

QString transferDebitDescription(const QString& destinationAccount, const QString& destinationName)
{
    // One transfer writes two rows: this text goes on the payer's debit row, and
    // transferCreditDescription's text goes on the receiver's credit row.
    return QStringLiteral("Transfer ke ") + destinationAccount + QStringLiteral(" a.n ") + destinationName;
}

QString transferCreditDescription(const QString& payerAccount, const QString& payerName)
{
    return QStringLiteral("Transfer dari ") + payerAccount + QStringLiteral(" a.n ") + payerName;
}

QString shopOrderDescription(const QString& delivery, const QString& payerAccount, const QString& payerName)
{
    // With delivery "X", payer account "1001" and name "Name", the result is "Order PELNU X dari
    // 1001 a.n Name".
    return QStringLiteral("Order PELNU ") + delivery + QStringLiteral(" dari ") + payerAccount +
           QStringLiteral(" a.n ") + payerName;
}

} // namespace PostingTexts
