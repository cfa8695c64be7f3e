/*
 * Checks how ReceiptPrinter targets report PrinterStatus before a payment:
 * EscPosStatus::fromAnswers decoding the two status bytes, CupsReceiptPrinter::fromQueue mapping a
 * queue's state, acceptance and reasons, and the whole exchange with an EscPosTestPrinter served
 * on TCP or on a pseudo-terminal. printerFor builds a printer from a target string and aborts the
 * run when the string is rejected. Further tests cover a closed TCP port, a missing device path,
 * targets that cannot be asked, bytes left on the line before a question, and a receipt written
 * after one.
 */
#include "EscPosTestPrinter.h"
#include "core/print/CupsReceiptPrinter.h"
#include "core/print/EscPosStatus.h"
#include "core/print/ReceiptPrinter.h"

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using State = PrinterStatus::State;
using Condition = EscPosTestPrinter::Condition;
Q_DECLARE_METATYPE(PrinterStatus::State)
Q_DECLARE_METATYPE(EscPosTestPrinter::Condition)

// The receipt printer's state as the kiosk asks for it before a payment: the
// ESC/POS answers of a printer the test plays on TCP and on a pseudo-terminal
// (the `device:` target), and the spooler's report of a queue.
class TestPrinterStatus : public QObject
{
    Q_OBJECT

private slots:
    void escPosAnswers_data();
    void escPosAnswers();
    void cupsQueue_data();
    void cupsQueue();
    void conditions_data();
    void conditions();
    void tcpNotListeningDoesNotAnswer();
    void missingDeviceDoesNotAnswer();
    void targetsThatCannotBeAsked_data();
    void targetsThatCannotBeAsked();
    void staleBytesOnTheDeviceAreNoAnswer();
    void receiptAfterTheQuestionGoesThroughUnchanged();

private:
    QTemporaryDir m_dir;
};

namespace {
// qFatal rather than QVERIFY, since a helper that returns a value cannot use QVERIFY.
std::unique_ptr<ReceiptPrinter> printerFor(const QString& target)
{
    Result<std::unique_ptr<ReceiptPrinter>> printer = ReceiptPrinter::fromTarget(target);
    if (!printer)
        qFatal("%s", qPrintable(printer.error().message));
    // Moves the printer out of the Result so ownership passes to the caller.
    return std::move(printer).value();
}

// A negative byte leaves status unset, standing for a printer that did not answer; 0 to 255
// becomes the answered byte.
EscPosStatus::Answer answered(int byte)
{
    EscPosStatus::Answer answer;
    if (byte >= 0)
        answer.status = static_cast<unsigned char>(byte);
    return answer;
}

// both gives the printer status request followed by the paper status request, otherwise only the
// first; the silent and no-printer rows of conditions_data expect only the first.
QByteArray requests(bool both)
{
    return both ? EscPosStatus::printerStatusRequest + EscPosStatus::paperStatusRequest
                : EscPosStatus::printerStatusRequest;
}
} // namespace

// The bits of the two answers, as the ESC/POS reference defines them. -1: no answer.
void TestPrinterStatus::escPosAnswers_data()
{
    QTest::addColumn<int>("printerByte");
    QTest::addColumn<int>("paperByte");
    QTest::addColumn<State>("state");
    QTest::newRow("online, paper present") << 0x12 << 0x12 << State::Ready;
    QTest::newRow("near end: bits 2 and 3") << 0x12 << 0x1e << State::PaperNearEnd;
    QTest::newRow("near end: bit 2 alone") << 0x12 << 0x16 << State::PaperNearEnd;
    QTest::newRow("paper end: bits 5 and 6, offline") << 0x1a << 0x72 << State::PaperOut;
    QTest::newRow("paper end and near end") << 0x1a << 0x7e << State::PaperOut;
    // Paper end wins even when the printer byte reads online.
    QTest::newRow("paper end while online") << 0x12 << 0x72 << State::PaperOut;
    QTest::newRow("paper end: bit 5 alone") << 0x1a << 0x32 << State::PaperOut;
    QTest::newRow("offline: bit 3, paper present") << 0x1a << 0x12 << State::Offline;
    QTest::newRow("offline, near end") << 0x1a << 0x1e << State::Offline;
    QTest::newRow("drawer pin and feed button are no trouble") << 0x56 << 0x12 << State::Ready;
    QTest::newRow("no answer at all") << -1 << -1 << State::NoAnswer;
    // Online without a paper answer gives Unknown, which canPrint still accepts, while offline
    // without one stays Offline.
    QTest::newRow("online, paper not answered") << 0x12 << -1 << State::Unknown;
    QTest::newRow("offline, paper not answered") << 0x1a << -1 << State::Offline;
}

