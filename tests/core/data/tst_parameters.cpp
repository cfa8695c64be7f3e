/*
 * Tests loadParameters and the list helpers against the test MySQL database. init resets the data
 * and opens a fresh Database before each test, so a test may insert or delete rows without
 * affecting the others. Settings are read from set_app key/text rows, and product accounts come
 * from data_lumora_produk. The tests check exact key matching, that the last row wins, that shop
 * settings depend on SelfOrder, how the product list is built, and that a query error is reported
 * without being treated as a lost connection.
 */
#include "TestDatabase.h"
#include "core/data/Database.h"
#include "core/data/ListSources.h"
#include "core/data/Parameters.h"
#include "core/session/Startup.h"

#include <QTest>

class TestParameters : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void readsTheKnownData();
    void shopSettingsOnlyWhenSelfOrderIsOne_data();
    void shopSettingsOnlyWhenSelfOrderIsOne();
    void keysMatchExactlyAndLastRowWins();
    void versionIsTheKiosksOwn();
    void productAccountsIgnoreStatusAndLastRowWins();
    void productList();
    void emptyProductTableLeavesTheEmptyEntry();
    void missingTableIsAnError();

private:
    // Every caller needs the parameters, so a failure stops the run through qFatal instead of
    // returning an error.
    AppParameters load();
    std::unique_ptr<Database> m_db;
};

void TestParameters::init()
{
    // QTest calls init before each test function, so each test starts from the reset data.
    TestDatabase::reset();
    m_db = std::make_unique<Database>(TestDatabase::config().database);
    QVERIFY(m_db->open().ok());
}

AppParameters TestParameters::load()
{
    Result<AppParameters> p = loadParameters(*m_db);
    if (!p)
        qFatal("loadParameters: %s", qPrintable(p.error().message));
    return p.value();
}

void TestParameters::readsTheKnownData()
{
    const AppParameters p = load();
    QCOMPARE(p.channel, QStringLiteral("KIOSK01"));
    QCOMPARE(p.institutionName, QStringLiteral("SEKOLAH UJI"));
    QCOMPARE(p.institutionAddress, QStringLiteral("Jl. Uji No. 1"));
    QCOMPARE(p.statementFontSize, QStringLiteral("12"));
    QCOMPARE(p.selfOrder, QStringLiteral("1"));
    QCOMPARE(p.shopAccount, QStringLiteral("9000000020"));
    QCOMPARE(p.schoolFeeProduct.account, QStringLiteral("9000000001"));
    QCOMPARE(p.schoolFeeProduct.name, QStringLiteral("SPP"));
    QCOMPARE(p.mealProduct.account, QStringLiteral("9000000002"));
    QCOMPARE(p.infaqProduct.account, QStringLiteral("9000000010"));
    QCOMPARE(p.waqfProduct.name, QStringLiteral("WAKAF"));
}

void TestParameters::shopSettingsOnlyWhenSelfOrderIsOne_data()
{
    QTest::addColumn<QVariant>("selfOrder"); // invalid: no SelfOrder row
    QTest::addColumn<bool>("shopRead");
    QTest::newRow("1") << QVariant(QStringLiteral("1")) << true;
    QTest::newRow("0") << QVariant(QStringLiteral("0")) << false;
    QTest::newRow("other value") << QVariant(QStringLiteral("2")) << false;
    QTest::newRow("missing") << QVariant() << false;
    // A QVariant of QString type with no value binds SQL NULL. This differs from the "missing"
    // row, whose invalid QVariant skips the insert entirely.
    QTest::newRow("null text") << QVariant(QMetaType::fromType<QString>()) << false;
}

void TestParameters::shopSettingsOnlyWhenSelfOrderIsOne()
{
    QFETCH(QVariant, selfOrder);
    QFETCH(bool, shopRead);
    TestDatabase::exec(QStringLiteral("DELETE FROM set_app WHERE app_case = 'SelfOrder'"));
    if (selfOrder.isValid())
        TestDatabase::exec(QStringLiteral("INSERT INTO set_app (app_case, app_text) VALUES ('SelfOrder', ?)"),
                           {selfOrder});
    const AppParameters p = load();
    // The shop account is read only when SelfOrder holds exactly "1". A row with another value, a
    // NULL, or no row at all leaves it empty.
    QCOMPARE(p.shopAccount.isEmpty(), !shopRead);
}

