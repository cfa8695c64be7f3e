/*
 * Checks, after a soak run, that the ledger and the tables written beside it agree with each other
 * and with what each kiosk was told. load() reads the run accounts' ledger rows, journal, shop
 * journal, activity log, shop orders and balances once through the administrator connection, and
 * each check then opens a Check and fills its examined count and violation texts. A few checks
 * also query the server for all writers' rows on the run's days. Two members carry results between
 * checks: m_claimedDebits marks the ledger debits already explained, and m_unknownPosted ties
 * OutcomeUnknown attempts to the debits the ledger holds for them.
 */
#include "LedgerChecks.h"

#include "AdminSql.h"
#include "core/data/DailyCounter.h"
#include "core/data/Database.h"
#include "core/posting/PostingTexts.h"
#include "core/posting/TransactionNumbering.h"
#include "core/services/shop/OrderNumbering.h"
#include "core/session/LoginLog.h"

#include <QSqlQuery>
#include <algorithm>
#include <limits>

using AdminSql::must;

namespace {

// Ledger codes as the checks read them: 14 is a debit, 15 its credit, and 01 rows are skipped by
// the number and stray checks and left out of the movement sums.
const QString kDebit = QStringLiteral("14");
const QString kCredit = QStringLiteral("15");
const QString kDeposit = QStringLiteral("01");

// Any other status is left out of every balance and movement sum in this file.
bool counts(int status)
{
    // Posted (0) and confirmed (1) rows make the balance, as the back office's routines count them.
    return status == 0 || status == 1;
}

QString money(Money amount)
{
    // Amounts in violation texts are formatted by AmountFormat with a comma passed as its
    // character.
    return AmountFormat(QLatin1Char(',')).format(amount);
}

// The keys in order, so that violations print in the order of their numbers.
QStringList sortedKeys(const QHash<QString, int>& counts)
{
    // QHash iterates in no fixed order, so the keys are sorted; they compare as strings, which
    // puts numbers of equal length in numeric order.
    QStringList keys = counts.keys();
    keys.sort();
    return keys;
}

} // namespace

// Only references are kept: the administrator connection, the run accounts, the run days and the
// attempts must all outlive run().
LedgerChecks::LedgerChecks(Database& admin, const RunAccounts& run, const std::vector<QDate>& runDays,
                           const std::vector<Attempt>& attempts)
    : m_admin(admin), m_run(run), m_runDays(runDays), m_attempts(attempts)
{}

int LedgerChecks::violationCount() const
{
    // A run with no violations in any check gives 0.
    int total = 0;
    for (const Check& c : m_checks)
        total += int(c.violations.size());
    return total;
}

LedgerChecks::Check& LedgerChecks::check(const QString& name)
{
    // Each check method opens its Check here and fills it through the returned reference before it
    // opens the next one.
    m_checks.push_back(Check{name, 0, {}});
    return m_checks.back();
}

void LedgerChecks::run()
{
    // load() comes first because every check reads its rows. checkToldPosted() must run before
    // checkToldNotPosted(), which skips the debits it claimed, and checkToldNotPosted() before
    // checkMovementPerAccount(), which counts the OutcomeUnknowns it matched to debits.
    load();
    checkNumbersUnique();
    checkPostingsWhole();
    checkNothingStray();
    checkOrders();
    checkToldPosted();
    checkToldNotPosted();
    checkMoneyConserved();
    checkMovementPerAccount();
    checkStoredBalances();
    checkLoginRecords();
}

