/*
 * Loads the kiosk's settings from an INI file. readIni flattens the file into a map keyed
 * "section/key" in lower case. ConfigReader turns entries into typed values, with defaults, ranges
 * and errors that name the file and key, and loadKioskConfig fills a KioskConfig from them. Each
 * read goes through take(), which keeps the first error and ignores every later result, so reading
 * runs to the end but reports only that first error. Database values may be stored encoded behind
 * a prefix, and servers() splits the host setting into a list of servers.
 */
#include "core/data/KioskConfig.h"

#include "core/data/Base64.h"

#include <QFile>
#include <QHash>
#include <QTextStream>
#include <functional>

namespace {
const QString kEncodedPrefix = QStringLiteral("b64x3:");

// A value without its trailing comment: ";" or "#" after a blank, outside double
// quotes, starts one (as in "port=3306   ; default 3306"). A ";" or "#" inside a
// word, or inside quotes, belongs to the value.
QString withoutComment(const QString& value)
{
    // Example: "3306   ; default 3306" is cut at the ";" and then trimmed by the caller to "3306";
    // "a;b" and a quoted "x ; y" are kept whole. A ";" or "#" as the first character also starts a
    // comment, which leaves the value empty.
    bool quoted = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char(';') || c == QLatin1Char('#')) &&
                 (i == 0 || value.at(i - 1) == QLatin1Char(' ') || value.at(i - 1) == QLatin1Char('\t')))
            return value.left(i);
    }
    return value;
}

// A plain INI reader: [section], key = value, comment lines starting with ";"
// or "#", and comments after a value (see withoutComment). Values are taken
// literally (no list splitting or escapes), an optional pair of surrounding
// double quotes is removed.
Result<QHash<QString, QString>> readIni(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return Error{QStringLiteral("Configuration file %1 not found.").arg(path)};
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return Error{QStringLiteral("Configuration file %1 cannot be read: %2").arg(path, file.errorString())};
    QHash<QString, QString> values;
    QString section;
    QTextStream in(&file);
    // Counted from 1, for the error message.
    int lineNumber = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // Keys that come before any section are stored under an empty section, as "/key".
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // -1 (no "=") and 0 (an empty key) both end the whole read with an error that names the
        // line.
        if (eq <= 0)
            return Error{
                QStringLiteral("Configuration file %1, line %2: expected key=value.").arg(path).arg(lineNumber)};
        QString value = withoutComment(line.mid(eq + 1)).trimmed();
        // A value loses its quotes only when it both starts and ends with one; "abc keeps its
        // quote.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        // A repeated key replaces the earlier value. Section and key are lower-cased; the value
        // keeps its case.
        values.insert(section + QLatin1Char('/') + line.left(eq).trimmed().toLower(), value);
    }
    return values;
}

class ConfigReader
{
public:
    ConfigReader(QString path, QHash<QString, QString> values) : m_path(std::move(path)), m_values(std::move(values)) {}

    bool has(const QString& key) const { return m_values.contains(key); }

    // A key that is present but empty gives empty text, not the fallback.
    Result<QString> text(const QString& key, bool required, const QString& fallback = QString()) const
    {
        if (!has(key)) {
            if (required)
                return Error{QStringLiteral("Configuration file %1: the key %2 is missing.").arg(m_path, key),
                             Error::Kind::InvalidInput};
            return fallback;
        }
        return m_values.value(key);
    }

    Result<QString> databaseText(const QString& key, bool required, const QString& fallback = QString()) const
    {
        Result<QString> raw = text(key, required, fallback);
        // Errors and values without the prefix pass through unchanged.
        if (!raw || !raw->startsWith(kEncodedPrefix))
            return raw;
        const QString decoded = decodeTripleBase64(raw->mid(kEncodedPrefix.size()));
        // The prefix alone gives empty text; a non-empty remainder that decodes to nothing is
        // reported as malformed.
        if (decoded.isEmpty() && raw->size() > kEncodedPrefix.size())
            return malformed(key, QStringLiteral("not a valid encoded value"));
        return decoded;
    }