void TestParameters::keysMatchExactlyAndLastRowWins()
{
    TestDatabase::exec(QStringLiteral("DELETE FROM set_app WHERE app_case = 'Channel'"));
    // 'channel' in lower case does not match 'Channel', so channel comes back empty. The added
    // LembagaNama row overrides the seeded one, and a NULL text reads as an empty string.
    TestDatabase::exec(QStringLiteral("INSERT INTO set_app (app_case, app_text) VALUES ('channel', 'lower'), "
                                      "('LembagaNama', 'SECOND'), ('MutasiFontSize', NULL)"));
    const AppParameters p = load();
    QCOMPARE(p.channel, QString());
    QCOMPARE(p.institutionName, QStringLiteral("SECOND"));
    QCOMPARE(p.statementFontSize, QString());
}

void TestParameters::versionIsTheKiosksOwn()
{
    TestDatabase::exec(QStringLiteral("INSERT INTO set_app (app_case, app_text) VALUES ('VersionReal', '9.9')"));
    // A stored VersionReal row does not change the value that is loaded. Once set_app is emptied,
    // versionReal comes back empty.
    QCOMPARE(load().versionReal, QStringLiteral("1.0.4c"));
    TestDatabase::exec(QStringLiteral("DELETE FROM set_app"));
    QCOMPARE(load().versionReal, QString());
}

void TestParameters::productAccountsIgnoreStatusAndLastRowWins()
{
    // Setting status 0 on product 10 does not hide its account. The second '01' row, inserted
    // later, supplies both the account and the name.
    TestDatabase::exec(QStringLiteral("UPDATE `vovizado-dev`.data_lumora_produk SET lumora_status = 0 "
                                      "WHERE lumora_kode = '10'"));
    TestDatabase::exec(QStringLiteral("INSERT INTO `vovizado-dev`.data_lumora_produk (lumora_kode, lumora_nama, "
                                      "lumora_rekening) VALUES ('01', 'SPP BARU', '9000000111')"));
    const AppParameters p = load();
    QCOMPARE(p.infaqProduct.account, QStringLiteral("9000000010"));
    QCOMPARE(p.schoolFeeProduct.account, QStringLiteral("9000000111"));
    QCOMPARE(p.schoolFeeProduct.name, QStringLiteral("SPP BARU"));
}

void TestParameters::productList()
{
    TestDatabase::exec(QStringLiteral("INSERT INTO `vovizado-dev`.data_lumora_produk (lumora_kode, lumora_nama, "
                                      "lumora_rekening, lumora_status) VALUES ('04', NULL, '9000000004', 1)"));
    const Result<QStringList> entries = productEntries(*m_db);
    QVERIFY(entries.ok());
    // The list starts with an empty entry, and each other entry is "code : name". A NULL name
    // gives "04 : ", and 04 sorts between 03 and 10 even though it was inserted last.
    QCOMPARE(*entries, QStringList({QString(), QStringLiteral("01 : SPP"), QStringLiteral("02 : UANG MAKAN"),
                                    QStringLiteral("03 : BUKU TULIS"), QStringLiteral("04 : "),
                                    QStringLiteral("10 : INFAQ"), QStringLiteral("11 : WAKAF")}));
    const Result<QStringList> items = itemEntries(*m_db);
    QVERIFY(items.ok());
    QCOMPARE(items->size(), 4);
    QCOMPARE(items->at(1), QStringLiteral("B001 : Air Mineral"));
    QCOMPARE(deliveryTimes(), QStringList({QString(), QStringLiteral("Siang"), QStringLiteral("Malam")}));
}

void TestParameters::emptyProductTableLeavesTheEmptyEntry()
{
    TestDatabase::exec(QStringLiteral("DELETE FROM `vovizado-dev`.data_lumora_produk"));
    const Result<QStringList> entries = productEntries(*m_db);
    QVERIFY(entries.ok());
    // With no product rows, the list still holds its leading empty entry, and startup loading
    // still succeeds with an empty school-fee account.
    QCOMPARE(*entries, QStringList({QString()}));
    const Result<StartupData> data = loadStartupData(*m_db);
    QVERIFY(data.ok());
    QVERIFY(data->parameters.schoolFeeProduct.account.isEmpty());
}

void TestParameters::missingTableIsAnError()
{
    // The kiosk's account may read its own database; a table it cannot see is
    // reported with the server's message, not skipped.
    Result<QSqlQuery> result = m_db->query(QStringLiteral("SELECT * FROM no_such_table"));
    QVERIFY(!result.ok());
    QVERIFY(result.error().message.contains(QLatin1String("no_such_table")));
    // A SQL error on a live connection is not classed as a lost connection, so the same Database
    // goes on working for the next load.
    QVERIFY(!result.error().connectionLost());
    // And the connection is still usable afterwards.
    QVERIFY(loadParameters(*m_db).ok());
}

QTEST_GUILESS_MAIN(TestParameters)
#include "tst_parameters.moc"
