#include "KioskHarness.h"
#include "TestDatabase.h"
#include "ui/common/KioskTexts.h"

#include <QProcess>
#include <QPushButton>
#include <QTest>

// Stops the test server under an open session and starts it again, so it runs
// after the other database tests.
class TestServerStop : public QObject
{
    Q_OBJECT

private slots:
    void serverStoppedMidSession();

private:
    static bool devdb(const QString& command);
};

bool TestServerStop::devdb(const QString& command)
{
    return QProcess::execute(QStringLiteral(LUMORA_SOURCE_DIR "/scripts/devdb"), {command}) == 0;
}

void TestServerStop::serverStoppedMidSession()
{
    if (qEnvironmentVariableIsEmpty("DEVDB_DIR"))
        QSKIP("needs the throwaway server of `make test` (DEVDB_DIR) to stop and start");
    KioskHarness kiosk;
    QVERIFY(kiosk.start());
    QVERIFY(kiosk.login());
    QVERIFY(devdb(QStringLiteral("stop")));

    // Every action while the server is down ends in a message, not a hang.
    QVERIFY(!kiosk.withModal("cmdSchool", [](QDialog*) {}));
    QVERIFY(!kiosk.withModal("cmdSchool", [](QDialog*) {}));
    const auto shown = kiosk.messages.messages();
    QCOMPARE(shown.size(), 2);
    for (const auto& message : shown) {
        QCOMPARE(message.text, KioskTexts::connectionLost);
        QCOMPARE(message.caption, QStringLiteral("LumoraApp"));
    }
    QVERIFY(kiosk.session().isOpen());

    QVERIFY(devdb(QStringLiteral("start")));
    QVERIFY(kiosk.withModal("cmdSchool", [](QDialog*) {}));
    QCOMPARE(kiosk.messages.messages().size(), 2);
    QCOMPARE(kiosk.text("txtSaldo"), QStringLiteral("500,000"));
}

QTEST_MAIN(TestServerStop)
#include "tst_serverstop.moc"