    // A missing key gives the fallback unchecked. A present value must parse and lie from minimum
    // to maximum; for example, an idle_timeout of 90000 against 0 to 86400 is malformed.
    Result<int> integer(const QString& key, int fallback, int minimum, int maximum) const
    {
        if (!has(key))
            return fallback;
        bool ok = false;
        const int value = m_values.value(key).toInt(&ok);
        if (!ok || value < minimum || value > maximum)
            return malformed(key, QStringLiteral("expected a whole number from %1 to %2").arg(minimum).arg(maximum));
        return value;
    }

    Result<bool> boolean(const QString& key, bool fallback) const
    {
        if (!has(key))
            return fallback;
        // The comparison ignores case, so Yes and TRUE both count; anything else, empty text
        // included, is malformed.
        const QString value = m_values.value(key).toLower();
        if (value == QLatin1String("true") || value == QLatin1String("yes") || value == QLatin1String("1"))
            return true;
        if (value == QLatin1String("false") || value == QLatin1String("no") || value == QLatin1String("0"))
            return false;
        return malformed(key, QStringLiteral("expected true or false"));
    }

    Error malformed(const QString& key, const QString& why) const
    {
        return Error{QStringLiteral("Configuration file %1: the value of %2 is malformed (%3).").arg(m_path, key, why),
                     Error::Kind::InvalidInput};
    }

private:
    QString m_path;
    QHash<QString, QString> m_values;
};

// Assigns a read value to its destination, or keeps the first error.
template <typename T> bool take(Result<T> result, T& destination, std::optional<Error>& error)
{
    // Once an error is held, later results are dropped and their destinations keep what they had.
    // The return value tells callers whether to go on to their own checks.
    if (error)
        return false;
    if (!result) {
        error = result.error();
        return false;
    }
    destination = std::move(result.value());
    return true;
}
} // namespace

QList<DatabaseServer> DatabaseSettings::servers() const
{
    QList<DatabaseServer> list;
    // Example: the host "db1, db2:3307" with port 3306 gives db1:3306 and db2:3307. Any bad port
    // or empty name, including one left by a trailing comma, empties the whole list.
    for (const QString& part : host.split(QLatin1Char(','))) {
        const QString entry = part.trimmed();
        DatabaseServer server{entry, port};
        const qsizetype colon = entry.lastIndexOf(QLatin1Char(':'));
        if (colon >= 0) {
            bool ok = false;
            server.host = entry.left(colon).trimmed();
            server.port = entry.mid(colon + 1).trimmed().toInt(&ok);
            if (!ok || server.port < 1 || server.port > 65535)
                return {};
        }
        if (server.host.isEmpty())
            return {};
        list.append(server);
    }
    return list;
}

QString resolveConfigPath(const QString& fromCommandLine)
{
    // The command line comes first, then the environment variable, then the fixed path.
    if (!fromCommandLine.isEmpty())
        return fromCommandLine;
    const QString fromEnvironment = qEnvironmentVariable("LUMORA_CONFIG");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QStringLiteral("/etc/lumora/kiosk.ini");
}

