#pragma once

#include "core/data/Amount.h"
#include "core/data/Result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

class KioskParts;

// The savings statement of the session's account: its posted ledger rows from
// the ledger's first day to today, newest first, each with the balance after
// it. Reading it writes one activity row.
class StatementService
{
public:
    // What the activity log records for a statement read.
    static inline const QString kActivityKind = QStringLiteral("LIHAT MUTASI");
    static inline const QString kActivityRemark = QStringLiteral("LIHAT MUTASI SUKSES");

    struct Line
    {
        QString transactionId; // trans_id
        QString registeredAt;  // trans_reg_time as the server writes it, "yyyy-MM-dd hh:mm:ss"
        QString code;          // trans_kode
        Money moneyIn = 0;
        Money moneyOut = 0;
        Money balance = 0;   // the account's listed total once this row and every older one had been posted
        QString description; // trans_uraian
        QString userAlias;   // trans_reg_alias
    };

    struct Statement
    {
        QList<Line> lines; // newest first; rows registered at the same time in the server's order
        Money netSum = 0;  // money in less money out over the lines
    };

    explicit StatementService(KioskParts& parts);

    // Reads the statement and writes the activity row. An error means nothing
    // was written.
    Result<Statement> load();

    // Fills in the balances: the newest line shows the net sum, and each older
    // line the one above it with that line's movement undone.
    static void rollBalancesBack(QList<Line>& lines, Money netSum);

    // Both statements and their values (for checking their plans).
    static QString netSumQuery();
    static QString linesQuery();
    static QVariantList queryValues(const QString& account, const QDate& firstDay);

private:
    KioskParts& m_parts;
};
