/*
 * Tests for the login log and for machine identity. On each kiosk login, `LoginLog` inserts a
 * `log_login` row and stores a session number on an operator record in `data_pengguna_alias`. The
 * number is a prefix, the day, and a four-digit counter one above the day's highest stored
 * counter. Before each test, `init` resets the database and opens one connection. `cleanup` drops
 * that connection and any triggers, then requires that the named login lock is free again. The
 * tests use fixed clocks and a hardware-address lookup with a preset answer. They cover numbering,
 * refusals that write nothing, index use by the counting query, rollback after a failing
 * statement, and distinct numbers across concurrent threads.
 */
#include "FixedClock.h"
#include "PostingFixture.h"
#include "RecordingPrinter.h"
#include "TestDatabase.h"
#include "core/KioskParts.h"
#include "core/data/Database.h"
#include "core/session/LoginLog.h"
#include "core/session/NetworkIdentity.h"

#include <AppVersion.h>
#include <QHostAddress>
#include <QHostInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <latch>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using namespace PostingFixture;

namespace {
// Raw hardware-address bytes, paired with the dash-separated text that formatting them is expected
// to produce.
const QByteArray kFixedHardware = QByteArray::fromHex("001B213A4F5C");
const QString kFixedHardwareText = QStringLiteral("00-1B-21-3A-4F-5C");

// Answers every address with the same hardware address, or with none.
class FixedHardwareAddressLookup final : public HardwareAddressLookup
{
public:
    // `std::nullopt` stands for a lookup that got no answer.
    explicit FixedHardwareAddressLookup(std::optional<QByteArray> answer) : m_answer(std::move(answer)) {}
    // The address asked about is ignored. Every address gets the same answer.
    std::optional<QByteArray> lookup(const QHostAddress&) const override { return m_answer; }

private:
    std::optional<QByteArray> m_answer;
};

// Shows the last moment of 7 March on its first reading and midnight after it.
class MidnightClock final : public Clock
{
public:
    // `m_reads` counts calls. Only the very first call gets the last millisecond before midnight.
    // If `LoginLog` read the clock twice, its number and its count could come from different days.
    QDateTime now() const override
    {
        return m_reads++ == 0 ? QDateTime(QDate(2024, 3, 7), QTime(23, 59, 59, 999))
                              : QDateTime(QDate(2024, 3, 8), QTime(0, 0));
    }

private:
    // `mutable` because `now()` is `const`.
    mutable int m_reads = 0;
};

// IP address, host name and hardware-address text, passed to `write()` as if they were this
// machine's.
MachineIdentity someMachine()
{
    return {QStringLiteral("10.1.2.3"), QStringLiteral("kiosk-test"), kFixedHardwareText};
}

// The operator record that storeSessions() gives a session number.
QString operatorOf(const QString& session)
{
    // For example, "SES2403070007" gets the alias "op-SES2403070007". Each stored number therefore
    // sits on its own record.
    return QStringLiteral("op-") + session;
}

// Stores session numbers on operator records of their own, beside the fixture's.
void storeSessions(const QStringList& sessions)
{
    for (const QString& session : sessions) {
        // One insert per number, all named 'OPERATOR', beside the fixture's own operator record.
        TestDatabase::exec(QStringLiteral("INSERT INTO data_pengguna_alias (user_alias, user_nama, user_session) "
                                          "VALUES (?, 'OPERATOR', ?)"),
                           {operatorOf(session), session});
    }
}

QString sessionOf(const QString& alias)
{
    // A null text would be bound as NULL and match no record.
    const QString key = alias.isNull() ? QString(QLatin1String("")) : alias;
    // Returns an empty `QString` when no record matches, because `toString()` of a null value is
    // empty.
    return TestDatabase::scalar(QStringLiteral("SELECT user_session FROM data_pengguna_alias WHERE user_alias = ?"),
                                {key})
        .toString();
}

bool loginLockFree()
{
    // `GET_LOCK` with a zero timeout returns 1 only if no other session holds the lock. The lock
    // is released at once, so the check leaves nothing held.
    const QVariant got = TestDatabase::scalar(QStringLiteral("SELECT GET_LOCK(?, 0)"), {LoginLog::lockName()});
    TestDatabase::exec(QStringLiteral("DO RELEASE_LOCK(?)"), {LoginLog::lockName()});
    return got.toInt() == 1;
}
} // namespace

