#pragma once

#include "Attempt.h"
#include "RunAccounts.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <map>
#include <vector>

class Database;

// The checks after the run, over the run's accounts and rows only: numbers
// are never shared, every posting is whole (debit, credit, journal, activity,
// order), money is conserved, stored balances agree with the ledger, and the
// ledger agrees with what every kiosk was told.
class LedgerChecks
{
public:
    LedgerChecks(Database& admin, const RunAccounts& run, const std::vector<QDate>& runDays,
                 const std::vector<Attempt>& attempts);

    // Reads the run's rows and runs every check.
    void run();

    struct Check
    {
        QString name;
        int examined = 0;
        QStringList violations;
    };
    const std::vector<Check>& checks() const { return m_checks; }
    int violationCount() const;
    // One line per OutcomeUnknown: the attempt and what the ledger says about it.
    const QStringList& unknownOutcomes() const { return m_unknownOutcomes; }

private:
    struct LedgerRow
    {
        qint64 no = 0; // trans_no: the order the rows were written in
        QString number;
        QString code;
        QString account;
        QString counterpart;
        QString receipt;
        Money in = 0;
        Money out = 0;
        int status = 0;
    };
    struct JournalRow
    {
        QString number;
        QString account;
        QString order;
        Money amount = 0;
    };
    struct ActivityRow
    {
        QString number;
        QString account;
        QString remark;
        Money amount = 0;
    };
    struct OrderRow
    {
        QString code;
        QString account;
        Money price = 0;
        Money linesTotal = 0;
        int lines = 0;
    };
    struct Balance
    {
        Money stored = 0;
        Money spendable = 0;
    };

    void load();
    Check& check(const QString& name);

    void checkNumbersUnique();
    void checkPostingsWhole();
    void checkNothingStray();
    void checkOrders();
    void checkToldPosted();
    void checkToldNotPosted();
    void checkMoneyConserved();
    void checkMovementPerAccount();
    void checkStoredBalances();
    void checkLoginRecords();

    std::vector<int> rowsNumbered(const QString& number, const QString& code) const;
    QString describe(const LedgerRow& row) const;
    static QString describe(const Attempt& attempt);

    Database& m_admin;
    const RunAccounts& m_run;
    const std::vector<QDate> m_runDays;
    const std::vector<Attempt>& m_attempts;

    std::vector<LedgerRow> m_ledger;
    QMultiHash<QString, int> m_ledgerByNumber;
    std::vector<JournalRow> m_journal;
    std::vector<JournalRow> m_shopJournal;
    std::vector<ActivityRow> m_activity;
    std::vector<OrderRow> m_orders;
    std::map<QString, Balance> m_balances;

    // Ledger rows (indices) that belong to a posting someone was told of, or that an OutcomeUnknown turned out to be.
    QSet<int> m_claimedDebits;
    // Attempts whose outcome was unknown to the kiosk and whose debit the ledger holds.
    QHash<const Attempt*, int> m_unknownPosted;

    std::vector<Check> m_checks;
    QStringList m_unknownOutcomes;
};
