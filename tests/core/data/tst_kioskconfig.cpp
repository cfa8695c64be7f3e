/*
 * Tests loadKioskConfig, the reader for the kiosk's INI file. Values may be plain, quoted, or
 * triple Base64 behind a "b64x3:" prefix. Keys that are not set take defaults, and a bad value
 * fails with a message naming both the file path and the section/key. Each test writes its text to
 * a fresh numbered file in a temporary directory through write() and loads that file. Further
 * tests cover server lists and numbering modes, the PIN lockout limits in [security], comments
 * after values, the order resolveConfigPath follows, and the example in the README.
 */
#include "core/data/KioskConfig.h"

#include <QTemporaryDir>
#include <QTest>

class TestKioskConfig : public QObject
{
    Q_OBJECT

private slots:
    void readsPlainAndEncodedValues();
    void defaults();
    void rejects_data();
    void rejects();
    void pinLockoutSettings_data();
    void pinLockoutSettings();
    void missingFileNamesIt();
    void serverList_data();
    void serverList();
    void configPathOrder();
    void commentsAfterValues_data();
    void commentsAfterValues();
    void readmeExampleLoadsAsItStands();

private:
    // Each call writes the next file, kiosk1.ini, kiosk2.ini and so on, so data rows never
    // overwrite each other. If a file cannot be written, qFatal stops the whole run.
    QString write(const QString& text);
    // The directory lives as long as the test object, and QTemporaryDir removes it when it is
    // destroyed.
    QTemporaryDir m_dir;
    int m_files = 0;
};

QString TestKioskConfig::write(const QString& text)
{
    const QString path = m_dir.filePath(QStringLiteral("kiosk%1.ini").arg(++m_files));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        qFatal("cannot write %s", qPrintable(path));
    file.write(text.toUtf8());
    return path;
}

namespace {
// Builds the encoded form the loader accepts: three rounds of toBase64 behind the "b64x3:" prefix.
QString tripleEncoded(const QString& plain)
{
    QByteArray value = plain.toLatin1();
    for (int i = 0; i < 3; ++i)
        value = value.toBase64();
    return QStringLiteral("b64x3:") + QString::fromLatin1(value);
}

// Holds only host, user, password and name, so every other value takes its default. Lines appended
// after it with no section header fall into [database].
const char kMinimal[] = "[database]\nhost=db\nuser=kiosk\npassword=secret\nname=lumora\n";
} // namespace

void TestKioskConfig::readsPlainAndEncodedValues()
{
    // One file mixes the accepted forms: a leading comment line, blanks around "=", a quoted
    // password, and encoded host, port and name.
    const QString path =
        write(QStringLiteral("; kiosk at the library\n[database]\nhost = %1\nport=%2\n"
                             "user=kiosk\npassword=\"a,b;c\"\nname=%3\nconnect_timeout=3\n"
                             "[kiosk]\nexit_password=9999\noperator_alias=kiosk2\nwindowed=yes\n"
                             "idle_timeout=0\namount_grouping=.\n[printer]\ntarget=tcp:10.0.0.5:9100\n")
                  .arg(tripleEncoded(QStringLiteral("db.sekolah.local")), tripleEncoded(QStringLiteral("3306")),
                       tripleEncoded(QStringLiteral("lumora"))));
    const Result<KioskConfig> config = loadKioskConfig(path);
    QVERIFY2(config.ok(), qPrintable(config.ok() ? QString() : config.error().message));
    QCOMPARE(config->database.host, QStringLiteral("db.sekolah.local"));
    QCOMPARE(config->database.port, 3306);
    // The quotes are removed, and the "," and ";" inside them are kept as part of the value.
    QCOMPARE(config->database.password, QStringLiteral("a,b;c"));
    QCOMPARE(config->database.name, QStringLiteral("lumora"));
    QCOMPARE(config->database.connectTimeoutSeconds, 3);
    QCOMPARE(config->exitPassword, QStringLiteral("9999"));
    QCOMPARE(config->operatorAlias, QStringLiteral("kiosk2"));
    QVERIFY(config->windowed);
    // idle_timeout=0 is accepted here, while a negative value is rejected in rejects_data.
    QCOMPARE(config->idleTimeoutSeconds, 0);
    QCOMPARE(config->amountFormat.groupSeparator(), QLatin1Char('.'));
    QCOMPARE(config->printerTarget, QStringLiteral("tcp:10.0.0.5:9100"));
}