class TestLoginLog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void numbersTheDaysLogins_data();
    void numbersTheDaysLogins();
    void refusesWithNothingWritten_data();
    void refusesWithNothingWritten();
    void readsTheDateOnceAtMidnight();
    void countingQueryReadsOnlyTheDaysIndexRange();
    void hardwareAddressText_data();
    void hardwareAddressText();
    void rowDescribesThisMachine_data();
    void rowDescribesThisMachine();
    void configuredAliasInBothPlaces();
    void failedStatementLeavesNothing();
    void concurrentLoginsNeverShareANumber();

private:
    // Recreated in `init` for every test function and dropped in `cleanup`.
    std::unique_ptr<Database> m_db;
    // Used by most tests, and its day is the one every expected session number carries.
    FixedClock m_clock;
};

void TestLoginLog::initTestCase()
{
    // The driver library is set up on the main thread before any worker uses it.
    TestDatabase::admin();
}

void TestLoginLog::init()
{
    // Every test function starts from the reset database, so session numbers always start at 0001.
    TestDatabase::reset();
    m_db = std::make_unique<Database>(TestDatabase::config().database);
    QVERIFY(m_db->open().ok());
}

void TestLoginLog::cleanup()
{
    // The connection is closed first, so a lock it still held would be freed before
    // `loginLockFree` checks.
    m_db.reset();
    dropTriggers();
    QVERIFY(loginLockFree());
}

// `stored` numbers are placed on extra operator records. `expected` is the number the next login
// must receive.
void TestLoginLog::numbersTheDaysLogins_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first of the day") << QStringList() << QStringLiteral("SES2403070001");
    // Counters 0007 and 0012 give 0013, not the count plus one (2 + 1 = 3). Gaps are never filled.
    QTest::newRow("highest plus one, not the count")
        << QStringList{QStringLiteral("SES2403070007"), QStringLiteral("SES2403070012")}
        << QStringLiteral("SES2403070013");
    // Numbers from the neighbouring days and from the same date a year earlier are ignored, so the
    // day starts at 0001.
    QTest::newRow("other days ignored") << QStringList{QStringLiteral("SES2403069999"), QStringLiteral("SES2403080005"),
                                                       QStringLiteral("SES2303070042")}
                                        << QStringLiteral("SES2403070001");
    QTest::newRow("today's among other days")
        << QStringList{QStringLiteral("SES2403069999"), QStringLiteral("SES2403070003"),
                       QStringLiteral("SES2403080050")}
        << QStringLiteral("SES2403070004");
}

void TestLoginLog::numbersTheDaysLogins()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, expected);
    storeSessions(stored);
    // A null alias writes to the fixture's default operator record, which `sessionOf(QString())`
    // reads.
    const Result<QString> written = LoginLog(*m_db, m_clock, QString()).write(someMachine());
    QVERIFY2(written.ok(), written.ok() ? "" : qPrintable(written.error().message));
    QCOMPARE(*written, expected);
    QCOMPARE(sessionOf(QString()), expected);
    // Exactly one `log_login` row exists, and it carries the new number.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM log_login WHERE log_session = ?"), {expected}), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM log_login")), 1);
    // The other operator records keep their numbers.
    for (const QString& session : std::as_const(stored))
        QCOMPARE(sessionOf(operatorOf(session)), session);
}

// In both rows, `write` must fail as `Refused` and its message must contain `messagePart`.
void TestLoginLog::refusesWithNothingWritten_data()
{
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QString>("storedToday");
    QTest::addColumn<QString>("messagePart");
    // With 9999 already used today, the next counter would need a fifth digit, so the write is
    // refused.
    QTest::newRow("day past 9999 logins") << QString() << QStringLiteral("SES2403079999") << QStringLiteral("9999");
    QTest::newRow("alias without an operator record")
        << QStringLiteral("nobody") << QStringLiteral("SES2403070004") << QStringLiteral("\"nobody\"");
}

