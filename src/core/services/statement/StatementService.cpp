#include "core/services/statement/StatementService.h"

#include "core/KioskParts.h"
#include "core/data/BackOfficeRoutines.h"
#include "core/posting/ActivityLog.h"

#include <QSqlQuery>

namespace {
// The rows both statements read. The ledger's dates carry a time of day, so
// today ends where tomorrow begins; the bounds leave the index on (account,
// date) usable as a range.
const QString kStatementRows = QStringLiteral("FROM `vovizado-dev`.data_tabungan_trans "
                                              "WHERE trans_rekening = ? AND trans_status = 1 "
                                              "AND trans_tanggal >= ? AND trans_tanggal < CURDATE() + INTERVAL 1 DAY ");
} // namespace

StatementService::StatementService(KioskParts& parts) : m_parts(parts) {}

QString StatementService::netSumQuery()
{
    return QStringLiteral("SELECT SUM(trans_jumlah_masuk - trans_jumlah_keluar) AS Saldo ") + kStatementRows;
}

QString StatementService::linesQuery()
{
    // The registration time as text, so it is shown exactly as stored, free of
    // any conversion through the kiosk's time zone.
    return QStringLiteral("SELECT trans_id, CAST(trans_reg_time AS CHAR) AS reg_time_text, trans_kode, "
                          "trans_jumlah_masuk, trans_jumlah_keluar, trans_uraian, trans_reg_alias ") +
           kStatementRows + QStringLiteral("ORDER BY trans_reg_time DESC");
}

QVariantList StatementService::queryValues(const QString& account, const QDate& firstDay)
{
    return {account, firstDay};
}

void StatementService::rollBalancesBack(QList<Line>& lines, Money netSum)
{
    Money balance = netSum;
    for (Line& line : lines) {
        line.balance = balance;
        balance = balance - line.moneyIn + line.moneyOut;
    }
}

Result<StatementService::Statement> StatementService::load()
{
    Database& db = m_parts.database();
    const Holder holder = m_parts.session().holder();
    if (holder.account.isEmpty())
        return Error{QStringLiteral("The statement needs an open card session."), Error::Kind::InvalidInput};

    // The sum and the rows must come from one snapshot of the ledger, or a
    // posting between them would leave every balance of the list off by its
    // amount. Repeatable read gives one snapshot whatever the server's default.
    if (Result<void> isolated = db.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ")); !isolated)
        return isolated.error();
    if (Result<void> begun = db.beginTransaction(); !begun)
        return begun.error();
    const auto fail = [&db](const Error& error) {
        db.rollback();
        return error;
    };

    const Result<QDate> firstDay = BackOfficeRoutines::migrationDate(db);
    if (!firstDay)
        return fail(firstDay.error());
    const QVariantList values = queryValues(holder.account, *firstDay);

    Statement statement;
    Result<QSqlQuery> sum = db.query(netSumQuery(), values);
    if (!sum)
        return fail(sum.error());
    statement.netSum = sum->next() ? moneyFromDatabase(sum->value(0)) : 0;

    Result<QSqlQuery> rows = db.query(linesQuery(), values);
    if (!rows)
        return fail(rows.error());
    while (rows->next()) {
        Line line;
        line.transactionId = rows->value(0).toString();
        line.registeredAt = rows->value(1).toString();
        line.code = rows->value(2).toString();
        line.moneyIn = moneyFromDatabase(rows->value(3));
        line.moneyOut = moneyFromDatabase(rows->value(4));
        line.description = rows->value(5).toString();
        line.userAlias = rows->value(6).toString();
        statement.lines.append(line);
    }
    rollBalancesBack(statement.lines, statement.netSum);

    ActivityEntry entry = ActivityEntry::of(holder, kActivityKind, 0);
    entry.remark = kActivityRemark;
    if (Result<void> logged = ActivityLog(db).write(entry); !logged)
        return fail(logged.error());
    if (Result<void> committed = db.commit(); !committed)
        return committed.error();
    return statement;
}
