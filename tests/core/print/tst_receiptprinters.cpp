/*
 * Checks that ReceiptPrinter::fromTarget turns a target text into the right kind of printer, and
 * that each kind delivers a job's bytes unchanged. A target is a kind, a colon and a location. The
 * test finds the concrete class with dynamic_cast and then checks its accessors. A malformed
 * target returns an error that quotes it. A print that reaches no printer reports NotRecognised,
 * and a print whose printer is found but refuses the bytes reports Failed. Files in a temporary
 * folder, /dev/full and a local TCP listener receive the jobs.
 */
#include "core/print/CupsReceiptPrinter.h"
#include "core/print/DeviceReceiptPrinter.h"
#include "core/print/FileReceiptPrinter.h"
#include "core/print/ReceiptPrinter.h"
#include "core/print/TcpReceiptPrinter.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

// This lets PrintOutcome::Status be a column type in the data-driven outcomes test.
Q_DECLARE_METATYPE(PrintOutcome::Status)

class TestReceiptPrinters : public QObject
{
    Q_OBJECT

private slots:
    void targets_data();
    void targets();
    void badTargets_data();
    void badTargets();
    void fileAppendsEachJob();
    void deviceGetsTheWholeJob();
    void outcomes_data();
    void outcomes();
    void tcpDeliversTheExactBytes();
    void tcpRefusedIsNotRecognised();

private:
    // The folder for the file and device targets; it is deleted with everything in it when the
    // test object is destroyed.
    QTemporaryDir m_dir;
};

namespace {
// A short job that ends in the cut command, compared byte for byte once delivered.
const QByteArray kJob = QByteArrayLiteral("\r\n  SEKOLAH\r\n.\r\n\r\n\x1d\x56\x30");

QByteArray contents(const QString& path)
{
    QFile file(path);
    // On a read failure the marker text is returned instead of empty bytes, so the comparison
    // message shows that the file could not be read.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

std::unique_ptr<ReceiptPrinter> printerFor(const QString& target)
{
    Result<std::unique_ptr<ReceiptPrinter>> printer = ReceiptPrinter::fromTarget(target);
    // A target that should parse but does not stops the whole run with the parser's message, since
    // the calling slot has no printer to use.
    if (!printer)
        qFatal("%s", qPrintable(printer.error().message));
    return std::move(printer).value();
}
} // namespace

void TestReceiptPrinters::targets_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("where");
    // A bare cups means the default destination, which shows as an empty queue name.
    QTest::newRow("default destination") << "cups"
                                         << "cups"
                                         << "";
    QTest::newRow("queue") << "cups:kiosk"
                           << "cups"
                           << "kiosk";
    // Blanks around the whole target are dropped before it is parsed.
    QTest::newRow("blanks around") << "  cups:kiosk "
                                   << "cups"
                                   << "kiosk";
    QTest::newRow("device") << "device:/dev/usb/lp0"
                            << "device"
                            << "/dev/usb/lp0";
    QTest::newRow("file") << "file:/var/tmp/struk.bin"
                          << "file"
                          << "/var/tmp/struk.bin";
    QTest::newRow("tcp") << "tcp:192.168.1.50:9100"
                         << "tcp"
                         << "192.168.1.50 9100";
    QTest::newRow("tcp host name") << "tcp:printer.local:9100"
                                   << "tcp"
                                   << "printer.local 9100";
    // The brackets keep the address's own colons apart from the port colon, and they are not part
    // of the host.
    QTest::newRow("tcp IPv6") << "tcp:[fe80::1]:9100"
                              << "tcp"
                              << "fe80::1 9100";
}

void TestReceiptPrinters::targets()
{
    QFETCH(QString, target);
    QFETCH(QString, kind);
    QFETCH(QString, where);
    const std::unique_ptr<ReceiptPrinter> printer = printerFor(target);
    if (auto* cups = dynamic_cast<CupsReceiptPrinter*>(printer.get())) {
        QCOMPARE(kind, "cups");
        QCOMPARE(cups->queue(), where);
    } else if (auto* device = dynamic_cast<DeviceReceiptPrinter*>(printer.get())) {
        QCOMPARE(kind, "device");
        QCOMPARE(device->path(), where);
    } else if (auto* file = dynamic_cast<FileReceiptPrinter*>(printer.get())) {
        QCOMPARE(kind, "file");
        QCOMPARE(file->path(), where);
    } else if (auto* tcp = dynamic_cast<TcpReceiptPrinter*>(printer.get())) {
        QCOMPARE(kind, "tcp");
        // A tcp target is checked as the host, a space and the port in decimal.
        QCOMPARE(tcp->host() + ' ' + QString::number(tcp->port()), where);
    } else {
        QFAIL("no printer of a known kind");
    }
}

void TestReceiptPrinters::badTargets_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("empty") << "";
    QTest::newRow("unknown kind") << "lpt1";
    QTest::newRow("unknown scheme") << "smb://server/struk";
    QTest::newRow("cups without queue") << "cups:";
    QTest::newRow("device without path") << "device:";
    QTest::newRow("file without path") << "file:";
    QTest::newRow("tcp without port") << "tcp:printer";
    QTest::newRow("tcp without host") << "tcp::9100";
    // Only ports 1 to 65535 are taken, so 0 and 65536 are refused.
    QTest::newRow("tcp port 0") << "tcp:printer:0";
    QTest::newRow("tcp port too big") << "tcp:printer:65536";
    QTest::newRow("tcp port not a number") << "tcp:printer:raw";
}

