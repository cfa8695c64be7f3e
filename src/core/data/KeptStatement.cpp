/*
 * Runs a prepared statement through the MySQL C API on the connection QtSql opened. The
 * constructor takes the MYSQL* handle from QtSql's driver, and prepare() compiles the SQL once.
 * Each execute() then binds the values into C buffers, runs the statement, copies any result set
 * into m_rows as QVariant rows and drains any further results. Errors are kept as a QSqlError in
 * m_error, and if no statement handle could be created, every call fails. Rows are taken with
 * takeRows() after a successful execute().
 */
#include "core/data/KeptStatement.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <mysql.h>
#include <vector>

namespace {
// True means the value is bound as SQL NULL: a null QString counts, an empty one does not, and an
// invalid QDateTime or QTime counts as null too.
bool isNullValue(const QVariant& value)
{
    // As QtSql tells a null value from an empty one.
    if (value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().isNull();
    case QMetaType::QByteArray:
        return value.toByteArray().isNull();
    case QMetaType::QDateTime:
        return !value.toDateTime().isValid();
    case QMetaType::QDate:
        return value.toDate().isNull();
    case QMetaType::QTime:
        return !value.toTime().isValid();
    default:
        return false;
    }
}

// Columns of these types are returned as qlonglong; all other types, DECIMAL and dates among them,
// are returned as their text.
bool isInteger(enum_field_types type)
{
    switch (type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
        return true;
    default:
        return false;
    }
}

// Returns nullptr when there is no driver or its handle is not a MySQL one; the KeptStatement then
// has no statement, and every call fails.
MYSQL* connectionOf(const QSqlDatabase& connection)
{
    const QVariant handle = connection.driver() ? connection.driver()->handle() : QVariant();
    // The driver hands out its MYSQL*, whose type name Qt spells either way.
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "MYSQL*") != 0 && qstrcmp(handle.typeName(), "st_mysql*") != 0))
        return nullptr;
    // The variant holds the MYSQL* itself, so its data is read as a pointer to that pointer.
    return *static_cast<MYSQL* const*>(handle.constData());
}
} // namespace

KeptStatement::KeptStatement(const QSqlDatabase& connection)
{
    if (MYSQL* mysql = connectionOf(connection))
        m_statement = mysql_stmt_init(mysql);
}

KeptStatement::~KeptStatement()
{
    if (m_statement)
        mysql_stmt_close(m_statement);
}

// Always returns false, so a caller can end with return fail(...). The server's error number
// becomes the native error code, as text.
bool KeptStatement::fail(const QString& what)
{
    if (!m_statement) {
        // No MySQL connection to prepare on: as a lost connection (2006).
        m_error = QSqlError(what, QStringLiteral("no open MySQL connection"), QSqlError::ConnectionError,
                            QStringLiteral("2006"));
        return false;
    }
    m_error = QSqlError(what, QString::fromUtf8(mysql_stmt_error(m_statement)), QSqlError::StatementError,
                        QString::number(mysql_stmt_errno(m_statement)));
    return false;
}

bool KeptStatement::prepare(const QString& sql)
{
    if (!m_statement)
        return fail(QStringLiteral("Unable to prepare statement"));
    const QByteArray text = sql.toUtf8();
    // The length is passed explicitly, so the text needs no terminator.
    if (mysql_stmt_prepare(m_statement, text.constData(), static_cast<unsigned long>(text.size())) != 0)
        return fail(QStringLiteral("Unable to prepare statement"));
    return true;
}

