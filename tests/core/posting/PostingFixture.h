#pragma once

#include "core/data/Amount.h"
#include "core/posting/PostingRequest.h"

#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantList>

class Database;

// Requests, balances and row look-ups on the test fixture's accounts, for the
// posting tests. Everything here runs as administrator.
namespace PostingFixture {

// The fixture's holders: 0110000001 Ahmad Pratama (500,000), 0110000002 Siti O'Neil (10,000),
// 0110000003 Budi Santoso (75,000). Product 03 "BUKU TULIS" pays into 9000000003.
inline const QString kAhmad = QStringLiteral("0110000001");
inline const QString kSiti = QStringLiteral("0110000002");
inline const QString kBudi = QStringLiteral("0110000003");
inline const QString kBookAccount = QStringLiteral("9000000003");
inline const QString kShopAccount = QStringLiteral("9000000020");
inline const QString kBookKind = QStringLiteral("03 : BUKU TULIS");

// A quick payment as the main window builds it, with the holder's data read
// from the fixture.
PostingRequest quickPayment(const QString& payer, Money amount, const QString& kindText = kBookKind,
                            const QString& receivingAccount = kBookAccount);

// Sets the spendable balance by adding one ledger row and recomputing the stored balance.
void setBalance(const QString& account, Money balance);
Money spendableBalance(const QString& account);
Money storedBalance(const QString& account); // tab_saldo_efektif

// Stores a bare ledger row with this number (for numbering tests).
void storeNumber(const QString& transId);

int count(const QString& sql, const QVariantList& values = {});
// The one row a query returns; an empty record (and a failed check) otherwise.
QSqlRecord row(const QString& sql, const QVariantList& values = {});
QList<QSqlRecord> rows(const QString& sql, const QVariantList& values = {});

// Rows the kiosk wrote: ledger rows numbered "LMR...", journal rows, activity rows.
int postedLedgerRows();
int journalRows();
int activityRows(const QString& remark);

// Whether the numbering lock is free, waiting up to `seconds` for a session
// that is being torn down to let go of it.
bool numberingLockFreeWithin(int seconds);

// The server's id of the connection a Database uses.
qint64 connectionId(Database& db);

// Captures the statements the server runs, in order, via the general query log.
class StatementLog
{
public:
    StatementLog();
    ~StatementLog();
    // The statements one connection ran (prepared ones with their values),
    // in the order the server ran them.
    QStringList statements(qint64 connectionId) const;
};

// The writes among `statements`, in order, named for comparing: "debit",
// "credit", "journal", "shop journal", "order", "activity", "recompute ACCOUNT",
// "commit"; any other write as it stands.
QStringList writesInOrder(const QStringList& statements);

// Test triggers: created as administrator, dropped by dropTriggers().
void createTrigger(const QString& name, const QString& definition);
void dropTriggers();

} // namespace PostingFixture