Result<KioskConfig> loadKioskConfig(const QString& path)
{
    Result<QHash<QString, QString>> values = readIni(path);
    if (!values)
        return values.error();
    const ConfigReader reader(path, std::move(values.value()));
    KioskConfig config;
    config.sourceFile = path;
    DatabaseSettings& db = config.database;
    std::optional<Error> error;

    // A socket makes the host optional; the host is still read when it is given.
    const bool viaSocket = reader.has(QStringLiteral("database/socket"));
    take(reader.databaseText(QStringLiteral("database/socket"), false), db.socket, error);
    take(reader.databaseText(QStringLiteral("database/host"), !viaSocket), db.host, error);
    // The port is read as text, so it may be encoded like the other database values; it is checked
    // as a number afterwards.
    QString portText = QStringLiteral("3306");
    take(reader.databaseText(QStringLiteral("database/port"), false, portText), portText, error);
    if (!error) {
        bool ok = false;
        db.port = portText.trimmed().toInt(&ok);
        if (!ok || db.port < 1 || db.port > 65535)
            error = reader.malformed(QStringLiteral("database/port"), QStringLiteral("expected a port number"));
    }
    // Checked only when no socket is used; an empty list means servers() rejected the host text.
    if (!error && !viaSocket && db.servers().isEmpty())
        error = reader.malformed(QStringLiteral("database/host"),
                                 QStringLiteral("expected servers as host or host:port, separated by commas"));
    QString numbering = QStringLiteral("auto");
    // take() returns false when the read failed or an earlier error is held, and the mode is then
    // left unset here.
    if (take(reader.text(QStringLiteral("database/numbering"), false, numbering), numbering, error)) {
        static const QHash<QString, NumberingMode> modes = {{QStringLiteral("auto"), NumberingMode::Auto},
                                                            {QStringLiteral("lock"), NumberingMode::NamedLock},
                                                            {QStringLiteral("row"), NumberingMode::Row}};
        // Matched regardless of case; a missing key means auto.
        if (modes.contains(numbering.trimmed().toLower()))
            db.numbering = modes.value(numbering.trimmed().toLower());
        else
            error =
                reader.malformed(QStringLiteral("database/numbering"), QStringLiteral("expected auto, lock or row"));
    }
    take(reader.databaseText(QStringLiteral("database/user"), true), db.user, error);
    take(reader.databaseText(QStringLiteral("database/password"), true), db.password, error);
    take(reader.databaseText(QStringLiteral("database/name"), true), db.name, error);
    // Timeouts are in seconds: connect from 1 to 300 with a default of 5, and read from 1 to 3600
    // with a default of 15.
    take(reader.integer(QStringLiteral("database/connect_timeout"), 5, 1, 300), db.connectTimeoutSeconds, error);
    take(reader.integer(QStringLiteral("database/read_timeout"), 15, 1, 3600), db.readTimeoutSeconds, error);

    // The fallback is the value the config already holds, so a missing key keeps that value.
    take(reader.text(QStringLiteral("kiosk/exit_password"), false, config.exitPassword), config.exitPassword, error);
    take(reader.text(QStringLiteral("kiosk/operator_alias"), false), config.operatorAlias, error);
    take(reader.boolean(QStringLiteral("kiosk/windowed"), false), config.windowed, error);
    take(reader.integer(QStringLiteral("kiosk/idle_timeout"), 60, 0, 86400), config.idleTimeoutSeconds, error);
    QString grouping;
    // A missing key passes empty text to AmountFormat::fromSetting; a nullopt from it is reported
    // as malformed.
    if (take(reader.text(QStringLiteral("kiosk/amount_grouping"), false), grouping, error)) {
        const std::optional<AmountFormat> format = AmountFormat::fromSetting(grouping);
        if (format)
            config.amountFormat = *format;
        else
            error = reader.malformed(QStringLiteral("kiosk/amount_grouping"),
                                     QStringLiteral("expected locale, \",\" or \".\""));
    }
    // Checked after reading, so an empty exit password is refused whether it was given empty or
    // left at an empty starting value.
    if (!error && config.exitPassword.isEmpty())
        error = reader.malformed(QStringLiteral("kiosk/exit_password"), QStringLiteral("must not be empty"));

    take(reader.text(QStringLiteral("printer/target"), false, config.printerTarget), config.printerTarget, error);
    take(reader.text(QStringLiteral("printer/codepage"), false, config.printerCodepage), config.printerCodepage, error);

    // The defaults are the pin lockout values that KioskConfig starts with.
    take(reader.integer(QStringLiteral("security/pin_attempts"), config.pinLockout.attempts, 1, 100),
         config.pinLockout.attempts, error);
    take(reader.integer(QStringLiteral("security/pin_lockout_minutes"), config.pinLockout.minutes, 1, 1440),
         config.pinLockout.minutes, error);
    // Only the first error is returned, and the partly filled config is dropped.
    if (error)
        return *error;
    return config;
}