bool KeptStatement::execute(const QVariantList& values)
{
    // Cleared first, so a failed run leaves no rows from an earlier run for takeRows().
    m_rows = StatementRows();
    if (!m_statement)
        return fail(QStringLiteral("Unable to execute statement"));
    const unsigned long count = mysql_stmt_param_count(m_statement);
    // Checked before binding, because mysql_stmt_bind_param reads one MYSQL_BIND per marker.
    // Example: a statement with two markers given three values fails here.
    if (count != static_cast<unsigned long>(values.size())) {
        m_error = QSqlError(QStringLiteral("Unable to bind value"),
                            QStringLiteral("the statement takes %1 values, %2 given").arg(count).arg(values.size()),
                            QSqlError::StatementError);
        return false;
    }
    // The buffers live until the statement has run.
    std::vector<MYSQL_BIND> binds(count);
    // Each vector is sized once and never grows, so the addresses given to the binds stay valid
    // until mysql_stmt_execute.
    std::vector<QByteArray> texts(count);
    std::vector<long long> integers(count);
    std::vector<double> doubles(count);
    std::vector<MYSQL_TIME> times(count);
    for (unsigned long i = 0; i < count; ++i) {
        const QVariant& value = values.at(qsizetype(i));
        MYSQL_BIND& bind = binds[i];
        // Zeroed, so that the length, is_null and the other fields are unset for every kind of
        // value.
        bind = MYSQL_BIND{};
        if (isNullValue(value)) {
            bind.buffer_type = MYSQL_TYPE_NULL;
            continue;
        }
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            // UInt and ULongLong keep their bit pattern in a long long and are flagged unsigned:
            // 18446744073709551615 is stored as -1, and the server reads it back as the unsigned
            // value. Bool goes as 0 or 1.
            bind.is_unsigned = value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::UInt;
            integers[i] = bind.is_unsigned ? static_cast<long long>(value.toULongLong()) : value.toLongLong();
            bind.buffer_type = MYSQL_TYPE_LONGLONG;
            bind.buffer = &integers[i];
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            doubles[i] = value.toDouble();
            bind.buffer_type = MYSQL_TYPE_DOUBLE;
            bind.buffer = &doubles[i];
            break;
        case QMetaType::QDateTime:
        case QMetaType::QDate:
        case QMetaType::QTime: {
            // The date and time as they stand, as QtSql sends them.
            MYSQL_TIME& time = times[i];
            time = MYSQL_TIME{};
            // A QTime carries no date and a QDate no clock, so the missing part leaves its fields
            // at zero. Example: a QTime of 13:45:30.250 gives 13, 45, 30 and a second_part of
            // 250000 microseconds.
            const QDate date = value.typeId() == QMetaType::QTime ? QDate() : value.toDate();
            const QTime clock = value.typeId() == QMetaType::QDate ? QTime() : value.toTime();
            if (date.isValid()) {
                time.year = unsigned(date.year());
                time.month = unsigned(date.month());
                time.day = unsigned(date.day());
            }
            if (clock.isValid()) {
                time.hour = unsigned(clock.hour());
                time.minute = unsigned(clock.minute());
                time.second = unsigned(clock.second());
                time.second_part = static_cast<unsigned long>(clock.msec()) * 1000;
            }
            switch (value.typeId()) {
            case QMetaType::QDate:
                time.time_type = MYSQL_TIMESTAMP_DATE;
                bind.buffer_type = MYSQL_TYPE_DATE;
                break;
            case QMetaType::QTime:
                time.time_type = MYSQL_TIMESTAMP_TIME;
                bind.buffer_type = MYSQL_TYPE_TIME;
                break;
            default:
                time.time_type = MYSQL_TIMESTAMP_DATETIME;
                bind.buffer_type = MYSQL_TYPE_DATETIME;
                break;
            }
            bind.buffer = &time;
            bind.buffer_length = sizeof(MYSQL_TIME);
            break;
        }
        default:
            // Every other type, QString and QByteArray among them, is sent as its toString() in
            // UTF-8 with an explicit length.
            texts[i] = value.toString().toUtf8();
            bind.buffer_type = MYSQL_TYPE_STRING;
            bind.buffer = texts[i].data();
            bind.buffer_length = static_cast<unsigned long>(texts[i].size());
            break;
        }
    }
    // With no markers there is nothing to bind.
    if (count > 0 && mysql_stmt_bind_param(m_statement, binds.data()) != 0)
        return fail(QStringLiteral("Unable to bind value"));
    if (mysql_stmt_execute(m_statement) != 0)
        return fail(QStringLiteral("Unable to execute statement"));
    const my_ulonglong affected = mysql_stmt_affected_rows(m_statement);
    // The library's all-ones count is kept as -1.
    m_rows = StatementRows({}, affected == static_cast<my_ulonglong>(-1) ? -1 : qint64(affected));
    if (!readRows())
        return false;
    // A CALL ends with a status result of its own; nothing may stay unread
    // on the connection before its next statement.
    while (mysql_stmt_more_results(m_statement)) {
        // Per the client library, 0 means another result follows, -1 means none does, and a value
        // above 0 is an error.
        const int next = mysql_stmt_next_result(m_statement);
        if (next > 0)
            return fail(QStringLiteral("Unable to read the next result"));
        if (next < 0)
            break;
        // Later result sets are stored and freed unread; only the first set's rows are kept.
        if (mysql_stmt_field_count(m_statement) > 0) {
            if (mysql_stmt_store_result(m_statement) != 0)
                return fail(QStringLiteral("Unable to store statement results"));
            mysql_stmt_free_result(m_statement);
        }
    }
    return true;
}