void TestReceiptPrinters::badTargets()
{
    QFETCH(QString, target);
    const Result<std::unique_ptr<ReceiptPrinter>> printer = ReceiptPrinter::fromTarget(target);
    QVERIFY(!printer);
    // The message must quote the target exactly as given, in double quotes, so an empty target
    // shows as "".
    QVERIFY2(printer.error().message.contains('"' + target + '"'), qPrintable(printer.error().message));
}

void TestReceiptPrinters::fileAppendsEachJob()
{
    // The file already holds bytes. Each print adds after what is there, so neither the earlier
    // text nor the first job is overwritten.
    const QString path = m_dir.filePath("struk.bin");
    {
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    const std::unique_ptr<ReceiptPrinter> printer = printerFor("file:" + path);
    QVERIFY(printer->print("Struk", kJob).ok());
    QVERIFY(printer->print("Struk", "second").ok());
    QCOMPARE(contents(path), "earlier" + kJob + "second");
}

// A device path that exists takes the job as it is; nothing is truncated.
void TestReceiptPrinters::deviceGetsTheWholeJob()
{
    // Creating an empty file first gives the device target a path that exists, and print writes
    // the job into it.
    const QString path = m_dir.filePath("lp0");
    QFile device(path);
    QVERIFY(device.open(QIODevice::WriteOnly));
    device.close();
    const std::unique_ptr<ReceiptPrinter> printer = printerFor("device:" + path);
    QVERIFY(printer->print("Struk", kJob).ok());
    QCOMPARE(contents(path), kJob);
}

void TestReceiptPrinters::outcomes_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<PrintOutcome::Status>("status");
    // A path inside a folder that does not exist; outcomes then checks that printing did not
    // create that folder.
    const QString missing = m_dir.filePath("no-such-folder/lp0");
    QTest::newRow("device missing") << "device:" + missing << PrintOutcome::Status::NotRecognised;
    QTest::newRow("device is a folder") << "device:" + m_dir.path() << PrintOutcome::Status::NotRecognised;
    QTest::newRow("file in a missing folder") << "file:" + missing << PrintOutcome::Status::NotRecognised;
    // /dev/full opens but refuses every byte: a failure after the printer was found.
    QTest::newRow("device refuses the bytes") << "device:/dev/full" << PrintOutcome::Status::Failed;
    QTest::newRow("file refuses the bytes") << "file:/dev/full" << PrintOutcome::Status::Failed;
}

void TestReceiptPrinters::outcomes()
{
    QFETCH(QString, target);
    QFETCH(PrintOutcome::Status, status);
    const PrintOutcome outcome = printerFor(target)->print("Struk", kJob);
    QCOMPARE(outcome.status, status);
    // Every outcome that is not a success, whether NotRecognised or Failed, must carry an
    // explanation.
    QVERIFY(!outcome.detail.isEmpty());
    QVERIFY(!QFile::exists(m_dir.filePath("no-such-folder")));
}

void TestReceiptPrinters::tcpDeliversTheExactBytes()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    const std::unique_ptr<ReceiptPrinter> printer =
        printerFor(QStringLiteral("tcp:127.0.0.1:%1").arg(server.serverPort()));
    // The operating system accepts the connection and keeps the bytes until
    // the listener reads them, so the print can finish first.
    const PrintOutcome outcome = printer->print("Struk", kJob);
    QVERIFY2(outcome.ok(), qPrintable(outcome.detail));

    // The connection is only taken from the backlog now. The reading then runs until the printer's
    // side closes the connection.
    QVERIFY(server.waitForNewConnection(30000));
    QTcpSocket* peer = server.nextPendingConnection();
    QVERIFY(peer);
    QByteArray received;
    // The loop ends on disconnect, or when no data arrives within 30 seconds. The last readAll
    // picks up whatever came with the close.
    while (peer->state() == QAbstractSocket::ConnectedState && peer->waitForReadyRead(30000))
        received += peer->readAll();
    received += peer->readAll();
    QCOMPARE(received, kJob);
    QCOMPARE(peer->state(), QAbstractSocket::UnconnectedState); // the printer closed the connection
}

void TestReceiptPrinters::tcpRefusedIsNotRecognised()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    // Closing the server right after listening frees a port that then refuses connections.
    server.close(); // nothing listens there any more
    const PrintOutcome outcome = printerFor(QStringLiteral("tcp:127.0.0.1:%1").arg(port))->print("Struk", kJob);
    // A refused connection means no printer answered, so the result is NotRecognised, not Failed,
    // and the detail names the port.
    QCOMPARE(outcome.status, PrintOutcome::Status::NotRecognised);
    QVERIFY2(outcome.detail.contains(QString::number(port)), qPrintable(outcome.detail));
}

QTEST_GUILESS_MAIN(TestReceiptPrinters)
#include "tst_receiptprinters.moc"
