/*
 * Drives the kiosk's main window with a scripted printer and scripted message boxes to check three
 * things: the printer question before money-moving windows, the printer notice label, and the
 * reprint button. Each test begins from init, which starts the kiosk, logs in, chooses the
 * notebook product and clears the recorded messages. Each test then sets printer.state or queues
 * answers and outcomes before pressing a button. Afterwards it reads back the recorded messages,
 * printer jobs and database row counts. cleanup destroys the harness, so no printer state, answer
 * or message carries into the next test.
 */
#include "KioskHarness.h"
#include "TestDatabase.h"
#include "WindowDriver.h"
#include "ui/session/InputPinDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using State = PrinterStatus::State;
// Registers State with the meta-type system so that QTest::addColumn<State> and QFETCH(State, …)
// can carry it as a data column.
Q_DECLARE_METATYPE(PrinterStatus::State)

// The receipt printer on the main screen: asked before every window that
// moves money (the holder may leave, or go on without a receipt), its notice
// kept up to date, and the copy of the session's last receipt.
class TestPrinterCheck : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void holderWhoSaysNoOpensNothing_data();
    void holderWhoSaysNoOpensNothing();
    void questionSaysWhatIsWrong_data();
    void questionSaysWhatIsWrong();
    void holderWhoSaysYesPaysWithoutReceipt();
    void printerThatCanPrintAsksNothing_data();
    void printerThatCanPrintAsksNothing();
    void windowsThatMoveNoMoneyAskNothing_data();
    void windowsThatMoveNoMoneyAskNothing();
    void noticeFollowsThePrinter();
    void reprintButtonAndNoticeCoverNothing();
    void oneCopyPerReceipt();
    void sessionEndLeavesNothingToReprint();
    void copyThePrinterRefusedIsToldAndMayBeTriedAgain();

private:
    // Picks the notebook product in cboJenis the way a user would, so a following PAY has
    // something to pay for.
    void chooseBook();
    // PAY, then the PIN: false when no PIN dialog came up.
    bool payWithPin();
    // Looked up by object name on every call, so it always reflects the window's current label and
    // is null if no such label exists.
    QLabel* notice() const { return m_kiosk->window->findChild<QLabel*>(QStringLiteral("lblStatusPrinter")); }
    QPushButton* reprint() const { return m_kiosk->button("cmdCetakUlang"); }
    // Transaction number of the newest log row that has one; empty when the log holds none.
    QString lastTransactionId() const;

    // Rebuilt in init and destroyed in cleanup, so every test gets a freshly started kiosk.
    std::unique_ptr<KioskHarness> m_kiosk;
};

namespace {
// Exact wording expected for the paper-out case; questionSaysWhatIsWrong checks the same sentence
// with the reason swapped for each other state.
const QString kQuestionPaperOut =
    QStringLiteral("Struk tidak dapat dicetak (kertas printer habis). Lanjutkan transaksi tanpa struk?");

// Counts only messages flagged as questions, so warnings and success messages shown along the way
// do not count as asking.
int questions(const ScriptedMessageSeam& messages)
{
    int count = 0;
    for (const ScriptedMessageSeam::Shown& shown : messages.shown())
        count += shown.isQuestion ? 1 : 0;
    return count;
}

// Counts the reprint entries logged for one transaction on account 0110000001; the copy tests
// expect 1 after a successful copy and 0 after a refused one.
int reprintRows(const QString& transactionId)
{
    return WindowDriver::count(
        QStringLiteral("SELECT COUNT(*) FROM log_transaksi WHERE log_transaksi = "
                       "'CETAK ULANG STRUK' AND log_transid = ? AND log_rekening = '0110000001'"),
        {transactionId});
}
} // namespace

void TestPrinterCheck::init()
{
    m_kiosk = std::make_unique<KioskHarness>();
    QVERIFY(m_kiosk->start());
    QVERIFY(m_kiosk->login());
    chooseBook();
    // Cleared after login and the product choice, so messages those steps showed are never counted
    // by a test.
    m_kiosk->messages.clear();
}

