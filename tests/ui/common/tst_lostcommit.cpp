#include "FaultyLink.h"
#include "KioskHarness.h"
#include "TestDatabase.h"
#include "WindowDriver.h"
#include "ui/common/DatabaseThread.h"
#include "ui/common/KioskTexts.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QTimer>

// When the connection breaks during a payment's commit and the server cannot
// be asked afterwards, the holder is told to check the balance before paying
// again: the payment may stand.
class TestLostCommit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void holderIsToldTheOutcomeIsUnknown_data();
    void holderIsToldTheOutcomeIsUnknown();
    void screenStaysAliveWhileTheServerIsSilent();

private:
    std::unique_ptr<FaultyLink> m_link;
    std::unique_ptr<KioskHarness> m_kiosk;
};

using namespace WindowDriver;

void TestLostCommit::initTestCase()
{
    QApplication::setDoubleClickInterval(60);
}

void TestLostCommit::init()
{
    m_kiosk = std::make_unique<KioskHarness>();
    m_link = std::make_unique<FaultyLink>(m_kiosk->config.database.port);
    m_kiosk->config.database.socket.clear();
    m_kiosk->config.database.host = QStringLiteral("127.0.0.1");
    m_kiosk->config.database.port = m_link->port();
    // A short read timeout stands for the configured one.
    m_kiosk->config.database.readTimeoutSeconds = 3;
    QVERIFY(m_kiosk->start());
    QVERIFY(m_kiosk->login());
    m_kiosk->messages.clear();
}

void TestLostCommit::cleanup()
{
    m_kiosk.reset();
    m_link.reset();
}

void TestLostCommit::holderIsToldTheOutcomeIsUnknown_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("payment form") << "payment";
    QTest::newRow("shop order") << "shop";
}

void TestLostCommit::holderIsToldTheOutcomeIsUnknown()
{
    QFETCH(QString, form);
    const bool shop = form == QLatin1String("shop");
    if (shop) {
        QVERIFY(m_kiosk
                    ->onDatabase([&] {
                        return m_kiosk->db->exec(
                            QStringLiteral("SET timestamp = UNIX_TIMESTAMP(CONCAT(CURDATE(), ' 10:00:00'))"));
                    })
                    .ok());
    }
    m_link->armCommit(FaultyLink::AtCommit::DropResponse, true);
    bool open = false;
    QVERIFY(m_kiosk->withModal(shop ? "cmdPelnu" : "cmdInfaq", [&](QDialog* window) {
        if (shop) {
            choose(child<QComboBox>(window, "cboBarang"), QStringLiteral("B003 : Nasi Goreng"));
            choose(child<QComboBox>(window, "cboQty"), QStringLiteral("1"));
            click(window, "cmdInsert");
            choose(child<QComboBox>(window, "cboKirim"), QStringLiteral("Siang"));
        } else {
            typeInto(child(window, "txtNominal"), QStringLiteral("5000"));
        }
        typeInto(child(window, "txtPin"), QStringLiteral("123456"));
        click(window, shop ? "cmdBayar" : "cmdSimpan");
        open = window->isVisible();
    }));
    QVERIFY(m_link->commitBroken());
    // Nothing claims success, and the window stays for the holder to read.
    QVERIFY(open);
    const auto shown = m_kiosk->messages.messages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, KioskTexts::outcomeUnknown);
    QCOMPARE(shown.first().icon, MessageSeam::Icon::Warning);
    QVERIFY(m_kiosk->printer.jobs.isEmpty());
    // The server did commit: the payment stands, once.
    QCOMPARE(ledgerRows(), 2);
}

void TestLostCommit::screenStaysAliveWhileTheServerIsSilent()
{
    auto* runningText = m_kiosk->window->findChild<QLabel*>(QStringLiteral("lblRunningText"));
    QVERIFY(runningText);
    bool open = false;
    QVERIFY(m_kiosk->withModal("cmdInfaq", [&](QDialog* window) {
        typeInto(child(window, "txtNominal"), QStringLiteral("5000"));
        typeInto(child(window, "txtPin"), QStringLiteral("123456"));
        m_link->stall();

        // Looked at while PROSES waits for the server.
        int runningTextEarly = -1;
        int runningTextLater = -1;
        QString notice;
        QTimer::singleShot(DatabaseThread::kNoticeDelayMs + 200, window, [&] {
            runningTextEarly = runningText->x();
            // A second tap while the first waits: held back.
            click(window, "cmdSimpan");
            QTest::keyClick(child(window, "txtPin"), Qt::Key_Backspace);
        });
        QTimer::singleShot(DatabaseThread::kNoticeDelayMs + 900, window, [&] {
            runningTextLater = runningText->x();
            auto* label = window->findChild<QLabel*>(QStringLiteral("lblMohonTunggu"));
            if (label && label->isVisible())
                notice = label->text();
        });
        click(window, "cmdSimpan");
        QCOMPARE(notice, QStringLiteral("Mohon tunggu..."));
        QVERIFY(runningTextEarly >= 0 && runningTextLater >= 0);
        QVERIFY(runningTextLater != runningTextEarly);
        // The key went nowhere, and the notice is gone again.
        QCOMPARE(child(window, "txtPin")->text(), QStringLiteral("123456"));
        QVERIFY(!window->findChild<QLabel*>(QStringLiteral("lblMohonTunggu")));
        open = window->isVisible();
    }));
    QVERIFY(open);
    // One answer for one tap: the server did not answer in time.
    QCOMPARE(WindowDriver::onlyWarning(m_kiosk->messages), KioskTexts::connectionLost);
    m_link->resume();
    QCOMPARE(ledgerRows(), 0);
}

QTEST_MAIN(TestLostCommit)
#include "tst_lostcommit.moc"