void TestLoginLog::refusesWithNothingWritten()
{
    QFETCH(QString, alias);
    QFETCH(QString, storedToday);
    QFETCH(QString, messagePart);
    storeSessions({storedToday});
    const Result<QString> written = LoginLog(*m_db, m_clock, alias).write(someMachine());
    QVERIFY(!written.ok());
    QCOMPARE(written.error().kind, Error::Kind::Refused);
    QVERIFY2(written.error().message.contains(messagePart), qPrintable(written.error().message));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM log_login")), 0);
    // The default operator record still has no session and no last login. The refused write left
    // it exactly as the fixture made it.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM data_pengguna_alias WHERE user_alias = '' AND "
                                  "user_session IS NULL AND user_last_login IS NULL")),
             1);
    QCOMPARE(sessionOf(operatorOf(storedToday)), storedToday);
    // Refusing must also close any transaction it opened.
    QVERIFY(!m_db->inTransaction());
}

void TestLoginLog::readsTheDateOnceAtMidnight()
{
    storeSessions({QStringLiteral("SES2403070012")});
    const MidnightClock clock;
    // The stored 0012 belongs to the day `MidnightClock` shows first. The result 0013 proves the
    // date was read only once.
    const Result<QString> written = LoginLog(*m_db, clock, QString()).write(someMachine());
    QVERIFY(written.ok());
    QCOMPARE(*written, QStringLiteral("SES2403070013"));
}

void TestLoginLog::countingQueryReadsOnlyTheDaysIndexRange()
{
    // 150 operator records: 50 numbers on each of three consecutive days.
    QStringList stored;
    for (int i = 1; i <= 50; ++i) {
        stored.append(QStringLiteral("SES240306%1").arg(i, 4, 10, QLatin1Char('0')));
        stored.append(QStringLiteral("SES240307%1").arg(i, 4, 10, QLatin1Char('0')));
        stored.append(QStringLiteral("SES240308%1").arg(i, 4, 10, QLatin1Char('0')));
    }
    storeSessions(stored);
    // Refreshes the table statistics, so `EXPLAIN` reflects 150 rows and not an empty table.
    TestDatabase::exec(QStringLiteral("ANALYZE TABLE data_pengguna_alias"));
    QSqlQuery explain(TestDatabase::admin());
    // The query is explained with the same bound values `LoginLog` would use. A range access on
    // `idx_pengguna_session` means only that day's slice of the index is read.
    QVERIFY(explain.prepare(QStringLiteral("EXPLAIN ") + LoginLog::countingQuery()));
    for (const QVariant& value : LoginLog::countingValues(QDate(2024, 3, 7)))
        explain.addBindValue(value);
    QVERIFY(explain.exec());
    QVERIFY(explain.next());
    QCOMPARE(explain.value(QStringLiteral("key")).toString(), QStringLiteral("idx_pengguna_session"));
    QCOMPARE(explain.value(QStringLiteral("type")).toString(), QStringLiteral("range"));

    LoginLog log(*m_db, m_clock, QString());
    // The middle day holds counters 1–50, so its highest is 50. A day with no numbers gives 0.
    QCOMPARE(log.highestCounter(QDate(2024, 3, 7)).value(), 50);
    QCOMPARE(log.highestCounter(QDate(2024, 3, 9)).value(), 0);
    // The last day of a century: its next day's prefix sorts first.
    storeSessions({QStringLiteral("SES9912310007")});
    // The stored 0007 is found, so the range bound still covers this day's numbers.
    QCOMPARE(log.highestCounter(QDate(2099, 12, 31)).value(), 7);
}

void TestLoginLog::hardwareAddressText_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<bool>("answers");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("expected");
    // Only the resolved row gives the dashed text. No answer, an all-zero answer, or an IP that is
    // not an address all give the failure text. An empty IP gives empty text.
    QTest::newRow("resolved") << "10.1.2.3" << true << kFixedHardware << kFixedHardwareText;
    QTest::newRow("nothing answers") << "10.1.2.3" << false << QByteArray() << "(SendARP call failed)";
    QTest::newRow("zero answer") << "10.1.2.3" << true << QByteArray(6, '\0') << "(SendARP call failed)";
    QTest::newRow("not an address") << "kiosk" << true << kFixedHardware << "(SendARP call failed)";
    QTest::newRow("no IP address") << "" << true << kFixedHardware << "";
}