void TestPrinterStatus::escPosAnswers()
{
    QFETCH(int, printerByte);
    QFETCH(int, paperByte);
    QFETCH(State, state);
    const PrinterStatus status = EscPosStatus::fromAnswers(answered(printerByte), answered(paperByte));
    QCOMPARE(status.state, state);
    // Every state, NoAnswer included, carries a detail text.
    QVERIFY(!status.detail.isEmpty());
}

void TestPrinterStatus::cupsQueue_data()
{
    QTest::addColumn<int>("printerState");
    QTest::addColumn<bool>("accepting");
    QTest::addColumn<QStringList>("reasons");
    QTest::addColumn<State>("state");
    // The printer states 3, 4 and 5 are the IPP idle, processing and stopped states, as the row
    // names show.
    QTest::newRow("idle") << 3 << true << QStringList{"none"} << State::Ready;
    QTest::newRow("processing") << 4 << true << QStringList{} << State::Ready;
    QTest::newRow("stopped") << 5 << true << QStringList{"none"} << State::QueueStopped;
    QTest::newRow("paused") << 5 << true << QStringList{"paused"} << State::QueueStopped;
    // A queue that rejects jobs counts as stopped even when idle.
    QTest::newRow("rejecting jobs") << 3 << false << QStringList{"none"} << State::QueueStopped;
    QTest::newRow("media empty") << 4 << true << QStringList{"media-empty-error"} << State::PaperOut;
    // Media reasons outrank a stopped queue.
    QTest::newRow("media needed, stopped") << 5 << true << QStringList{"paused", "media-needed"} << State::PaperOut;
    QTest::newRow("media empty warning") << 3 << true << QStringList{"media-empty-warning"} << State::PaperOut;
    QTest::newRow("offline report") << 3 << true << QStringList{"offline-report"} << State::Offline;
    QTest::newRow("media low") << 3 << true << QStringList{"media-low-report"} << State::PaperNearEnd;
    // media-low on a stopped queue gives QueueStopped, whereas media-needed on one gives PaperOut.
    QTest::newRow("media low, stopped") << 5 << true << QStringList{"media-low"} << State::QueueStopped;
    // Reasons that are not recognised leave the queue Ready.
    QTest::newRow("other reasons are no trouble")
        << 3 << true << QStringList{"cover-open-warning-x", "toner-low-report"} << State::Ready;
}

void TestPrinterStatus::cupsQueue()
{
    QFETCH(int, printerState);
    QFETCH(bool, accepting);
    QFETCH(QStringList, reasons);
    QFETCH(State, state);
    QCOMPARE(CupsReceiptPrinter::fromQueue(printerState, accepting, reasons).state, state);
}

// Each condition of the printer, on the network and on a device: what the
// kiosk sends and what it makes of the answers.
void TestPrinterStatus::conditions_data()
{
    QTest::addColumn<bool>("device");
    QTest::addColumn<Condition>("condition");
    QTest::addColumn<State>("state");
    QTest::addColumn<QByteArray>("sent");
    const struct
    {
        const char* name;
        Condition condition;
        State state;
        bool bothRequests;
    } rows[] = {
        {"paper present", Condition::PaperPresent, State::Ready, true},
        {"paper near end", Condition::PaperNearEnd, State::PaperNearEnd, true},
        {"paper out", Condition::PaperOut, State::PaperOut, true},
        {"offline", Condition::Offline, State::Offline, true},
        {"no answer", Condition::Silent, State::NoAnswer, false},
        {"answer of no printer", Condition::NotAPrinter, State::Unknown, false},
    };
    // Each condition is run twice, on TCP and on a device, giving 12 rows.
    for (const bool device : {false, true}) {
        for (const auto& row : rows) {
            QTest::addRow("%s, %s", device ? "device" : "tcp", row.name)
                << device << row.condition << row.state << requests(row.bothRequests);
        }
    }
}

