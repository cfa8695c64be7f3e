/*
 * Exercises ReceiptReprint on a CoreHarness kiosk that init starts and logs in with one card.
 * payAndPrint posts a 15,000 quick payment and prints its receipt, which leaves that receipt in
 * the session as the one to copy. Each test then calls reprint and checks the returned status, the
 * jobs held by the harness's recording printer, and the count of successful reprint rows in
 * log_transaksi. A printed copy uses up the session's pending receipt, a refused one keeps it, and
 * clearing the session drops it.
 */
#include "CoreHarness.h"
#include "TestDatabase.h"
#include "core/print/ReceiptReprint.h"
#include "core/services/quickpayment/QuickPaymentService.h"

#include <QTest>

using Status = ReceiptReprint::Status;

// The holder's copy of the session's last receipt: once per receipt, marked as
// a copy, one activity row each, nothing once the session has ended.
class TestReceiptReprint : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void nothingToReprintWithoutAReceipt();
    void oneCopyPerReceipt();
    void copyOfTheLatestReceipt();
    void sessionEndLeavesNothingToReprint();
    void copyThePrinterRefusedMayBeTriedAgain();
    void receiptThatDidNotComeOutMayBeCopied();

private:
    // A quick payment of 15,000 for a book, and its receipt; the transaction number.
    QString payAndPrint();
    int reprintRows(const QString& transactionId = QString()) const;

    // Replaced in init for every test; the session, clock, printer and parts the tests use all
    // come from it.
    std::unique_ptr<CoreHarness> m_kiosk;
};

namespace {
// The account every counted reprint row must carry in log_rekening.
const QString kAccount = QStringLiteral("0110000001");
} // namespace

void TestReceiptReprint::init()
{
    m_kiosk = std::make_unique<CoreHarness>();
    QVERIFY(m_kiosk->start());
    // The card number here is the log_rfid that reprintRows filters on.
    QVERIFY(m_kiosk->login(QStringLiteral("CARD000001"), QStringLiteral("123456")));
}

QString TestReceiptReprint::payAndPrint()
{
    QuickPaymentService::Choice choice{QStringLiteral("03 : BUKU TULIS"), QStringLiteral("9000000003"), 15000,
                                       QStringLiteral("15,000")};
    const Result<QuickPaymentService::Outcome> posted =
        QuickPaymentService(*m_kiosk->parts).confirm(QStringLiteral("123456"), choice);
    // A payment that fails or is not posted stops the whole run, because every caller needs a
    // posted transaction to copy.
    if (!posted || *posted != QuickPaymentService::Outcome::Posted)
        qFatal("the payment was not posted");
    (void)m_kiosk->parts->printLastReceipt();
    return m_kiosk->session().lastTransaction().transactionId;
}

int TestReceiptReprint::reprintRows(const QString& transactionId) const
{
    // Only successful reprint rows with a zero amount, for this card and kAccount, are counted; a
    // refused copy adds nothing.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM log_transaksi WHERE log_transaksi = 'CETAK ULANG STRUK' "
                                 "AND log_keterangan = 'CETAK ULANG STRUK SUKSES' AND log_nominal = 0 "
                                 "AND log_rekening = ? AND log_rfid = 'CARD000001'");
    QVariantList values = {kAccount};
    // With no number the count spans every transaction, so a test can check both one row for this
    // receipt and one row in total.
    if (!transactionId.isEmpty()) {
        sql += QStringLiteral(" AND log_transid = ?");
        values.append(transactionId);
    }
    return TestDatabase::scalar(sql, values).toInt();
}

void TestReceiptReprint::nothingToReprintWithoutAReceipt()
{
    // Comparing the whole table's count before and after shows that an attempt with nothing to
    // copy writes no activity row at all.
    const int rowsBefore = TestDatabase::scalar("SELECT COUNT(*) FROM log_transaksi").toInt();
    QCOMPARE(ReceiptReprint(*m_kiosk->parts).reprint().status, Status::NothingToReprint);
    QVERIFY(m_kiosk->printer.jobs.isEmpty());
    QCOMPARE(TestDatabase::scalar("SELECT COUNT(*) FROM log_transaksi").toInt(), rowsBefore);
}