void TestPrinterCheck::cleanup()
{
    m_kiosk.reset();
}

void TestPrinterCheck::chooseBook()
{
    auto* products = m_kiosk->window->findChild<QComboBox*>(QStringLiteral("cboJenis"));
    const int book = products->findText(QStringLiteral("03 : BUKU TULIS"));
    // Requires index above 0, so the product must be found and must not be the combo's first
    // entry.
    QVERIFY(book > 0);
    products->setCurrentIndex(book);
    // Qt sends activated only for a user's choice, and setCurrentIndex does not emit it, so it is
    // emitted by hand to mimic the pick.
    emit products->activated(book);
}

bool TestPrinterCheck::payWithPin()
{
    // Presses PAY and, once the PIN dialog is up, types 123456 into its entry; the result is
    // whatever withCardDialog reports.
    return m_kiosk->withCardDialog(
        "cmdBayar", [](InputPinDialog* dialog) { QTest::keyClicks(dialog->entry(), QStringLiteral("123456")); });
}

QString TestPrinterCheck::lastTransactionId() const
{
    // Rows without a transaction number are skipped, and ordering by log_id descending with LIMIT
    // 1 takes the latest one written.
    return TestDatabase::scalar(QStringLiteral("SELECT log_transid FROM log_transaksi WHERE log_transid IS NOT NULL "
                                               "ORDER BY log_id DESC LIMIT 1"))
        .toString();
}

void TestPrinterCheck::holderWhoSaysNoOpensNothing_data()
{
    QTest::addColumn<QString>("button");
    // One row per button that moves money; the row is named after the button, so a failure names
    // the window.
    for (const char* button : {"cmdBayar", "cmdSchool", "cmdMeal", "cmdInfaq", "cmdWaqf", "cmdVoucher", "cmdPelnu"})
        QTest::newRow(button) << QString::fromLatin1(button);
}

// Paper out: the holder is asked before any PIN, says TIDAK, and nothing
// opens, nothing is posted or logged.
void TestPrinterCheck::holderWhoSaysNoOpensNothing()
{
    QFETCH(QString, button);
    m_kiosk->printer.state = State::PaperOut;
    // Queues TIDAK as the answer to the next question before the button is pressed.
    m_kiosk->messages.answerNextQuestion(false);
    // The empty callback is never meant to run: withModal returning false shows that no window
    // opened after the refusal.
    QVERIFY(!m_kiosk->withModal(qPrintable(button), [](QDialog*) {}));

    const auto shown = m_kiosk->messages.shown();
    // Exactly one message, the question itself: no PIN dialog, error or success message followed.
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.first().isQuestion);
    QCOMPARE(shown.first().text, kQuestionPaperOut);
    QCOMPARE(shown.first().icon, MessageSeam::Icon::Warning);
    QCOMPARE(shown.first().caption, QStringLiteral("LumoraApp"));
    // Nothing was written anywhere: ledger, journal, activity log and the order table all stay
    // empty, and no print job was sent.
    QCOMPARE(WindowDriver::ledgerRows(), 0);
    QCOMPARE(WindowDriver::journalRows(), 0);
    QCOMPARE(WindowDriver::activityRows(), 0);
    QCOMPARE(WindowDriver::count("SELECT COUNT(*) FROM `aio-pelnu`.data_barang_order"), 0);
    QVERIFY(m_kiosk->printer.jobs.isEmpty());
    // The answer the kiosk just got shows on the main screen too.
    QVERIFY(notice()->isVisible());
    QCOMPARE(notice()->text(), QStringLiteral("KERTAS PRINTER HABIS"));
    // Declining ends only this action; the holder's session stays open.
    QVERIFY(m_kiosk->session().isOpen());
}

