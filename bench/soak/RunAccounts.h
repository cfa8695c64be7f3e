#pragma once

#include "core/data/Amount.h"
#include "core/data/Database.h"
#include "core/data/KioskConfig.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

// The card holder a kiosk serves for the whole run.
struct RunHolder
{
    QString account; // twelve characters, as a transfer's destination must have
    QString card;    // ten characters, as the reader types
    QString pin;
    QString name;
};

// The accounts the harness adds for one run, and the removal of everything the
// run wrote. Every run account starts with the run's prefix ("SOAK" and the
// run's number), so the checks and the removal find the run's rows by account
// and never touch the demo's or the back office's.
class RunAccounts
{
public:
    // Adds one holder per kiosk, each with a card, a PIN, an opening deposit of
    // `openingBalance` and limits no run can reach. Remembers the operator
    // record the kiosks' login rows stamp, to give it back afterwards.
    static RunAccounts create(Database& admin, const KioskConfig& config, int holders, Money openingBalance);

    const QString& prefix() const { return m_prefix; }
    // The prefix as a LIKE pattern.
    QString pattern() const { return m_prefix + QLatin1Char('%'); }
    bool isRunAccount(const QString& account) const { return account.startsWith(m_prefix); }
    const std::vector<RunHolder>& holders() const { return m_holders; }
    Money openingBalance() const { return m_openingBalance; }
    Money openingTotal() const { return m_openingBalance * Money(m_holders.size()); }
    // trans_id of an account's opening deposit (kode '01').
    static QString depositNumber(const QString& account) { return QStringLiteral("DEP") + account; }

    // Removes the run's accounts and every row written for them: ledger,
    // journals, activity, orders and the login rows of the run's days; gives the
    // operator record back its session stamp, and has the server recompute the
    // stored balance of every account outside the run that the run paid.
    void remove(Database& admin, const std::vector<QDate>& runDays) const;

private:
    QString m_prefix;
    std::vector<RunHolder> m_holders;
    Money m_openingBalance = 0;
    QString m_operatorAlias;
    QVariant m_savedSession;
    QVariant m_savedLastLogin;
};

// The days the run numbers its rows on.
namespace RunDays {

// The first day a run may use. MariaDB's session timestamp ends in January 2038.
QDate earliest();

// The highest counter of each daily numbering on a day, 0 where none is used.
struct Use
{
    int transactions = 0;
    int orders = 0;
    int sessions = 0;
};
// nullopt when the server does not answer (it may be restarting).
std::optional<Use> use(Database& admin, const QDate& day);

// True when the day should be left before its numbers run out under the
// postings still in flight.
bool nearlyFull(const Use& use);

// The first day from `from` on that holds no number of any kind.
QDate firstUnused(Database& admin, const QDate& from);

} // namespace RunDays