void TestReceiptReprint::oneCopyPerReceipt()
{
    const QString number = payAndPrint();
    QVERIFY(number.startsWith("LMR"));
    QVERIFY(m_kiosk->session().receiptToReprint().has_value());
    QCOMPARE(m_kiosk->printer.jobs.size(), 1);

    // Two minutes pass before the copy, so the comparison below shows the copy keeps the
    // original's print time instead of the clock's.
    m_kiosk->clock.advance(120);
    const ReceiptReprint::Outcome first = ReceiptReprint(*m_kiosk->parts).reprint();
    QCOMPARE(first.status, Status::Printed);
    QCOMPARE(first.transactionId, number);
    QVERIFY(!first.activityError);
    QCOMPARE(m_kiosk->printer.jobs.size(), 2);
    // Without its mark's line the copy is the original, time of printing included.
    QCOMPARE(RecordingPrinter::withoutCopyMark(m_kiosk->printer.jobs.at(1)), m_kiosk->printer.jobs.at(0));
    QCOMPARE(reprintRows(number), 1);
    QVERIFY(!m_kiosk->session().receiptToReprint().has_value());

    // The copy is allowed once: the same receipt now yields NothingToReprint and neither prints
    // nor logs.
    QCOMPARE(ReceiptReprint(*m_kiosk->parts).reprint().status, Status::NothingToReprint);
    QCOMPARE(m_kiosk->printer.jobs.size(), 2);
    QCOMPARE(reprintRows(), 1);
}

void TestReceiptReprint::copyOfTheLatestReceipt()
{
    const QString firstNumber = payAndPrint();
    const QString secondNumber = payAndPrint();
    QVERIFY(firstNumber != secondNumber);
    // Only the second receipt is copied; one reprint row in total shows the first one was not
    // copied as well.
    QCOMPARE(ReceiptReprint(*m_kiosk->parts).reprint().status, Status::Printed);
    QVERIFY(m_kiosk->printer.jobs.last().contains("TransID   : " + secondNumber.toLatin1()));
    QCOMPARE(reprintRows(secondNumber), 1);
    QCOMPARE(reprintRows(), 1);
    // The next receipt may be copied once again.
    const QString thirdNumber = payAndPrint();
    QCOMPARE(ReceiptReprint(*m_kiosk->parts).reprint().status, Status::Printed);
    QCOMPARE(reprintRows(thirdNumber), 1);
}

void TestReceiptReprint::sessionEndLeavesNothingToReprint()
{
    payAndPrint();
    m_kiosk->session().clear();
    QVERIFY(!m_kiosk->session().receiptToReprint().has_value());
    QCOMPARE(ReceiptReprint(*m_kiosk->parts).reprint().status, Status::NothingToReprint);
    // Nor for the next card, even the same one.
    QVERIFY(m_kiosk->login(QStringLiteral("CARD000001"), QStringLiteral("123456")));
    QCOMPARE(ReceiptReprint(*m_kiosk->parts).reprint().status, Status::NothingToReprint);
    // The single job is the original receipt; no copy was printed and no row logged, even after
    // logging in again with the same card.
    QCOMPARE(m_kiosk->printer.jobs.size(), 1);
    QCOMPARE(reprintRows(), 0);
}

void TestReceiptReprint::copyThePrinterRefusedMayBeTriedAgain()
{
    const QString number = payAndPrint();
    // The recording printer answers the next print with a failure, so the copy is refused.
    m_kiosk->printer.answerWith(PrintOutcome::failed(QStringLiteral("paper out")));
    const ReceiptReprint::Outcome refused = ReceiptReprint(*m_kiosk->parts).reprint();
    QCOMPARE(refused.status, Status::NotPrinted);
    QCOMPARE(refused.print.status, PrintOutcome::Status::Failed);
    QCOMPARE(refused.transactionId, number);
    // A refused copy logs nothing and keeps the receipt pending, which lets the retry below print
    // it and log one row.
    QCOMPARE(reprintRows(), 0);
    QVERIFY(m_kiosk->session().receiptToReprint().has_value());

    m_kiosk->printer.answerWith(PrintOutcome::printed());
    QCOMPARE(ReceiptReprint(*m_kiosk->parts).reprint().status, Status::Printed);
    QCOMPARE(reprintRows(number), 1);
}

// The holder who went on without a receipt can have it once the paper is back.
void TestReceiptReprint::receiptThatDidNotComeOutMayBeCopied()
{
    // The printer reports itself not recognised, so the payment posts but no job is recorded for
    // the original.
    m_kiosk->printer.answerWith(PrintOutcome::notRecognised(QStringLiteral("unplugged")));
    const QString number = payAndPrint();
    QVERIFY(m_kiosk->printer.jobs.isEmpty());
    m_kiosk->printer.answerWith(PrintOutcome::printed());
    QCOMPARE(ReceiptReprint(*m_kiosk->parts).reprint().status, Status::Printed);
    // The copy is the only job and carries the SALINAN mark, so it is marked as a copy even though
    // no original came out.
    QCOMPARE(m_kiosk->printer.jobs.size(), 1);
    QVERIFY(m_kiosk->printer.jobs.first().contains("SALINAN"));
    QCOMPARE(reprintRows(number), 1);
}

QTEST_GUILESS_MAIN(TestReceiptReprint)
#include "tst_receiptreprint.moc"