void TestPrinterCheck::questionSaysWhatIsWrong_data()
{
    QTest::addColumn<State>("state");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("notice");
    // Each row gives the printer state, the lowercase reason placed in parentheses in the
    // question, and the uppercase text the notice shows.
    QTest::newRow("paper out") << State::PaperOut << "kertas printer habis"
                               << "KERTAS PRINTER HABIS";
    QTest::newRow("offline") << State::Offline << "printer sedang offline"
                             << "PRINTER OFFLINE";
    QTest::newRow("no answer") << State::NoAnswer << "printer tidak menjawab"
                               << "PRINTER TIDAK MENJAWAB";
    QTest::newRow("queue stopped") << State::QueueStopped << "antrean printer dihentikan"
                                   << "ANTREAN PRINTER DIHENTIKAN";
}

void TestPrinterCheck::questionSaysWhatIsWrong()
{
    QFETCH(State, state);
    QFETCH(QString, reason);
    QFETCH(QString, notice);
    m_kiosk->printer.state = state;
    // No answer is queued here, and the test still expects the window not to open.
    QVERIFY(!m_kiosk->withModal("cmdSchool", [](QDialog*) {}));
    const auto shown = m_kiosk->messages.shown();
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.first().isQuestion);
    QCOMPARE(shown.first().text,
             QStringLiteral("Struk tidak dapat dicetak (%1). Lanjutkan transaksi tanpa struk?").arg(reason));
    // this-> is needed because the fetched QString named notice hides the member function.
    QCOMPARE(this->notice()->text(), notice);
}

// YA: the payment goes on as ever; the receipt's failure is told as it was
// before there was a question.
void TestPrinterCheck::holderWhoSaysYesPaysWithoutReceipt()
{
    m_kiosk->printer.state = State::PaperOut;
    // The next print job is made to fail, so the receipt failure after a YA answer can be checked.
    m_kiosk->printer.answerWith(PrintOutcome::failed(QStringLiteral("the printer took no data for 10 s")));
    m_kiosk->messages.answerNextQuestion(true);
    QVERIFY(payWithPin());
    // Two ledger rows, as a normal payment leaves, even though the question was asked first.
    QCOMPARE(WindowDriver::ledgerRows(), 2);
    QCOMPARE(m_kiosk->text("txtSaldo"), QStringLiteral("485,000"));
    const QString number = lastTransactionId();
    QVERIFY(number.startsWith(QLatin1String("LMR")));

    const auto shown = m_kiosk->messages.shown();
    // Three messages in order: the question, then the warning that names the saved transaction
    // number, then the success message.
    QCOMPARE(shown.size(), 3);
    QVERIFY(shown.at(0).isQuestion);
    QCOMPARE(shown.at(0).text, kQuestionPaperOut);
    QCOMPARE(
        shown.at(1).text,
        QStringLiteral("Struk tidak dapat dicetak. Transaksi sudah tersimpan, simpan nomor transaksi: %1").arg(number));
    QCOMPARE(shown.at(1).icon, MessageSeam::Icon::Warning);
    QCOMPARE(shown.at(2).text, QStringLiteral("Transaksi Sukses"));
}

void TestPrinterCheck::printerThatCanPrintAsksNothing_data()
{
    QTest::addColumn<State>("state");
    QTest::addColumn<QString>("notice");
    // An empty expected notice means the label must be hidden; PaperNearEnd still prints without
    // asking but shows a warning notice.
    QTest::newRow("ready") << State::Ready << "";
    QTest::newRow("paper near end") << State::PaperNearEnd << "KERTAS PRINTER HAMPIR HABIS";
    QTest::newRow("cannot be asked (a file)") << State::Unknown << "";
}

void TestPrinterCheck::printerThatCanPrintAsksNothing()
{
    QFETCH(State, state);
    QFETCH(QString, notice);
    m_kiosk->printer.state = state;
    QVERIFY(payWithPin());
    QCOMPARE(WindowDriver::ledgerRows(), 2);
    QCOMPARE(questions(m_kiosk->messages), 0);
    // Exactly one print job: the receipt went out without any question.
    QCOMPARE(m_kiosk->printer.jobs.size(), 1);
    // Visibility is tied to whether an expected text exists, covering the hidden case and the
    // shown case with one comparison.
    QCOMPARE(this->notice()->isVisible(), !notice.isEmpty());
    QCOMPARE(this->notice()->text(), notice);
}

