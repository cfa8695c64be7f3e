/*
 * Writes the report as CSV through a QSaveFile, which writes to a temporary file and replaces the
 * target only on commit. begin() opens the file and writes the headings. addRow() writes one line
 * per row, and finish() writes the total line and commits. cancel(), also run by the destructor,
 * drops an unfinished file, leaving any existing target untouched. Every line passes through
 * field(), which applies the apostrophe prefix and the quoting.
 */
#include "core/report/TransactionReportCsvWriter.h"

#include "core/report/TransactionReportTexts.h"

TransactionReportCsvWriter::TransactionReportCsvWriter() = default;

TransactionReportCsvWriter::~TransactionReportCsvWriter()
{
    cancel();
}

Result<void> TransactionReportCsvWriter::begin(const QString& path)
{
    m_file = std::make_unique<QSaveFile>(path);
    if (!m_file->open(QIODevice::WriteOnly)) {
        const QString reason = m_file->errorString();
        m_file.reset();
        return Error{QStringLiteral("Cannot write %1: %2").arg(path, reason), Error::Kind::Failed};
    }
    m_out = std::make_unique<QTextStream>(m_file.get());
    m_out->setEncoding(QStringConverter::Utf8);
    m_out->setGenerateByteOrderMark(true);
    writeLine(TransactionReportTexts::headings());
    return {};
}

QString TransactionReportCsvWriter::field(const QString& text)
{
    QString value = text;
    // A leading =, +, -, @, tab or carriage return gains an apostrophe: "=1+1" is written as
    // "'=1+1".
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!value.isEmpty() && formulaStarts.contains(value.at(0)))
        value.prepend(QLatin1Char('\''));
    // Quoting comes after the prefix, and inner quotes are doubled: a,"b" becomes "a,""b""".
    if (value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('"')) || value.contains(QLatin1Char('\n')) ||
        value.contains(QLatin1Char('\r'))) {
        value.replace(QLatin1String("\""), QLatin1String("\"\""));
        return QLatin1Char('"') + value + QLatin1Char('"');
    }
    return value;
}

void TransactionReportCsvWriter::writeLine(const QStringList& fields)
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString& text : fields)
        quoted.append(field(text));
    *m_out << quoted.join(QLatin1Char(',')) << "\r\n";
}

void TransactionReportCsvWriter::addRow(const TransactionReportRow& row)
{
    // Amounts are written with QString::number, not the display format, and only the date part of
    // the timestamp is written.
    writeLine({QString::number(row.number), row.account, TransactionReportTexts::date(row.date.date()),
               row.transactionId, row.name, row.className, QString::number(row.amount), row.alias});
}

Result<void> TransactionReportCsvWriter::finish(Money total)
{
    // The total takes the seventh of the eight columns, under the amounts.
    writeLine({TransactionReportTexts::totalCaption(), {}, {}, {}, {}, {}, QString::number(total), {}});
    // The stream is flushed into the file and dropped before the commit, since it writes through
    // the file.
    m_out->flush();
    m_out.reset();
    const bool written = m_file->commit();
    // The reason and name are read before the file object is destroyed.
    const QString reason = m_file->errorString();
    const QString path = m_file->fileName();
    m_file.reset();
    if (!written)
        return Error{QStringLiteral("Cannot write %1: %2").arg(path, reason), Error::Kind::Failed};
    return {};
}

void TransactionReportCsvWriter::cancel()
{
    m_out.reset();
    // Safe to call when begin() never ran or already finished, since it checks the file first.
    if (m_file)
        m_file->cancelWriting();
    m_file.reset();
}
