#include "core/print/PrintOutcome.h"
#include "core/print/PrinterStatus.h"
#include "core/print/ReceiptPrinter.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cups/cups.h>

Q_DECLARE_METATYPE(PrinterStatus::State)

// Receipts through a real CUPS scheduler: a private cupsd on its own socket
// and folders (tests/core/print/private-cupsd.sh), with a raw queue whose capture
// backend appends every job to a file, byte for byte.
class TestReceiptCups : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void withoutDefaultDestinationNotRecognised();
    void unknownQueueNotRecognised();
    void namedQueueGetsTheExactBytes();
    void defaultDestinationGetsTheExactBytes();
    void queueRejectingJobsIsAFailure();
    void queueStatus_data();
    void queueStatus();
    void unknownQueueDoesNotAnswer();
    void paperOutReportedByTheQueue();
    void spoolerNotRunningDoesNotAnswer();

private:
    bool script(const QStringList& arguments, QString* output = nullptr);
    bool lpadminTool(const QString& program, const QStringList& arguments);
    void printAndCapture(const QString& target);
    QString errorLog() const;

    QTemporaryDir m_dir;
    QString m_socket;
    QString m_capture;
    QByteArray m_expected; // everything the capture file should hold so far
};

namespace {
const QString kScript = QStringLiteral(LUMORA_SOURCE_DIR "/tests/core/print/private-cupsd.sh");

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A receipt-like job with every byte value a receipt can carry, including
// the cut command and Latin-1 letters, so no filter may touch it.
struct JobInfo
{
    QString title;
    QString format;
    ipp_jstate_t state = IPP_JSTATE_PENDING;
};

// The kiosk queue's latest job as the scheduler reports it.
JobInfo newestJob()
{
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "kiosk", 0, CUPS_WHICHJOBS_ALL);
    JobInfo info;
    int newest = 0;
    for (int i = 0; i < count; ++i) {
        if (jobs[i].id > newest) {
            newest = jobs[i].id;
            info = {QString::fromUtf8(jobs[i].title), QString::fromUtf8(jobs[i].format), jobs[i].state};
        }
    }
    cupsFreeJobs(count, jobs);
    return info;
}

QByteArray someJob(int n)
{
    QByteArray job = QByteArrayLiteral("\r\n   SEKOLAH UJI\r\n Nama      : Jos\xe9\r\n");
    job += QByteArray::number(n) + QByteArrayLiteral("\r\n.\r\n\r\n\x1d\x56\x30");
    return job;
}
} // namespace

bool TestReceiptCups::script(const QStringList& arguments, QString* output)
{
    QProcess process;
    process.start(QStringLiteral("/bin/sh"), QStringList{kScript} + arguments);
    const bool finished = process.waitForFinished(60000);
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    if (output)
        *output = out;
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning("%s %s failed:\n%s%s", qPrintable(kScript), qPrintable(arguments.join(' ')), qPrintable(out),
                 qPrintable(err));
        return false;
    }
    return true;
}

bool TestReceiptCups::lpadminTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, QStringList{QStringLiteral("-h"), m_socket} + arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
        return false;
    }
    return true;
}

QString TestReceiptCups::errorLog() const
{
    const QList<QByteArray> lines = contents(m_dir.filePath("log/error_log")).split('\n');
    return QString::fromLocal8Bit(lines.mid(qMax(0, int(lines.size()) - 30)).join('\n'));
}