void TestLoginLog::hardwareAddressText()
{
    QFETCH(QString, ip);
    QFETCH(bool, answers);
    QFETCH(QByteArray, answer);
    QFETCH(QString, expected);
    // `answers` chooses between the row's bytes and no answer at all.
    const FixedHardwareAddressLookup lookup(answers ? std::optional<QByteArray>(answer) : std::nullopt);
    QCOMPARE(NetworkIdentity::hardwareAddressText(ip, lookup), expected);
}

void TestLoginLog::rowDescribesThisMachine_data()
{
    QTest::addColumn<bool>("answers");
    QTest::addColumn<QString>("expectedWithAddress");
    QTest::newRow("resolved") << true << kFixedHardwareText;
    QTest::newRow("not resolved") << false << QStringLiteral("(SendARP call failed)");
}

void TestLoginLog::rowDescribesThisMachine()
{
    QFETCH(bool, answers);
    QFETCH(QString, expectedWithAddress);
    KioskConfig config = TestDatabase::config();
    // With the alias cleared, `KioskParts` writes the login to the default operator record.
    config.operatorAlias.clear();
    RecordingPrinter printer;
    // `writeLoginLog` collects this machine's own IP address and host name. Only the hardware
    // lookup is preset.
    KioskParts parts(
        config, *m_db, m_clock, printer,
        std::make_unique<FixedHardwareAddressLookup>(answers ? std::optional(kFixedHardware) : std::nullopt));
    const Result<QString> written = parts.writeLoginLog();
    QVERIFY2(written.ok(), written.ok() ? "" : qPrintable(written.error().message));

    const QSqlRecord row = PostingFixture::row(
        QStringLiteral("SELECT log_alias, log_ipaddress, log_hostname, log_macaddress, log_version, log_session, "
                       "ABS(TIMESTAMPDIFF(SECOND, log_tanggal, NOW())) AS age FROM log_login"));
    QCOMPARE(row.value(QStringLiteral("log_alias")).toString(), QString());
    QCOMPARE(row.value(QStringLiteral("log_session")).toString(), QStringLiteral("SES2403070001"));
    QCOMPARE(row.value(QStringLiteral("log_version")).toString(), QString::fromLatin1(kAppVersionText));
    QVERIFY(row.value(QStringLiteral("age")).toInt() < 60);

    const QString ip = row.value(QStringLiteral("log_ipaddress")).toString();
    // The IP must equal the one `primaryIpv4Address` picks. That can be empty on a machine without
    // one, so the shape checks run only when an IP is present.
    QCOMPARE(ip, NetworkIdentity::primaryIpv4Address());
    if (!ip.isEmpty()) {
        static const QRegularExpression dottedQuad(QStringLiteral("^\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}$"));
        QVERIFY2(dottedQuad.match(ip).hasMatch(), qPrintable(ip));
        QVERIFY(!QHostAddress(ip).isLoopback());
    }
    const QString host = row.value(QStringLiteral("log_hostname")).toString();
    QVERIFY(!host.isEmpty());
    QCOMPARE(host, QHostInfo::localHostName());
    // The hardware-address text is empty when there is no IP, matching the "no IP address" row
    // above.
    QCOMPARE(row.value(QStringLiteral("log_macaddress")).toString(), ip.isEmpty() ? QString() : expectedWithAddress);

    // The default record received the same session number and a last-login time written just now.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM data_pengguna_alias WHERE user_alias = '' AND user_session = "
                                  "'SES2403070001' AND ABS(TIMESTAMPDIFF(SECOND, user_last_login, NOW())) < 60")),
             1);
}