void TestKioskConfig::defaults()
{
    const Result<KioskConfig> config = loadKioskConfig(write(QString::fromLatin1(kMinimal)));
    QVERIFY(config.ok());
    // Defaults for a minimal file: port 3306, exit password 4827, no operator alias, fullscreen,
    // 60-second idle timeout, cups printer and ISO-8859-1 codepage.
    QCOMPARE(config->database.port, 3306);
    QCOMPARE(config->exitPassword, QStringLiteral("4827"));
    QCOMPARE(config->operatorAlias, QString());
    QVERIFY(!config->windowed);
    QCOMPARE(config->idleTimeoutSeconds, 60);
    QCOMPARE(config->printerTarget, QStringLiteral("cups"));
    QCOMPARE(config->printerCodepage, QStringLiteral("ISO-8859-1"));
}

void TestKioskConfig::rejects_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    // The key column holds the text the error message must contain, normally the section/key that
    // was at fault.
    QTest::newRow("missing user") << "[database]\nhost=db\npassword=x\nname=lumora\n"
                                  << "database/user";
    QTest::newRow("missing name") << "[database]\nhost=db\nuser=k\npassword=x\n"
                                  << "database/name";
    QTest::newRow("missing host without socket") << "[database]\nuser=k\npassword=x\nname=l\n"
                                                 << "database/host";
    QTest::newRow("port not a number") << QString::fromLatin1(kMinimal) + "port=33o6\n"
                                       << "database/port";
    QTest::newRow("port out of range") << QString::fromLatin1(kMinimal) + "port=70000\n"
                                       << "database/port";
    QTest::newRow("timeout zero") << QString::fromLatin1(kMinimal) + "read_timeout=0\n"
                                  << "database/read_timeout";
    QTest::newRow("windowed not a truth value") << QString::fromLatin1(kMinimal) + "[kiosk]\nwindowed=maybe\n"
                                                << "kiosk/windowed";
    QTest::newRow("negative idle timeout") << QString::fromLatin1(kMinimal) + "[kiosk]\nidle_timeout=-1\n"
                                           << "kiosk/idle_timeout";
    QTest::newRow("empty exit password") << QString::fromLatin1(kMinimal) + "[kiosk]\nexit_password=\n"
                                         << "kiosk/exit_password";
    QTest::newRow("bad grouping") << QString::fromLatin1(kMinimal) + "[kiosk]\namount_grouping=x\n"
                                  << "kiosk/amount_grouping";
    QTest::newRow("line without =") << QString::fromLatin1(kMinimal) + "garbage\n"
                                    << "line 6";
    // Each comma-separated host may carry its own ":port", which must be numeric, and empty
    // entries in the list are refused.
    QTest::newRow("server port not a number") << "[database]\nhost=db1,db2:33o7\nuser=k\npassword=x\nname=l\n"
                                              << "database/host";
    QTest::newRow("empty server in the list") << "[database]\nhost=db1,,db2\nuser=k\npassword=x\nname=l\n"
                                              << "database/host";
    QTest::newRow("unknown numbering") << QString::fromLatin1(kMinimal) + "numbering=sometimes\n"
                                       << "database/numbering";
}

void TestKioskConfig::serverList_data()
{
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QStringList>("servers"); // host:port each
    QTest::addColumn<int>("numbering");

    // Servers are listed as host:port in their configured order. numbering holds the NumberingMode
    // as an int, and the test casts the loaded value to compare.
    QTest::newRow("one server") << "host=db\n" << QStringList{"db:3306"} << int(NumberingMode::Auto);
    QTest::newRow("one server, its port") << "host=db\nport=3307\n"
                                          << QStringList{"db:3307"} << int(NumberingMode::Auto);
    QTest::newRow("cluster, own and shared ports")
        << "host=10.0.0.1, 10.0.0.2:3310 ,10.0.0.3\nport=3307\nnumbering=row\n"
        << QStringList{"10.0.0.1:3307", "10.0.0.2:3310", "10.0.0.3:3307"} << int(NumberingMode::Row);
    // "LOCK" written in capitals still selects NamedLock.
    QTest::newRow("named lock") << "host=db\nnumbering=LOCK\n"
                                << QStringList{"db:3306"} << int(NumberingMode::NamedLock);
}