void LedgerChecks::load()
{
    // Every query below selects by this one LIKE pattern, so only the run's accounts are read,
    // except the credits they paid to accounts outside the run.
    const QString like = m_run.pattern();
    // The run's ledger rows: everything on its accounts, and what they paid to accounts outside the run.
    QSqlQuery ledger = must(m_admin,
                            QStringLiteral("SELECT trans_no, trans_id, trans_kode, trans_rekening, trans_ob_rekening, "
                                           "trans_kuitansi, trans_jumlah_masuk, trans_jumlah_keluar, trans_status "
                                           "FROM `vovizado-dev`.data_tabungan_trans WHERE trans_rekening LIKE ? "
                                           "OR (trans_kode = '15' AND trans_ob_rekening LIKE ?) ORDER BY trans_no"),
                            {like, like});
    // Rows come in trans_no order, so the index of a row in m_ledger grows with its trans_no;
    // checkToldNotPosted relies on trans_no to order a payer's debits.
    while (ledger.next()) {
        LedgerRow row;
        row.no = ledger.value(0).toLongLong();
        row.number = ledger.value(1).toString();
        row.code = ledger.value(2).toString();
        row.account = ledger.value(3).toString();
        row.counterpart = ledger.value(4).toString();
        row.receipt = ledger.value(5).toString();
        row.in = moneyFromDatabase(ledger.value(6));
        row.out = moneyFromDatabase(ledger.value(7));
        row.status = ledger.value(8).toInt();
        // Taken before push_back, the index is the row's position in m_ledger; one number may map
        // to several indices, and rowsNumbered() finds them all.
        m_ledgerByNumber.insert(row.number, int(m_ledger.size()));
        m_ledger.push_back(row);
    }

    // Journal rows carry no order number, so the order field of each JournalRow is left empty.
    QSqlQuery journal =
        must(m_admin,
             QStringLiteral("SELECT trans_id, trans_rekening, trans_jumlah FROM `lumora`.data_transaksi "
                            "WHERE trans_rekening LIKE ?"),
             {like});
    while (journal.next())
        m_journal.push_back(
            {journal.value(0).toString(), journal.value(1).toString(), QString(), moneyFromDatabase(journal.value(2))});

    QSqlQuery shopJournal = must(m_admin,
                                 QStringLiteral("SELECT trans_id, trans_rekening, trans_order, trans_jumlah "
                                                "FROM `aio-pelnu`.data_transaksi WHERE trans_rekening LIKE ?"),
                                 {like});
    while (shopJournal.next())
        m_shopJournal.push_back({shopJournal.value(0).toString(), shopJournal.value(1).toString(),
                                 shopJournal.value(2).toString(), moneyFromDatabase(shopJournal.value(3))});

    // Only activity rows with a transaction number are read; the two checks that use them match
    // them to debits by that number.
    QSqlQuery activity = must(m_admin,
                              QStringLiteral("SELECT log_transid, log_rekening, log_keterangan, log_nominal "
                                             "FROM `lumora`.log_transaksi "
                                             "WHERE log_rekening LIKE ? AND log_transid IS NOT NULL"),
                              {like});
    while (activity.next())
        m_activity.push_back({activity.value(0).toString(), activity.value(1).toString(), activity.value(2).toString(),
                              moneyFromDatabase(activity.value(3))});

    // The LEFT JOIN keeps orders without lines: COALESCE makes their line total 0 and COUNT gives
    // 0 lines, which checkOrders reports.
    QSqlQuery orders =
        must(m_admin,
             QStringLiteral("SELECT o.order_kode, o.order_rekening, o.order_harga, "
                            "COALESCE(SUM(l.list_jumlah), 0), COUNT(l.list_id) "
                            "FROM `aio-pelnu`.data_barang_order o "
                            "LEFT JOIN `aio-pelnu`.data_barang_order_list l ON l.list_order = o.order_kode "
                            "WHERE o.order_rekening LIKE ? "
                            "GROUP BY o.order_kode, o.order_rekening, o.order_harga"),
             {like});
    while (orders.next())
        m_orders.push_back({orders.value(0).toString(), orders.value(1).toString(), moneyFromDatabase(orders.value(2)),
                            moneyFromDatabase(orders.value(3)), orders.value(4).toInt()});

    // The active balance is asked for as of the latest run day; m_runDays must hold at least one
    // day, because the result of max_element is dereferenced.
    const QDate lastDay = *std::max_element(m_runDays.begin(), m_runDays.end());
    QSqlQuery balances = must(m_admin,
                              QStringLiteral("SELECT tab_rekening, tab_saldo_efektif, "
                                             "`vovizado-dev`.GetTabSaldoAktif(tab_rekening, ?) "
                                             "FROM `vovizado-dev`.data_tabungan_master WHERE tab_rekening LIKE ?"),
                              {lastDay, like});
    // Keyed by account: stored is tab_saldo_efektif, spendable the value GetTabSaldoAktif returns
    // for the last run day.
    while (balances.next())
        m_balances[balances.value(0).toString()] =
            Balance{moneyFromDatabase(balances.value(1)), moneyFromDatabase(balances.value(2))};
}

// Gives the indices of the rows with this number and this ledger code, lowest index (earliest
// trans_no) first; a number no row has gives an empty vector.
std::vector<int> LedgerChecks::rowsNumbered(const QString& number, const QString& code) const
{
    std::vector<int> found;
    // Walking on from find() while the key still matches visits every index inserted under the
    // number, in the hash's order, which the sort below replaces.
    for (auto it = m_ledgerByNumber.find(number); it != m_ledgerByNumber.end() && it.key() == number; ++it) {
        if (m_ledger[size_t(it.value())].code == code)
            found.push_back(it.value());
    }
    std::sort(found.begin(), found.end());
    return found;
}