void TestLoginLog::configuredAliasInBothPlaces()
{
    // Creates the record that the configured alias `kiosk2` must find.
    TestDatabase::exec(QStringLiteral("INSERT INTO data_pengguna_alias (user_alias, user_nama) VALUES "
                                      "('kiosk2', 'KIOSK 2')"));
    KioskConfig config = TestDatabase::config();
    config.operatorAlias = QStringLiteral("kiosk2");
    RecordingPrinter printer;
    KioskParts parts(config, *m_db, m_clock, printer, std::make_unique<FixedHardwareAddressLookup>(kFixedHardware));
    const Result<QString> written = parts.writeLoginLog();
    QVERIFY(written.ok());
    QCOMPARE(*written, QStringLiteral("SES2403070001"));
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT log_alias FROM log_login")).toString(),
             QStringLiteral("kiosk2"));
    QCOMPARE(sessionOf(QStringLiteral("kiosk2")), QStringLiteral("SES2403070001"));
    // With an alias configured, the default record's session is left null.
    QVERIFY(TestDatabase::scalar(QStringLiteral("SELECT user_session FROM data_pengguna_alias WHERE user_alias = ''"))
                .isNull());

    // The next login counts the number stored on the other record.
    config.operatorAlias.clear();
    // This second login has no alias and writes to the default record. It still gets 0002, because
    // counting covers numbers stored on every operator record.
    KioskParts other(config, *m_db, m_clock, printer, std::make_unique<FixedHardwareAddressLookup>(kFixedHardware));
    QCOMPARE(other.writeLoginLog().value(), QStringLiteral("SES2403070002"));
}

void TestLoginLog::failedStatementLeavesNothing()
{
    // The update fails after the row is inserted: the row goes with it.
    createTrigger(QStringLiteral("test_login_update_fails"),
                  QStringLiteral("CREATE TRIGGER test_login_update_fails BEFORE UPDATE ON data_pengguna_alias "
                                 "FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'operator record locked'"));
    // The trigger makes the operator-record update fail, so `write` fails with the trigger's
    // message.
    const Result<QString> written = LoginLog(*m_db, m_clock, QString()).write(someMachine());
    QVERIFY(!written.ok());
    QVERIFY2(written.error().message.contains(QStringLiteral("operator record locked")),
             qPrintable(written.error().message));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM log_login")), 0);
    QVERIFY(!m_db->inTransaction());
    // The failure must also leave no open transaction and release the named lock.
    QVERIFY(loginLockFree());

    dropTriggers();
    // Without the trigger, numbering starts again at 0001, because the failed attempt left no row
    // to count.
    QCOMPARE(LoginLog(*m_db, m_clock, QString()).write(someMachine()).value(), QStringLiteral("SES2403070001"));
}

void TestLoginLog::concurrentLoginsNeverShareANumber()
{
    // 4 threads writing 5 logins each should yield counters 1 through 20.
    constexpr int kThreads = 4;
    constexpr int kPerThread = 5;
    const DatabaseSettings settings = TestDatabase::config().database;
    const FixedClock clock;
    // Guards `numbers` and `errors`, which every worker appends to.
    std::mutex resultsMutex;
    QStringList numbers;
    QStringList errors;
    // Every thread opens its connection before any of them writes, so the writes overlap as much
    // as possible.
    std::latch start(kThreads);
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&, t] {
            // A connection is created, used and dropped in its own thread.
            Database db(settings, QStringLiteral("kiosk-%1").arg(t));
            const Result<void> opened = db.open();
            start.arrive_and_wait();
            for (int i = 0; i < kPerThread; ++i) {
                const Result<QString> written =
                    opened ? LoginLog(db, clock, QString()).write(someMachine()) : Result<QString>(opened.error());
                const std::lock_guard guard(resultsMutex);
                if (written)
                    numbers.append(*written);
                else
                    errors.append(written.error().message);
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();

    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    // Once sorted, the results must equal 0001–0020 on the fixed day exactly, with no gap and no
    // duplicate.
    numbers.sort();
    QStringList expected;
    for (int i = 1; i <= kThreads * kPerThread; ++i)
        expected.append(LoginLog::format(QDate(2024, 3, 7), i));
    QCOMPARE(numbers, expected);
    // The 20 `log_login` rows carry 20 different session numbers.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(DISTINCT log_session) FROM log_login")), kThreads * kPerThread);
    // The default record ends up holding the highest number, 0020.
    QCOMPARE(sessionOf(QString()), expected.last());
}

// Runs the tests with a core application and no GUI. The `.moc` include supports the `Q_OBJECT`
// class declared in this file.
QTEST_GUILESS_MAIN(TestLoginLog)
#include "tst_loginlog.moc"