void TestPrinterStatus::conditions()
{
    QFETCH(bool, device);
    QFETCH(Condition, condition);
    QFETCH(State, state);
    QFETCH(QByteArray, sent);
    EscPosTestPrinter printer = device ? EscPosTestPrinter::onPseudoTerminal() : EscPosTestPrinter::onTcp();
    printer.setCondition(condition);
    const PrinterStatus status = printerFor(printer.target())->status();
    QVERIFY2(status.state == state, qPrintable(status.detail));
    // canPrint must be true only for Ready, PaperNearEnd and Unknown.
    QVERIFY2(status.canPrint() == (state == State::Ready || state == State::PaperNearEnd || state == State::Unknown),
             qPrintable(status.detail));
    // QTRY because the test printer receives bytes asynchronously; it waits until the bytes
    // received match what the kiosk should have sent.
    QTRY_COMPARE(printer.received(), sent);
    if (!device)
        QCOMPARE(printer.connections(), 1);
}

void TestPrinterStatus::tcpNotListeningDoesNotAnswer()
{
    QTcpServer server;
    // Port 0 lets the system pick a free port; closing the server leaves a port nobody listens on.
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    server.close();
    const PrinterStatus status = printerFor(QStringLiteral("tcp:127.0.0.1:%1").arg(port))->status();
    QCOMPARE(status.state, State::NoAnswer);
    // The detail must name the port that did not answer.
    QVERIFY2(status.detail.contains(QString::number(port)), qPrintable(status.detail));
}

void TestPrinterStatus::missingDeviceDoesNotAnswer()
{
    const PrinterStatus status = printerFor("device:" + m_dir.filePath("no-such-folder/lp0"))->status();
    QCOMPARE(status.state, State::NoAnswer);
    // Asking the status must not create the missing folder.
    QVERIFY(!QFile::exists(m_dir.filePath("no-such-folder")));
}

// A file, or a device path that is a plain file, has no paper to ask about:
// it prints as before.
void TestPrinterStatus::targetsThatCannotBeAsked_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("file") << "file:" + m_dir.filePath("struk.bin");
    QTest::newRow("device path of a plain file") << "device:" + m_dir.filePath("lp0");
}

void TestPrinterStatus::targetsThatCannotBeAsked()
{
    QFETCH(QString, target);
    // lp0 is created empty for both rows, so the size check below holds whichever target is asked.
    QFile plain(m_dir.filePath("lp0"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    const PrinterStatus status = printerFor(target)->status();
    QCOMPARE(status.state, State::Unknown);
    QVERIFY(status.canPrint());
    QCOMPARE(QFile(m_dir.filePath("lp0")).size(), 0); // nothing written into it
}

// What the printer sent before the question (a late answer, say) is not taken
// for the answer: a silent printer stays silent. The first question left the
// terminal line raw, so such a byte reaches the kiosk at once.
void TestPrinterStatus::staleBytesOnTheDeviceAreNoAnswer()
{
    EscPosTestPrinter printer = EscPosTestPrinter::onPseudoTerminal();
    printer.setCondition(Condition::Silent);
    const std::unique_ptr<ReceiptPrinter> device = printerFor(printer.target());
    QCOMPARE(device->status().state, State::NoAnswer);
    // Drops the "device:" prefix to get the pseudo-terminal's path.
    const QString path = printer.target().mid(int(qstrlen("device:")));
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY);
    QVERIFY(fd >= 0);
    termios settings{};
    const bool read = ::tcgetattr(fd, &settings) == 0;
    ::close(fd);
    QVERIFY(read);
    QVERIFY(!(settings.c_lflag & (ICANON | ECHO)));

    // An answer nobody asked for arrives before the next status query, which must not take it for
    // its answer.
    printer.sendUnasked(EscPosTestPrinter::answerTo(1, Condition::PaperPresent));
    const PrinterStatus status = device->status();
    QVERIFY2(status.state == State::NoAnswer, qPrintable(status.detail));
}

// The question leaves the device as a printer line: a receipt written to it
// afterwards arrives byte for byte (no line ends translated, nothing echoed).
void TestPrinterStatus::receiptAfterTheQuestionGoesThroughUnchanged()
{
    EscPosTestPrinter printer = EscPosTestPrinter::onPseudoTerminal();
    const std::unique_ptr<ReceiptPrinter> device = printerFor(printer.target());
    QCOMPARE(device->status().state, State::Ready);
    // The job holds CR LF pairs, a lone LF, a byte above 0x7f and control bytes, any of which a
    // line in its default cooked settings could change or echo.
    const QByteArray job = QByteArrayLiteral("\r\n  SEKOLAH\nJos\xe9\r\n.\r\n\r\n\x1d\x56\x30");
    QVERIFY(device->print("Struk", job).ok());
    // Expected: the two status requests, then the job byte for byte.
    QTRY_COMPARE(printer.received(), requests(true) + job);
}

QTEST_GUILESS_MAIN(TestPrinterStatus)
#include "tst_printerstatus.moc"