void TestReceiptCups::initTestCase()
{
    const QStringList systemFolders = {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")};
    if (QStandardPaths::findExecutable(QStringLiteral("cupsd")).isEmpty() &&
        QStandardPaths::findExecutable(QStringLiteral("cupsd"), systemFolders).isEmpty())
        QSKIP("cupsd is not installed");
    QVERIFY(m_dir.isValid());
    // From here on a scheduler that does not run is a failure, not a skip.
    QVERIFY2(script({"start", m_dir.path(), QString::number(QCoreApplication::applicationPid())}, &m_socket),
             "the private cupsd did not start (see the warning above)");
    m_capture = m_dir.filePath("capture.bin");
    QVERIFY(script({"add-queue", m_dir.path(), "kiosk", m_capture}));

    // libcups of this process talks to the private scheduler only, with no
    // default chosen by the user's own settings.
    qputenv("CUPS_SERVER", m_socket.toLocal8Bit());
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    qputenv("HOME", m_dir.path().toLocal8Bit());
    cupsSetServer(nullptr);
}

void TestReceiptCups::cleanupTestCase()
{
    if (!m_socket.isEmpty())
        QVERIFY(script({"stop", m_dir.path()}));
}

void TestReceiptCups::withoutDefaultDestinationNotRecognised()
{
    const PrintOutcome outcome = ReceiptPrinter::fromTarget("cups").value()->print("Struk", someJob(0));
    QCOMPARE(outcome.status, PrintOutcome::Status::NotRecognised);
}

void TestReceiptCups::unknownQueueNotRecognised()
{
    const PrintOutcome outcome = ReceiptPrinter::fromTarget("cups:nosuch").value()->print("Struk", someJob(0));
    QCOMPARE(outcome.status, PrintOutcome::Status::NotRecognised);
    QVERIFY2(outcome.detail.contains("nosuch"), qPrintable(outcome.detail));
}

void TestReceiptCups::printAndCapture(const QString& target)
{
    const QByteArray job = someJob(m_expected.size());
    const PrintOutcome outcome = ReceiptPrinter::fromTarget(target).value()->print("Struk", job);
    QVERIFY2(outcome.ok(), qPrintable(outcome.detail));
    m_expected += job;
    // Bounded wait for the scheduler to run the job through the backend.
    QTRY_VERIFY2_WITH_TIMEOUT(contents(m_capture).size() >= m_expected.size(), qPrintable(errorLog()), 30000);
    QCOMPARE(contents(m_capture), m_expected);

    // One raw job named "Struk", completed.
    const JobInfo spooled = newestJob();
    QCOMPARE(spooled.title, "Struk");
    QCOMPARE(spooled.format, CUPS_FORMAT_RAW);
    QTRY_COMPARE_WITH_TIMEOUT(newestJob().state, IPP_JSTATE_COMPLETED, 30000);
}

void TestReceiptCups::namedQueueGetsTheExactBytes()
{
    printAndCapture("cups:kiosk");
}

void TestReceiptCups::defaultDestinationGetsTheExactBytes()
{
    QVERIFY(script({"set-default", m_dir.path(), "kiosk"}));
    printAndCapture("cups");
}

// The queue is there but takes no jobs: the receipt is reported as not
// printed, not as a missing printer.
void TestReceiptCups::queueRejectingJobsIsAFailure()
{
    QVERIFY(lpadminTool("cupsreject", {"kiosk"}));
    const PrintOutcome outcome = ReceiptPrinter::fromTarget("cups:kiosk").value()->print("Struk", someJob(1));
    QVERIFY(lpadminTool("cupsaccept", {"kiosk"}));
    QCOMPARE(outcome.status, PrintOutcome::Status::Failed);
    QCOMPARE(contents(m_capture), m_expected);
}

// The queue's state as the kiosk asks before a payment; each change is undone.
void TestReceiptCups::queueStatus_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("undo");
    QTest::addColumn<PrinterStatus::State>("state");
    QTest::newRow("ready") << "cups:kiosk" << QString() << QString() << PrinterStatus::State::Ready;
    QTest::newRow("default destination ready") << "cups" << QString() << QString() << PrinterStatus::State::Ready;
    QTest::newRow("stopped") << "cups:kiosk"
                             << "cupsdisable"
                             << "cupsenable" << PrinterStatus::State::QueueStopped;
    QTest::newRow("default destination stopped") << "cups"
                                                 << "cupsdisable"
                                                 << "cupsenable" << PrinterStatus::State::QueueStopped;
    QTest::newRow("rejecting jobs") << "cups:kiosk"
                                    << "cupsreject"
                                    << "cupsaccept" << PrinterStatus::State::QueueStopped;
}

void TestReceiptCups::queueStatus()
{
    QFETCH(QString, target);
    QFETCH(QString, change);
    QFETCH(QString, undo);
    QFETCH(PrinterStatus::State, state);
    QVERIFY(script({"set-default", m_dir.path(), "kiosk"}));
    if (!change.isEmpty())
        QVERIFY(lpadminTool(change, {"kiosk"}));
    const PrinterStatus status = ReceiptPrinter::fromTarget(target).value()->status();
    if (!undo.isEmpty())
        QVERIFY(lpadminTool(undo, {"kiosk"}));
    QVERIFY2(status.state == state, qPrintable(status.detail));
}

void TestReceiptCups::unknownQueueDoesNotAnswer()
{
    const PrinterStatus status = ReceiptPrinter::fromTarget("cups:nosuch").value()->status();
    QCOMPARE(status.state, PrinterStatus::State::NoAnswer);
    QVERIFY2(status.detail.contains("nosuch"), qPrintable(status.detail));
}

// A printer that runs out of paper tells the spooler so (its backend reports
// media-empty and stops the queue); the kiosk reads it from the queue.
void TestReceiptCups::paperOutReportedByTheQueue()
{
    QVERIFY(script({"add-paperless-queue", m_dir.path(), "paperless"}));
    const std::unique_ptr<ReceiptPrinter> printer = ReceiptPrinter::fromTarget("cups:paperless").value();
    QCOMPARE(printer->status().state, PrinterStatus::State::Ready);
    QVERIFY(printer->print("Struk", someJob(2)).ok()); // the spooler takes it and holds it
    QTRY_COMPARE_WITH_TIMEOUT(printer->status().state, PrinterStatus::State::PaperOut, 30000);
    QVERIFY2(printer->status().detail.contains("media-empty"), qPrintable(printer->status().detail));
}

// Last: the kiosk's spooler is elsewhere and not running.
void TestReceiptCups::spoolerNotRunningDoesNotAnswer()
{
    qputenv("CUPS_SERVER", m_dir.filePath("no-such.sock").toLocal8Bit());
    cupsSetServer(nullptr);
    const PrinterStatus status = ReceiptPrinter::fromTarget("cups:kiosk").value()->status();
    qputenv("CUPS_SERVER", m_socket.toLocal8Bit());
    cupsSetServer(nullptr);
    QVERIFY2(status.state == PrinterStatus::State::NoAnswer, qPrintable(status.detail));
}

QTEST_GUILESS_MAIN(TestReceiptCups)
#include "tst_receiptcups.moc"