QString LedgerChecks::describe(const LedgerRow& row) const
{
    QString text = QStringLiteral("%1 kode %2 on %3 (other side %4), in %5, out %6")
                       .arg(row.number, row.code, row.account, row.counterpart, money(row.in), money(row.out));
    // Only shop rows carry a receipt, so only they get the order appended.
    if (!row.receipt.isEmpty())
        text += QStringLiteral(", order %1").arg(row.receipt);
    return text;
}

QString LedgerChecks::describe(const Attempt& attempt)
{
    // Kiosks print counting from 1 and the start in seconds with three decimals: kiosk 0, sequence
    // 4, started at 12345 ms prints as kiosk 1 #4 at 12.345 s.
    QString text = QStringLiteral("kiosk %1 #%2 %3")
                       .arg(attempt.kiosk + 1)
                       .arg(attempt.sequence)
                       .arg(operationName(attempt.operation));
    if (movesMoney(attempt.operation))
        text += QStringLiteral(" of %1 from %2 to %3").arg(money(attempt.amount), attempt.payer, attempt.receiver);
    text += QStringLiteral(" at %1 s, told %2").arg(attempt.startedMs / 1000.0, 0, 'f', 3).arg(attempt.outcomeName());
    if (!attempt.firstNumber.isEmpty())
        text += QLatin1Char(' ') + attempt.firstNumber;
    if (!attempt.orderNumber.isEmpty())
        text += QStringLiteral(" order ") + attempt.orderNumber;
    if (attempt.reconnectedInside)
        text += QStringLiteral(" (the service reconnected)");
    return text;
}

void LedgerChecks::checkNumbersUnique()
{
    Check& numbers = check(QStringLiteral("no transaction number is used twice"));
    QHash<QString, int> uses;
    for (const LedgerRow& row : m_ledger) {
        // A debit and its credit carry different numbers (the credit takes the following one), so
        // every non-deposit row's number should be counted once.
        if (row.code != kDeposit)
            ++uses[row.number];
    }
    // examined counts distinct numbers, not rows.
    numbers.examined = int(uses.size());
    for (const QString& number : sortedKeys(uses)) {
        if (uses.value(number) > 1)
            numbers.violations
                << QStringLiteral("%1 is on %2 of the run's ledger rows").arg(number).arg(uses.value(number));
    }
    // Anyone's rows on the run's days: another writer must not have drawn the same numbers either.
    for (const QDate& day : m_runDays) {
        // This query is not limited to the run's accounts: it finds every number used twice among
        // all rows whose number starts with the day's prefix.
        QSqlQuery twice = must(m_admin,
                               QStringLiteral("SELECT trans_id, COUNT(*) FROM `vovizado-dev`.data_tabungan_trans "
                                              "WHERE trans_id LIKE ? GROUP BY trans_id HAVING COUNT(*) > 1"),
                               {TransactionNumbering::dayPrefix(day) + QLatin1Char('%')});
        while (twice.next()) {
            // A number already counted twice or more among the run's rows was reported above and
            // is skipped; a clash with another writer's row, where the run holds it once or not at
            // all, is reported here.
            if (!uses.contains(twice.value(0).toString()) || uses.value(twice.value(0).toString()) < 2)
                numbers.violations << QStringLiteral("%1 is on %2 ledger rows of the run's day %3")
                                          .arg(twice.value(0).toString(), twice.value(1).toString(),
                                               day.toString(Qt::ISODate));
        }
    }

    Check& orders = check(QStringLiteral("no order number is used twice"));
    QHash<QString, int> debits, credits, shopRows;
    for (const LedgerRow& row : m_ledger) {
        // Only rows with an order number count; each order should have one debit and one credit,
        // so any count above 1 is a violation.
        if (row.receipt.isEmpty())
            continue;
        if (row.code == kDebit)
            ++debits[row.receipt];
        else if (row.code == kCredit)
            ++credits[row.receipt];
    }
    for (const JournalRow& row : m_shopJournal)
        ++shopRows[row.order];
    // examined counts the distinct orders on debit rows.
    orders.examined = int(debits.size());
    auto reportTwice = [&orders](const QHash<QString, int>& seen, const QString& where) {
        for (const QString& order : sortedKeys(seen)) {
            if (seen.value(order) > 1)
                orders.violations
                    << QStringLiteral("order %1 is on %2 %3").arg(order).arg(seen.value(order)).arg(where);
        }
    };
    reportTwice(debits, QStringLiteral("debit rows"));
    reportTwice(credits, QStringLiteral("credit rows"));
    reportTwice(shopRows, QStringLiteral("shop journal rows"));
}

