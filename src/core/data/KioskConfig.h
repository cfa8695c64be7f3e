#pragma once

#include "core/data/Amount.h"
#include "core/data/Result.h"

#include <QString>
#include <QStringList>

// Where and how to reach the school's database server.
// One database server of the kiosk's list.
struct DatabaseServer
{
    QString host;
    int port = 3306;
    friend bool operator==(const DatabaseServer&, const DatabaseServer&) = default;
};

// How transaction, order and session numbers are serialised across kiosks:
// a named server lock (GET_LOCK), or a row of the numbering table written in
// the transaction that takes the number, which a Galera cluster certifies
// across its nodes. Auto takes the row on a cluster and the lock elsewhere.
enum class NumberingMode
{
    Auto,
    NamedLock,
    Row,
};

struct DatabaseSettings
{
    // One server, or several separated by commas ("db1,db2:3307"); a server
    // without its own port uses `port`.
    QString host;
    int port = 3306;
    QString socket; // a Unix socket, used instead of host and port when set
    QString user;
    QString password;
    QString name; // the kiosk's default database
    int connectTimeoutSeconds = 5;
    int readTimeoutSeconds = 15;
    NumberingMode numbering = NumberingMode::Auto;

    // The servers of `host` in their order; empty when one is malformed.
    QList<DatabaseServer> servers() const;
};

// When wrong PINs shut an account's PIN checks for a while, counted from the
// activity rows of every kiosk.
struct PinLockoutSettings
{
    int attempts = 5; // wrong PINs within the window that lock the account
    int minutes = 15; // the window, by the database server's clock
};

struct KioskConfig
{
    QString sourceFile;
    DatabaseSettings database;
    QString exitPassword = QStringLiteral("4827");
    QString operatorAlias; // empty: the kiosk has no operator alias of its own
    bool windowed = false;
    int idleTimeoutSeconds = 60; // 0: sessions never end by themselves
    AmountFormat amountFormat = AmountFormat::fromSystemLocale();
    QString printerTarget = QStringLiteral("cups");
    QString printerCodepage = QStringLiteral("ISO-8859-1");
    PinLockoutSettings pinLockout;
};

// Which configuration file to use: the one given on the command line (when not
// empty), else $LUMORA_CONFIG, else /etc/lumora/kiosk.ini.
QString resolveConfigPath(const QString& fromCommandLine);

// Reads the kiosk's INI file. Database values may be written plain or, behind
// the prefix "b64x3:", as the Base64 of the Base64 of the Base64 of the value.
// A missing file, a missing required key or a malformed value is an error that
// names the file and the key.
Result<KioskConfig> loadKioskConfig(const QString& path);