void TestKioskConfig::serverList()
{
    QFETCH(QString, lines);
    QFETCH(QStringList, servers);
    QFETCH(int, numbering);
    const Result<KioskConfig> config =
        loadKioskConfig(write(QStringLiteral("[database]\nuser=k\npassword=x\nname=l\n") + lines));
    QVERIFY2(config.ok(), qPrintable(config.ok() ? QString() : config.error().message));
    QStringList found;
    for (const DatabaseServer& server : config->database.servers())
        found << QStringLiteral("%1:%2").arg(server.host).arg(server.port);
    QCOMPARE(found, servers);
    QCOMPARE(int(config->database.numbering), numbering);
}

void TestKioskConfig::rejects()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    const QString path = write(text);
    const Result<KioskConfig> config = loadKioskConfig(path);
    QVERIFY(!config.ok());
    // The message must name the file as well as the key, so an operator can find the faulty line.
    QVERIFY2(config.error().message.contains(path), qPrintable(config.error().message));
    QVERIFY2(config.error().message.contains(key), qPrintable(config.error().message));
}

void TestKioskConfig::pinLockoutSettings_data()
{
    QTest::addColumn<QString>("written");
    // attempts 0 marks a row the loader must refuse; minutes is then unused.
    QTest::addColumn<int>("attempts"); // 0: refused
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("badKey");
    // With no [security] section, the values are 5 attempts and 15 minutes. The accepted ranges
    // run from 1 to 100 attempts and from 1 to 1440 minutes, as the least, most and just-beyond
    // rows show.
    QTest::newRow("absent") << "" << 5 << 15 << "";
    QTest::newRow("both") << "[security]\npin_attempts=3\npin_lockout_minutes=30\n" << 3 << 30 << "";
    QTest::newRow("least") << "[security]\npin_attempts=1\npin_lockout_minutes=1\n" << 1 << 1 << "";
    QTest::newRow("most") << "[security]\npin_attempts=100\npin_lockout_minutes=1440\n" << 100 << 1440 << "";
    // The section name matches regardless of case, the trailing "; seven tries" is stripped, and
    // the minutes keep their default of 15.
    QTest::newRow("with a comment") << "[Security]\npin_attempts = 7   ; seven tries\n" << 7 << 15 << "";
    // pin_attempts outside [security] is ignored, so the defaults stay.
    QTest::newRow("in another section") << "[kiosk]\npin_attempts=3\n" << 5 << 15 << "";
    QTest::newRow("no attempts") << "[security]\npin_attempts=0\n" << 0 << 0 << "security/pin_attempts";
    QTest::newRow("too many attempts") << "[security]\npin_attempts=101\n" << 0 << 0 << "security/pin_attempts";
    QTest::newRow("attempts in words") << "[security]\npin_attempts=five\n" << 0 << 0 << "security/pin_attempts";
    QTest::newRow("attempts empty") << "[security]\npin_attempts=\n" << 0 << 0 << "security/pin_attempts";
    QTest::newRow("no window") << "[security]\npin_lockout_minutes=0\n" << 0 << 0 << "security/pin_lockout_minutes";
    QTest::newRow("window over a day") << "[security]\npin_lockout_minutes=1441\n"
                                       << 0 << 0 << "security/pin_lockout_minutes";
    QTest::newRow("window with a unit") << "[security]\npin_lockout_minutes=15m\n"
                                        << 0 << 0 << "security/pin_lockout_minutes";
    QTest::newRow("negative window") << "[security]\npin_lockout_minutes=-15\n"
                                     << 0 << 0 << "security/pin_lockout_minutes";
}

void TestKioskConfig::pinLockoutSettings()
{
    QFETCH(QString, written);
    QFETCH(int, attempts);
    QFETCH(int, minutes);
    QFETCH(QString, badKey);
    const QString path = write(QString::fromLatin1(kMinimal) + written);
    const Result<KioskConfig> config = loadKioskConfig(path);
    if (!badKey.isEmpty()) {
        QVERIFY(!config.ok());
        QVERIFY2(config.error().message.contains(path), qPrintable(config.error().message));
        QVERIFY2(config.error().message.contains(badKey), qPrintable(config.error().message));
        return;
    }
    QVERIFY2(config.ok(), qPrintable(config.ok() ? QString() : config.error().message));
    QCOMPARE(config->pinLockout.attempts, attempts);
    QCOMPARE(config->pinLockout.minutes, minutes);
}