void LedgerChecks::checkPostingsWhole()
{
    Check& whole = check(QStringLiteral("every debit has its credit, journal row and success activity row "
                                        "(and a shop debit its shop journal row)"));
    // Number to index, allowing several rows per number, so values() of a duplicated number has
    // more than one entry and is reported.
    QMultiHash<QString, int> journalByNumber, activityByNumber, shopByNumber;
    for (size_t i = 0; i < m_journal.size(); ++i)
        journalByNumber.insert(m_journal[i].number, int(i));
    for (size_t i = 0; i < m_activity.size(); ++i)
        activityByNumber.insert(m_activity[i].number, int(i));
    for (size_t i = 0; i < m_shopJournal.size(); ++i)
        shopByNumber.insert(m_shopJournal[i].number, int(i));
    const QString success = PostingTexts::successRemark();

    for (const LedgerRow& debit : m_ledger) {
        // Debits are taken only on accounts isRunAccount() accepts, on top of the LIKE pattern
        // that loaded them.
        if (debit.code != kDebit || !m_run.isRunAccount(debit.account))
            continue;
        ++whole.examined;
        const QString what = describe(debit);
        // The credit is looked for under the number TransactionNumbering::following() gives for
        // the debit's number; when it returns an error, no credit is searched and the debit is
        // reported with 0 credit rows.
        const Result<QString> second = TransactionNumbering::following(debit.number);
        const std::vector<int> credits = second ? rowsNumbered(*second, kCredit) : std::vector<int>();
        if (credits.size() != 1) {
            whole.violations << QStringLiteral("debit %1 has %2 credit rows numbered %3")
                                    .arg(what)
                                    .arg(credits.size())
                                    .arg(second ? *second : QStringLiteral("(no following number)"));
        } else {
            const LedgerRow& credit = m_ledger[size_t(credits.front())];
            // A credit crosses its debit when the two accounts swap sides, the credit takes in
            // exactly what the debit paid out, pays out nothing, and both carry the same order
            // number (empty outside the shop).
            if (credit.account != debit.counterpart || credit.counterpart != debit.account || credit.in != debit.out ||
                credit.out != 0 || credit.receipt != debit.receipt)
                whole.violations << QStringLiteral("debit %1 does not cross its credit %2").arg(what, describe(credit));
        }

        // The journal row shares the debit's number and must name the payer and the amount paid
        // out.
        const QList<int> journal = journalByNumber.values(debit.number);
        if (journal.size() != 1)
            whole.violations << QStringLiteral("debit %1 has %2 journal rows").arg(what).arg(journal.size());
        else if (const JournalRow& row = m_journal[size_t(journal.front())];
                 row.account != debit.account || row.amount != debit.out)
            whole.violations
                << QStringLiteral("debit %1 has a journal row of %2 for %3").arg(what, row.account, money(row.amount));

        // The activity row must also carry the success remark from PostingTexts, so a failure
        // remark under a posted number is a violation.
        const QList<int> activity = activityByNumber.values(debit.number);
        if (activity.size() != 1)
            whole.violations
                << QStringLiteral("debit %1 has %2 activity rows with its number").arg(what).arg(activity.size());
        else if (const ActivityRow& row = m_activity[size_t(activity.front())];
                 row.account != debit.account || row.remark != success || row.amount != debit.out)
            whole.violations << QStringLiteral("debit %1 has the activity row '%2' of %3 for %4")
                                    .arg(what, row.remark, row.account, money(row.amount));

        // Only shop debits, the ones with an order number, need a shop journal row, and it must
        // name the same order, amount and account.
        if (!debit.receipt.isEmpty()) {
            const QList<int> shop = shopByNumber.values(debit.number);
            if (shop.size() != 1)
                whole.violations << QStringLiteral("shop debit %1 has %2 shop journal rows").arg(what).arg(shop.size());
            else if (const JournalRow& row = m_shopJournal[size_t(shop.front())];
                     row.order != debit.receipt || row.amount != debit.out || row.account != debit.account)
                whole.violations << QStringLiteral("shop debit %1 has a shop journal row of order %2 for %3")
                                        .arg(what, row.order, money(row.amount));
        }
    }
}

