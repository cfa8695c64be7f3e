/*
 * Card and PIN queries against the savings master table. checkCardTap first finds the account by
 * card alone, so it has an account to test for lockout and to charge a wrong PIN to. Only then
 * does checkCard match card and PIN together and load the holder with today's figures. verifyPin
 * makes the same match by account for payments inside a session, returning only the spendable
 * balance.
 */
#include "core/session/CardCheck.h"

#include "core/session/PinAttempts.h"

#include <QSqlQuery>

Result<CardCheckOutcome> checkCardTap(Database& db, const PinLockoutSettings& lockout, const QString& card,
                                      const QString& pin)
{
    Result<QSqlQuery> row =
        db.query(QStringLiteral("SELECT `vovizado-dev`.GetNasabahNama(tab_nasabah) as Nama, "
                                "`vovizado-dev`.GetNasabahKelas(tab_nasabah) as Kelas, tab_rekening, tab_rfid "
                                "FROM `vovizado-dev`.data_tabungan_master WHERE tab_rfid = ?"),
                 {card});
    if (!row)
        return row.error();
    // An unknown card ends as the default NotAccepted, the same status a wrong PIN gets, with
    // nothing written.
    if (!row->next())
        return CardCheckOutcome{};
    // This holder only serves the lockout check and the wrong-PIN row; an accepted card returns
    // checkCard's fuller holder.
    Holder holder;
    holder.account = row->value(QStringLiteral("tab_rekening")).toString();
    holder.card = row->value(QStringLiteral("tab_rfid")).toString();
    holder.name = row->value(QStringLiteral("Nama")).toString();
    holder.className = row->value(QStringLiteral("Kelas")).toString();

    // Built here from the database and lockout settings the caller passed.
    PinAttempts attempts(db, lockout);
    const Result<bool> locked = attempts.lockedOut(holder.account);
    if (!locked)
        return locked.error();
    if (*locked)
        return CardCheckOutcome{CardCheckOutcome::Status::PinLockedOut, {}};
    // The card is read a second time, now with the PIN; the first read served only the lockout
    // check.
    const Result<std::optional<AcceptedCard>> accepted = checkCard(db, card, pin);
    if (!accepted)
        return accepted.error();
    if (accepted->has_value())
        return CardCheckOutcome{CardCheckOutcome::Status::Accepted, **accepted};
    // A login moves no money, so the row's amount is 0. A failed write returns its error instead
    // of NotAccepted.
    if (const Result<void> logged =
            attempts.recordWrongPin(ActivityEntry::of(holder, CardCheckOutcome::kActivityKind, 0));
        !logged)
        return logged.error();
    return CardCheckOutcome{};
}

Result<std::optional<AcceptedCard>> checkCard(Database& db, const QString& card, const QString& pin)
{
    Result<QSqlQuery> row =
        db.query(QStringLiteral("SELECT `vovizado-dev`.GetNasabahNama(tab_nasabah) as Nama, "
                                "`vovizado-dev`.GetNasabahAlamat(tab_nasabah) as Alamat, "
                                "`vovizado-dev`.GetNasabahKelas(tab_nasabah) as Kelas, "
                                "`vovizado-dev`.GetTabSaldoAktif(tab_rekening, CURDATE()) as SaldoAktif, "
                                "`vovizado-dev`.GetTabJajanLimit(tab_rekening, CURDATE()) as LimitJajan, "
                                "`vovizado-dev`.GetJajanKuotaSisa(tab_rekening) as KuotaSisa, "
                                "`vovizado-dev`.GetTabTransferLimit(tab_rekening, CURDATE()) as LimitTransfer, "
                                "tab_rekening, tab_saldo_efektif, tab_nasabah, tab_rfid "
                                "FROM `vovizado-dev`.data_tabungan_master "
                                "WHERE tab_rfid = ? AND tab_pin = ? AND tab_pin <> '#*#*#*'"),
                 {card, pin});
    if (!row)
        return row.error();
    // No row covers both an unknown card and a wrong PIN, so callers cannot tell them apart.
    if (!row->next())
        return std::optional<AcceptedCard>();
    AcceptedCard accepted;
    accepted.holder.customerNumber = row->value(QStringLiteral("tab_nasabah")).toString();
    accepted.holder.card = row->value(QStringLiteral("tab_rfid")).toString();
    accepted.holder.account = row->value(QStringLiteral("tab_rekening")).toString();
    accepted.holder.name = row->value(QStringLiteral("Nama")).toString();
    accepted.holder.address = row->value(QStringLiteral("Alamat")).toString();
    accepted.holder.className = row->value(QStringLiteral("Kelas")).toString();
    accepted.balance = moneyFromDatabase(row->value(QStringLiteral("tab_saldo_efektif")));
    accepted.spendingQuota = moneyFromDatabase(row->value(QStringLiteral("KuotaSisa")));
    accepted.transferLimit = moneyFromDatabase(row->value(QStringLiteral("LimitTransfer")));
    return std::optional<AcceptedCard>(accepted);
}

// The match is keyed by account rather than card, and the balance is the one the server computes
// for its own current date.
Result<std::optional<Money>> verifyPin(Database& db, const QString& account, const QString& pin)
{
    Result<QSqlQuery> row = db.query(
        QStringLiteral("SELECT tab_rfid, `vovizado-dev`.GetTabSaldoAktif(tab_rekening, CURDATE()) as SaldoAktif "
                       "FROM `vovizado-dev`.data_tabungan_master "
                       "WHERE tab_rekening = ? AND tab_pin = ? AND tab_pin <> '#*#*#*'"),
        {account, pin});
    if (!row)
        return row.error();
    // Empty for a wrong PIN or for an account with no row.
    if (!row->next())
        return std::optional<Money>();
    return std::optional<Money>(moneyFromDatabase(row->value(QStringLiteral("SaldoAktif"))));
}