void TestKioskConfig::missingFileNamesIt()
{
    const QString path = m_dir.filePath(QStringLiteral("absent.ini"));
    const Result<KioskConfig> config = loadKioskConfig(path);
    QVERIFY(!config.ok());
    QVERIFY(config.error().message.contains(path));
}

void TestKioskConfig::configPathOrder()
{
    // An explicit path wins over LUMORA_CONFIG. An empty argument falls back to that variable, and
    // without the variable the path is /etc/lumora/kiosk.ini.
    qputenv("LUMORA_CONFIG", "/from/env.ini");
    QCOMPARE(resolveConfigPath(QStringLiteral("/a.ini")), QStringLiteral("/a.ini"));
    QCOMPARE(resolveConfigPath(QString()), QStringLiteral("/from/env.ini"));
    qunsetenv("LUMORA_CONFIG");
    QCOMPARE(resolveConfigPath(QString()), QStringLiteral("/etc/lumora/kiosk.ini"));
}

void TestKioskConfig::commentsAfterValues_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("read");
    // ";" or "#" starts a comment only when blanks or a tab come before it. Inside a word or
    // inside quotes it is kept, and a value made only of a comment reads as empty.
    QTest::newRow("semicolon after blanks") << "secret      ; the kiosk's"
                                            << "secret";
    QTest::newRow("hash after a tab") << "secret\t# the kiosk's"
                                      << "secret";
    QTest::newRow("inside a word") << "se;cr#et"
                                   << "se;cr#et";
    QTest::newRow("inside quotes") << "\"se ;cr #et\"  ; comment"
                                   << "se ;cr #et";
    QTest::newRow("only a comment") << "   ; nothing"
                                    << "";
}

void TestKioskConfig::commentsAfterValues()
{
    QFETCH(QString, written);
    QFETCH(QString, read);
    const Result<KioskConfig> config = loadKioskConfig(write(
        QStringLiteral("[database]\nhost=db\nuser=kiosk\npassword=secret\nname=lumora\n[kiosk]\nexit_password=4827\n"
                       "operator_alias=%1\n")
            .arg(written)));
    QVERIFY2(config.ok(), qPrintable(config.ok() ? QString() : config.error().message));
    QCOMPARE(config->operatorAlias, read);
}

void TestKioskConfig::readmeExampleLoadsAsItStands()
{
    // An operator copies the README's example; it must load as written.
    QFile readme(QStringLiteral(LUMORA_SOURCE_DIR "/README.md"));
    QVERIFY(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(readme.readAll());
    // Seven is the length of "```ini\n": start + 7 is the first line of the block, and end - start
    // - 7 is its length up to the closing fence, which is searched for only after the opening one.
    const qsizetype start = text.indexOf(QStringLiteral("```ini\n"));
    QVERIFY(start >= 0);
    const qsizetype end = text.indexOf(QStringLiteral("```"), start + 7);
    QVERIFY(end > start);
    const Result<KioskConfig> config = loadKioskConfig(write(text.mid(start + 7, end - start - 7)));
    QVERIFY2(config.ok(), qPrintable(config.ok() ? QString() : config.error().message));
    QCOMPARE(config->database.host, QStringLiteral("10.0.0.10"));
    QCOMPARE(config->database.port, 3306);
    QCOMPARE(config->database.user, QStringLiteral("kiosk"));
    QCOMPARE(config->database.password, QStringLiteral("secret"));
    QCOMPARE(config->database.readTimeoutSeconds, 15);
    QCOMPARE(config->exitPassword, QStringLiteral("4827"));
    QCOMPARE(config->operatorAlias, QString());
    QCOMPARE(config->idleTimeoutSeconds, 60);
    QCOMPARE(config->printerTarget, QStringLiteral("cups"));
    QCOMPARE(config->printerCodepage, QStringLiteral("ISO-8859-1"));
    QCOMPARE(config->pinLockout.attempts, 5);
    QCOMPARE(config->pinLockout.minutes, 15);
}

QTEST_APPLESS_MAIN(TestKioskConfig)
#include "tst_kioskconfig.moc"