void LedgerChecks::checkNothingStray()
{
    Check& stray = check(QStringLiteral("no credit, journal row, shop journal row or activity row with a number "
                                        "lacks its debit"));
    // True when a debit with this number sits on this account; an empty number matches no debit.
    auto debitOf = [this](const QString& number, const QString& account) {
        for (int i : rowsNumbered(number, kDebit)) {
            if (m_ledger[size_t(i)].account == account)
                return true;
        }
        return false;
    };
    // Takes the last four characters as the daily counter and steps it back by one, so a credit
    // with counter 5 looks for its debit at counter 4 under the same prefix; a counter below 2, or
    // a suffix DailyCounter does not accept, gives an empty number.
    auto numberBefore = [](const QString& number) -> QString {
        const int counter = number.right(4).toInt();
        if (counter < 2 || !DailyCounter::isCounter(number.right(4)))
            return QString();
        return DailyCounter::format(number.left(number.size() - 4), counter - 1);
    };
    for (const LedgerRow& row : m_ledger) {
        if (row.code == kDeposit)
            continue;
        ++stray.examined;
        if (row.code == kCredit) {
            // A credit's debit is the row numbered just before it, on the account the credit names
            // as its other side.
            if (!debitOf(numberBefore(row.number), row.counterpart))
                stray.violations << QStringLiteral("credit %1 has no debit before it").arg(describe(row));
        } else if (row.code != kDebit) {
            stray.violations << QStringLiteral("ledger row %1 is of a kind no kiosk writes").arg(describe(row));
        }
    }
    // Each journal, shop journal and activity row needs a debit of its own number on its own
    // account.
    for (const JournalRow& row : m_journal) {
        ++stray.examined;
        if (!debitOf(row.number, row.account))
            stray.violations << QStringLiteral("journal row %1 of %2 for %3 has no debit")
                                    .arg(row.number, row.account, money(row.amount));
    }
    for (const JournalRow& row : m_shopJournal) {
        ++stray.examined;
        if (!debitOf(row.number, row.account))
            stray.violations << QStringLiteral("shop journal row %1 (order %2) of %3 has no debit")
                                    .arg(row.number, row.order, row.account);
    }
    for (const ActivityRow& row : m_activity) {
        ++stray.examined;
        if (!debitOf(row.number, row.account))
            stray.violations << QStringLiteral("activity row '%1' with number %2 of %3 has no debit")
                                    .arg(row.remark, row.number, row.account);
    }
}

void LedgerChecks::checkOrders()
{
    Check& orders = check(QStringLiteral("every shop order has exactly its debit and lines adding up to it, "
                                         "and every shop debit its order"));
    // Only debits with an order number, keyed by that number; an order paid twice has two values.
    QMultiHash<QString, int> debitsByOrder;
    for (size_t i = 0; i < m_ledger.size(); ++i) {
        if (m_ledger[i].code == kDebit && !m_ledger[i].receipt.isEmpty())
            debitsByOrder.insert(m_ledger[i].receipt, int(i));
    }
    QSet<QString> headers;
    for (const OrderRow& order : m_orders) {
        ++orders.examined;
        headers.insert(order.code);
        const QList<int> debits = debitsByOrder.values(order.code);
        // An order needs exactly one debit, and that debit must be on the order's account and pay
        // out its price.
        if (debits.size() != 1) {
            orders.violations << QStringLiteral("order %1 of %2 for %3 has %4 debit rows")
                                     .arg(order.code, order.account, money(order.price))
                                     .arg(debits.size());
        } else if (const LedgerRow& debit = m_ledger[size_t(debits.front())];
                   debit.account != order.account || debit.out != order.price) {
            orders.violations << QStringLiteral("order %1 of %2 for %3 is paid by %4")
                                     .arg(order.code, order.account, money(order.price), describe(debit));
        }
        // An order without lines, or with lines that do not add up to its price, is a violation: a
        // price of 10 with lines of 4 and 5 is reported as 2 lines adding up to 9.
        if (order.lines == 0 || order.linesTotal != order.price)
            orders.violations << QStringLiteral("order %1 for %2 has %3 lines adding up to %4")
                                     .arg(order.code, money(order.price))
                                     .arg(order.lines)
                                     .arg(money(order.linesTotal));
    }
    // The other direction: a shop debit whose order header was not loaded; since headers are read
    // by the run-account pattern, this also catches a debit naming an order of an account outside
    // the run. Each such debit gives its own line.
    for (auto it = debitsByOrder.cbegin(); it != debitsByOrder.cend(); ++it) {
        if (!headers.contains(it.key()))
            orders.violations << QStringLiteral("debit %1 names an order that does not exist")
                                     .arg(describe(m_ledger[size_t(it.value())]));
    }
    // Order lines are searched among everyone's orders with the day's order prefix, for lines
    // whose header is missing.
    for (const QDate& day : m_runDays) {
        QSqlQuery orphans =
            must(m_admin,
                 QStringLiteral("SELECT l.list_order, COUNT(*) FROM `aio-pelnu`.data_barang_order_list l "
                                "WHERE l.list_order LIKE ? AND NOT EXISTS (SELECT 1 FROM "
                                "`aio-pelnu`.data_barang_order o WHERE o.order_kode = l.list_order) "
                                "GROUP BY l.list_order"),
                 {OrderNumbering::dayPrefix(day) + QLatin1Char('%')});
        while (orphans.next())
            orders.violations << QStringLiteral("%1 order lines name order %2, which does not exist")
                                     .arg(orphans.value(1).toString(), orphans.value(0).toString());
    }
}

