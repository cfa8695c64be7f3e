#pragma once

#include "core/data/StatementRows.h"

#include <QSqlError>
#include <QString>
#include <QVariantList>

class QSqlDatabase;
struct st_mysql_stmt;

// One statement prepared on the server and run again and again on the same
// connection, through the MariaDB client library beside QtSql. QtSql's MySQL
// driver resets a prepared statement on the server before every run, one
// more round trip each time; a kept statement needs no reset, because every
// run reads all its results before it returns. The connection stays QtSql's:
// a kept statement belongs to it and is closed before it.
class KeptStatement
{
public:
    // On the open MySQL connection of `connection`.
    explicit KeptStatement(const QSqlDatabase& connection);
    ~KeptStatement();
    KeptStatement(const KeptStatement&) = delete;
    KeptStatement& operator=(const KeptStatement&) = delete;

    bool prepare(const QString& sql);
    // Binds `values` in order and runs the statement; its rows, if any, are
    // read whole, and so is anything a CALL sends after them.
    bool execute(const QVariantList& values);
    StatementRows takeRows() { return std::move(m_rows); }
    // The server's error number is the native error code.
    QSqlError lastError() const { return m_error; }

private:
    bool fail(const QString& what);
    bool readRows();

    st_mysql_stmt* m_statement = nullptr;
    StatementRows m_rows;
    QSqlError m_error;
};