void TestPrinterCheck::windowsThatMoveNoMoneyAskNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("statement") << "cmdMutasi";
    QTest::newRow("dues") << "cmdTunggakan";
}

void TestPrinterCheck::windowsThatMoveNoMoneyAskNothing()
{
    QFETCH(QString, button);
    m_kiosk->printer.state = State::PaperOut;
    // Even with the paper out, these windows open and no question is asked.
    QVERIFY(m_kiosk->withModal(qPrintable(button), [](QDialog*) {}));
    QCOMPARE(questions(m_kiosk->messages), 0);
}

// At start, in the background every so often, and after each receipt.
void TestPrinterCheck::noticeFollowsThePrinter()
{
    // Set before start so the check made at start-up already sees NoAnswer.
    m_kiosk->printer.state = State::NoAnswer;
    QVERIFY(m_kiosk->start());
    QTRY_VERIFY(notice()->isVisible());
    QCOMPARE(notice()->text(), QStringLiteral("PRINTER TIDAK MENJAWAB"));

    m_kiosk->printer.state = State::Ready;
    // A short interval makes the background check run quickly; the QTRY macros below poll until
    // its result shows or they time out.
    m_kiosk->window->setPrinterCheckInterval(20);
    QTRY_VERIFY(!notice()->isVisible());
    m_kiosk->printer.state = State::PaperNearEnd;
    QTRY_COMPARE(notice()->text(), QStringLiteral("KERTAS PRINTER HAMPIR HABIS"));
    QVERIFY(notice()->isVisible());

    // Once a minute, say: the receipt that takes the last of the paper shows
    // at once, not a minute later.
    m_kiosk->window->setPrinterCheckInterval(60 * 1000);
    // start restarted the kiosk, so the holder logs in and the product is chosen again.
    QVERIFY(m_kiosk->login());
    chooseBook();
    m_kiosk->printer.state = State::Ready;
    // The notice is hidden while the PIN dialog is up. The printer turns PaperOut only then, so
    // with a one-minute timer the notice can only come from the check made after the receipt.
    QVERIFY(m_kiosk->withCardDialog("cmdBayar", [this](InputPinDialog* dialog) {
        QCOMPARE(notice()->isVisible(), false);
        m_kiosk->printer.state = State::PaperOut;
        QTest::keyClicks(dialog->entry(), QStringLiteral("123456"));
    }));
    QCOMPARE(m_kiosk->printer.jobs.size(), 1);
    QTRY_COMPARE(notice()->text(), QStringLiteral("KERTAS PRINTER HABIS"));
    QVERIFY(notice()->isVisible());
}

// The receipt copy below PAY in the right column, the notice in the top band
// above it, both clear of every other control and of the running text's band.
void TestPrinterCheck::reprintButtonAndNoticeCoverNothing()
{
    m_kiosk->printer.state = State::PaperOut;
    // Forces an immediate check instead of waiting for the timer, so the notice appears before its
    // position is measured.
    m_kiosk->parts->printerWatch().refresh();
    QTRY_VERIFY(notice()->isVisible());
    QCOMPARE(reprint()->text(), QStringLiteral("CETAK ULANG STRUK"));
    const QRect window = m_kiosk->window->rect();
    const QWidget* runningText = m_kiosk->window->findChild<QLabel*>(QStringLiteral("lblRunningText"));
    for (const QWidget* placed : {static_cast<const QWidget*>(reprint()), static_cast<const QWidget*>(notice())}) {
        QVERIFY(window.contains(placed->geometry()));
        // Each widget must end strictly above the top of the running text's band.
        QVERIFY(placed->geometry().bottom() < runningText->geometry().top());
        // Only direct children of the window are compared. The widget itself, the running text,
        // hidden widgets and widgets whose names start with Shape are skipped.
        for (const QWidget* other : m_kiosk->window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other == placed || other == runningText || !other->isVisible() ||
                other->objectName().startsWith(QLatin1String("Shape")))
                continue;
            // The failure message names both the widget and the one it overlaps.
            QVERIFY2(!placed->geometry().intersects(other->geometry()),
                     qPrintable(placed->objectName() + " covers " + other->objectName()));
        }
    }
    // As large as the service buttons, as wide as PAY.
    QCOMPARE(reprint()->height(), m_kiosk->button("cmdWaqf")->height());
    QCOMPARE(reprint()->width(), m_kiosk->button("cmdBayar")->width());
}