void LedgerChecks::checkToldPosted()
{
    Check& told = check(QStringLiteral("every posting a kiosk was told of is in the ledger as it was told"));
    for (const Attempt& attempt : m_attempts) {
        // Only money-moving attempts told Posted; login records are checked in
        // checkLoginRecords().
        if (!movesMoney(attempt.operation) || attempt.verdict != Verdict::Posted)
            continue;
        ++told.examined;
        if (attempt.firstNumber.isEmpty()) {
            told.violations << QStringLiteral("%1, but without a transaction number").arg(describe(attempt));
            continue;
        }
        // Among debits with the told number on the payer, the one with the highest index is kept,
        // since the sorted indices overwrite found in order.
        int found = -1;
        for (int i : rowsNumbered(attempt.firstNumber, kDebit)) {
            if (m_ledger[size_t(i)].account == attempt.payer)
                found = i;
        }
        if (found < 0) {
            told.violations << QStringLiteral("%1, but the ledger has no such debit").arg(describe(attempt));
            continue;
        }
        const LedgerRow& debit = m_ledger[size_t(found)];
        // The debit must match the attempt's receiver, amount and order number; an attempt outside
        // the shop has no order number and so needs a debit without one.
        if (debit.counterpart != attempt.receiver || debit.out != attempt.amount ||
            debit.receipt != attempt.orderNumber)
            told.violations << QStringLiteral("%1, but the ledger has %2").arg(describe(attempt), describe(debit));
        // A debit already claimed by an earlier attempt is reported for the second one; the set is
        // also what checkToldNotPosted() uses to skip explained debits.
        if (m_claimedDebits.contains(found))
            told.violations
                << QStringLiteral("%1, and another kiosk was told of the same debit").arg(describe(attempt));
        m_claimedDebits.insert(found);
    }
}

void LedgerChecks::checkToldNotPosted()
{
    Check& told = check(QStringLiteral("nothing a kiosk was told was not posted is in the ledger "
                                       "(OutcomeUnknown resolved by the ledger)"));
    // A kiosk serves one holder and runs one operation at a time, so the debits
    // of its holder follow its operations in order: a debit nobody was told of
    // lies between the debits of two operations told "posted", and only an
    // operation in between can have written it.
    std::map<QString, std::vector<const Attempt*>> byPayer;
    // For each payer, the trans_no of each debit a posted attempt owns, with that attempt's
    // sequence.
    std::map<QString, std::vector<std::pair<qint64, int>>> postedByPayer; // (trans_no, sequence)
    for (const Attempt& attempt : m_attempts) {
        if (!movesMoney(attempt.operation))
            continue;
        byPayer[attempt.payer].push_back(&attempt);
        // examined counts the money-moving attempts not told Posted: refused or failed ones,
        // OutcomeUnknown among them.
        if (attempt.verdict != Verdict::Posted) {
            ++told.examined;
            continue;
        }
        // A posted attempt's debit with its number on its payer marks where that attempt lies in
        // the payer's ledger order.
        for (int i : rowsNumbered(attempt.firstNumber, kDebit)) {
            if (m_ledger[size_t(i)].account == attempt.payer)
                postedByPayer[attempt.payer].push_back({m_ledger[size_t(i)].no, attempt.sequence});
        }
    }

    for (size_t i = 0; i < m_ledger.size(); ++i) {
        const LedgerRow& debit = m_ledger[i];
        // Only run-account debits no posted attempt claimed and no unknown matched earlier in this
        // loop are left to explain.
        if (debit.code != kDebit || !m_run.isRunAccount(debit.account) || m_claimedDebits.contains(int(i)))
            continue;
        // after becomes the highest sequence of a posted debit earlier in the ledger, before the
        // lowest of one later. With posted #3 at trans_no 100 and #7 at 120, a debit at 110 gets
        // after 3 and before 7, so only #4 to #6 qualify; with no posted debit before it, every
        // sequence above 0 does.
        int after = 0;
        int before = std::numeric_limits<int>::max();
        for (const auto& [no, sequence] : postedByPayer[debit.account]) {
            if (no < debit.no)
                after = std::max(after, sequence);
            else if (no > debit.no)
                before = std::min(before, sequence);
        }
        QStringList candidates;
        const Attempt* unknown = nullptr;
        for (const Attempt* attempt : byPayer[debit.account]) {
            // A candidate was not told Posted and would have paid this debit's receiver this
            // debit's amount.
            if (attempt->sequence <= after || attempt->sequence >= before || attempt->verdict == Verdict::Posted ||
                attempt->receiver != debit.counterpart || attempt->amount != debit.out)
                continue;
            // The first OutcomeUnknown candidate not yet matched to a debit takes this one;
            // refused or otherwise failed candidates only go into the message.
            if (attempt->unknown() && !m_unknownPosted.contains(attempt) && !unknown)
                unknown = attempt;
            candidates << describe(*attempt);
        }
        if (unknown) {
            // The matched unknown claims the debit, so it is not a violation and is counted as
            // posted by checkMovementPerAccount().
            m_unknownPosted.insert(unknown, int(i));
            m_claimedDebits.insert(int(i));
            continue;
        }
        // With no candidate at all the debit fits no operation of its holder; with only refused or
        // failed candidates the kiosk was told otherwise, and they are listed.
        told.violations << (candidates.isEmpty()
                                ? QStringLiteral("debit %1 is in the ledger, but no operation of its kiosk between "
                                                 "the postings before and after it paid that")
                                      .arg(describe(debit))
                                : QStringLiteral("debit %1 is in the ledger, but its kiosk was told otherwise: %2")
                                      .arg(describe(debit), candidates.join(QStringLiteral("; "))));
    }

    // Every money-moving OutcomeUnknown gets a line saying whether the ledger resolved it, and if
    // so under which number.
    for (const Attempt& attempt : m_attempts) {
        if (!attempt.unknown() || !movesMoney(attempt.operation))
            continue;
        const auto posted = m_unknownPosted.constFind(&attempt);
        m_unknownOutcomes
            << (posted != m_unknownPosted.cend()
                    ? QStringLiteral("%1: the ledger holds it, posted as %2")
                          .arg(describe(attempt), m_ledger[size_t(posted.value())].number)
                    : QStringLiteral("%1: the ledger does not hold it, not posted").arg(describe(attempt)));
    }
}