// Reads the whole first result set into m_rows, keeping the affected count that execute()
// recorded.
bool KeptStatement::readRows()
{
    MYSQL_RES* metadata = mysql_stmt_result_metadata(m_statement);
    if (!metadata)
        return true; // no rows: an INSERT, UPDATE, DELETE, DO or CALL
    const unsigned int columns = mysql_num_fields(metadata);
    const MYSQL_FIELD* fields = mysql_fetch_fields(metadata);
    std::vector<enum_field_types> types(columns);
    for (unsigned int c = 0; c < columns; ++c)
        types[c] = fields[c].type;
    // The types are copied first because the metadata is freed here.
    mysql_free_result(metadata);

    // Buffers the whole result on the client, which mysql_stmt_fetch_column needs.
    if (mysql_stmt_store_result(m_statement) != 0)
        return fail(QStringLiteral("Unable to store statement results"));
    // First each column's length, then the column itself into a buffer of that size.
    std::vector<MYSQL_BIND> lengths(columns);
    std::vector<unsigned long> length(columns);
    std::vector<my_bool> isNull(columns);
    std::vector<my_bool> truncated(columns);
    // With no buffer bound, a fetch only reports each column's length and null flag.
    for (unsigned int c = 0; c < columns; ++c) {
        lengths[c] = MYSQL_BIND{};
        lengths[c].buffer_type = MYSQL_TYPE_STRING;
        lengths[c].length = &length[c];
        lengths[c].is_null = &isNull[c];
        lengths[c].error = &truncated[c];
    }
    if (mysql_stmt_bind_result(m_statement, lengths.data()) != 0) {
        mysql_stmt_free_result(m_statement);
        return fail(QStringLiteral("Unable to bind the results"));
    }
    QList<QVariantList> rows;
    for (;;) {
        const int fetched = mysql_stmt_fetch(m_statement);
        if (fetched == MYSQL_NO_DATA)
            break;
        // MYSQL_DATA_TRUNCATED is the normal outcome here, since every non-empty column overflows
        // the empty buffer.
        if (fetched != 0 && fetched != MYSQL_DATA_TRUNCATED) {
            mysql_stmt_free_result(m_statement);
            return fail(QStringLiteral("Unable to fetch a row"));
        }
        QVariantList row;
        row.reserve(columns);
        for (unsigned int c = 0; c < columns; ++c) {
            if (isNull[c]) {
                row.append(QVariant());
                continue;
            }
            // Example: a column holding "12500" reports length 5 and is read into five bytes; in
            // an INT column it becomes 12500 as a qlonglong. A non-null empty column skips the
            // fetch and gives empty text, or 0 in an integer column.
            QByteArray bytes(qsizetype(length[c]), Qt::Uninitialized);
            if (length[c] > 0) {
                MYSQL_BIND column{};
                unsigned long read = 0;
                column.buffer_type = MYSQL_TYPE_STRING;
                column.buffer = bytes.data();
                column.buffer_length = length[c];
                column.length = &read;
                if (mysql_stmt_fetch_column(m_statement, &column, c, 0) != 0) {
                    mysql_stmt_free_result(m_statement);
                    return fail(QStringLiteral("Unable to fetch a column"));
                }
            }
            const QString text = QString::fromUtf8(bytes);
            row.append(isInteger(types[c]) ? QVariant(text.toLongLong()) : QVariant(text));
        }
        rows.append(row);
    }
    // Freed on every exit after storing, so nothing is left unread on the connection.
    mysql_stmt_free_result(m_statement);
    m_rows = StatementRows(std::move(rows), m_rows.numRowsAffected());
    return true;
}