void TestPrinterCheck::oneCopyPerReceipt()
{
    // Before any receipt exists the button is disabled, and clicking it sends nothing to the
    // printer.
    QVERIFY(!reprint()->isEnabled());
    QTest::mouseClick(reprint(), Qt::LeftButton);
    QVERIFY(m_kiosk->printer.jobs.isEmpty());

    QVERIFY(payWithPin());
    const QString number = lastTransactionId();
    QCOMPARE(m_kiosk->printer.jobs.size(), 1);
    QVERIFY(reprint()->isEnabled());
    // The harness clock moves on by 45 before the copy, and the copy is still accepted.
    m_kiosk->clock.advance(45);
    m_kiosk->messages.clear();
    QTest::mouseClick(reprint(), Qt::LeftButton);
    QCOMPARE(m_kiosk->printer.jobs.size(), 2);
    // The copy is the same bytes as the receipt once withoutCopyMark strips its copy mark.
    QCOMPARE(RecordingPrinter::withoutCopyMark(m_kiosk->printer.jobs.at(1)), m_kiosk->printer.jobs.at(0));
    QCOMPARE(reprintRows(number), 1);
    // A successful copy shows no message at all.
    QVERIFY(m_kiosk->messages.shown().isEmpty());

    // A second copy of the same receipt is refused: the button is disabled, and a click adds no
    // job and no log row.
    QVERIFY(!reprint()->isEnabled());
    QTest::mouseClick(reprint(), Qt::LeftButton);
    QCOMPARE(m_kiosk->printer.jobs.size(), 2);
    QCOMPARE(reprintRows(number), 1);

    // The next receipt may be copied once again.
    chooseBook();
    QVERIFY(payWithPin());
    QVERIFY(reprint()->isEnabled());
}

void TestPrinterCheck::sessionEndLeavesNothingToReprint()
{
    QVERIFY(payWithPin());
    QVERIFY(reprint()->isEnabled());
    // Finishing the session disables the copy, and logging in again does not bring the old receipt
    // back.
    QTest::mouseClick(m_kiosk->button("cmdFinish"), Qt::LeftButton);
    QVERIFY(!reprint()->isEnabled());
    QVERIFY(m_kiosk->login());
    QVERIFY(!reprint()->isEnabled());
}

void TestPrinterCheck::copyThePrinterRefusedIsToldAndMayBeTriedAgain()
{
    QVERIFY(payWithPin());
    const QString number = lastTransactionId();
    // The next print attempt is refused as an unrecognised printer.
    m_kiosk->printer.answerWith(PrintOutcome::notRecognised(QStringLiteral("unplugged")));
    m_kiosk->messages.clear();
    QTest::mouseClick(reprint(), Qt::LeftButton);
    const auto shown = m_kiosk->messages.shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("Printer tidak dikenali!"));
    QCOMPARE(shown.first().icon, MessageSeam::Icon::Critical);
    QCOMPARE(reprintRows(number), 0);
    // A refused copy is not logged and leaves the button enabled, so the holder may try again.
    QVERIFY(reprint()->isEnabled());

    m_kiosk->printer.answerWith(PrintOutcome::printed());
    QTest::mouseClick(reprint(), Qt::LeftButton);
    // The count of 2 means the receipt and the successful copy; the refused attempt is not among
    // the recorded jobs.
    QCOMPARE(m_kiosk->printer.jobs.size(), 2);
    QCOMPARE(reprintRows(number), 1);
    QVERIFY(!reprint()->isEnabled());
}

QTEST_MAIN(TestPrinterCheck)
#include "tst_printercheck.moc"