void LedgerChecks::checkMoneyConserved()
{
    Check& conserved = check(QStringLiteral("money is conserved: the run accounts' spendable balances and what they "
                                            "paid to accounts outside the run add up to the opening deposits"));
    // Sums the spendable balances of the run's holders; a holder whose account was not loaded is a
    // violation and adds nothing.
    Money spendable = 0;
    for (const RunHolder& holder : m_run.holders()) {
        ++conserved.examined;
        const auto balance = m_balances.find(holder.account);
        if (balance == m_balances.end())
            conserved.violations << QStringLiteral("run account %1 is gone").arg(holder.account);
        else
            spendable += balance->second.spendable;
    }
    Money paidOut = 0;
    // Counting credits on accounts outside the run are money that left the run. With deposits of
    // 1000, spendable 940 and 60 paid out add up; spendable 950 would be reported as 10 created.
    for (const LedgerRow& row : m_ledger) {
        if (row.code == kCredit && counts(row.status) && !m_run.isRunAccount(row.account))
            paidOut += row.in;
    }
    if (spendable + paidOut != m_run.openingTotal())
        conserved.violations << QStringLiteral("spendable %1 + paid out %2 = %3, but the deposits were %4 (%5 %6)")
                                    .arg(money(spendable), money(paidOut), money(spendable + paidOut),
                                         money(m_run.openingTotal()),
                                         spendable + paidOut > m_run.openingTotal() ? QStringLiteral("created")
                                                                                    : QStringLiteral("lost"),
                                         money(qAbs(spendable + paidOut - m_run.openingTotal())));
}

void LedgerChecks::checkMovementPerAccount()
{
    Check& movement = check(QStringLiteral("each account moved by exactly what its kiosks were told was posted "
                                           "(and the OutcomeUnknowns the ledger holds)"));
    std::map<QString, Money> told;
    // A posted attempt moves its amount from payer to receiver: 5 from A to B gives A -5 and B +5.
    // OutcomeUnknowns the ledger holds count as posted.
    auto count = [&told](const Attempt& attempt) {
        told[attempt.payer] -= attempt.amount;
        told[attempt.receiver] += attempt.amount;
    };
    for (const Attempt& attempt : m_attempts) {
        if (movesMoney(attempt.operation) && attempt.verdict == Verdict::Posted)
            count(attempt);
    }
    for (auto it = m_unknownPosted.cbegin(); it != m_unknownPosted.cend(); ++it)
        count(*it.key());

    std::map<QString, Money> ledger;
    // Only counting debits and credits are summed, so deposits are left out and the two sides
    // compare movement only.
    for (const LedgerRow& row : m_ledger) {
        if ((row.code == kDebit || row.code == kCredit) && counts(row.status))
            ledger[row.account] += row.in - row.out;
    }
    // all only gathers the accounts of both sides; an account on one side alone meets 0 on the
    // other, because operator[] adds it with 0.
    std::map<QString, Money> all = told;
    all.insert(ledger.begin(), ledger.end());
    for (const auto& [account, unused] : all) {
        ++movement.examined;
        if (told[account] != ledger[account])
            movement.violations << QStringLiteral("%1 moved by %2 in the ledger, but by %3 as the kiosks were told")
                                       .arg(account, money(ledger[account]), money(told[account]));
    }
}

void LedgerChecks::checkStoredBalances()
{
    Check& stored = check(QStringLiteral("each run account's stored balance (tab_saldo_efektif) equals its ledger"));
    std::map<QString, Money> ledger;
    // Every counting row is summed here, deposits included, so the sum is the whole balance the
    // ledger implies.
    for (const LedgerRow& row : m_ledger) {
        if (counts(row.status))
            ledger[row.account] += row.in - row.out;
    }
    // Only accounts with a balance row are compared; the credits to accounts outside the run have
    // none, and an account with no counting rows compares against 0.
    for (const auto& [account, balance] : m_balances) {
        ++stored.examined;
        if (balance.stored != ledger[account])
            stored.violations << QStringLiteral("%1 stores %2, its ledger says %3")
                                     .arg(account, money(balance.stored), money(ledger[account]));
    }
}

void LedgerChecks::checkLoginRecords()
{
    Check& logins = check(QStringLiteral("no login session number is used twice, and every login record a kiosk "
                                         "was told of is stored"));
    QHash<QString, int> stored;
    for (const QDate& day : m_runDays) {
        // Login rows are read for every writer with the day's session prefix, not only the kiosks'
        // rows.
        QSqlQuery rows = must(m_admin,
                              QStringLiteral("SELECT log_session, COUNT(*) FROM `lumora`.log_login "
                                             "WHERE log_session LIKE ? GROUP BY log_session"),
                              {LoginLog::dayPrefix(day) + QLatin1Char('%')});
        while (rows.next())
            stored.insert(rows.value(0).toString(), rows.value(1).toInt());
    }
    for (const QString& session : sortedKeys(stored)) {
        if (stored.value(session) > 1)
            logins.violations
                << QStringLiteral("session number %1 is on %2 login rows").arg(session).arg(stored.value(session));
    }
    QSet<QString> told;
    // The OutcomeUnknown login attempts: each may have written a row the kiosk never learnt the
    // number of.
    int unknown = 0;
    for (const Attempt& attempt : m_attempts) {
        if (attempt.operation != Operation::LoginRecord)
            continue;
        ++logins.examined;
        if (attempt.unknown())
            ++unknown;
        // Only login records told Posted must be stored, and no two of them may be told the same
        // number.
        if (attempt.verdict != Verdict::Posted)
            continue;
        if (!stored.contains(attempt.firstNumber))
            logins.violations << QStringLiteral("%1, but no login row has it").arg(describe(attempt));
        if (told.contains(attempt.firstNumber))
            logins.violations
                << QStringLiteral("%1, and another kiosk was told the same number").arg(describe(attempt));
        told.insert(attempt.firstNumber);
    }
    QStringList untold;
    for (const QString& session : sortedKeys(stored)) {
        if (!told.contains(session))
            untold << session;
    }
    // Untold rows are allowed up to the number of unknown login attempts: 2 unknowns tolerate 2
    // untold rows, and a third turns the whole list into one violation.
    if (untold.size() > unknown)
        logins.violations << QStringLiteral("%1 login rows no kiosk was told of (only %2 outcomes were unknown): %3")
                                 .arg(untold.size())
                                 .arg(unknown)
                                 .arg(untold.join(QStringLiteral(", ")));
    // A login record carries no number the kiosk knew before it was written:
    // what the table says is how many rows nobody was told of.
    for (const Attempt& attempt : m_attempts) {
        // Each unknown login attempt gets the same line with the count and numbers of the untold
        // rows, since none can be tied to a single attempt.
        if (attempt.operation == Operation::LoginRecord && attempt.unknown())
            m_unknownOutcomes << QStringLiteral("%1: the run's login rows hold %2 that no kiosk was told of%3%4")
                                     .arg(describe(attempt))
                                     .arg(untold.size())
                                     .arg(untold.isEmpty() ? QString() : QStringLiteral(": "))
                                     .arg(untold.join(QStringLiteral(", ")));
    }
}
