/*
 * Drives one kiosk through the real payment, transfer and shop services and records what each call
 * returned. run() builds the connection, clock, printer and parts on the kiosk's thread. startUp()
 * then retries until a session opens, the screens' data is read and a login record is written.
 * Each later operation first calls prepareSession(), which sets the server session to the run's
 * day at 10:00 and registers its id for the killer. pickOperation() then draws a weighted
 * operation, the service call is timed, and its error or status settles the Attempt appended to
 * m_attempts. Posted operations print a receipt into a printer that only counts.
 */
#include "SoakKiosk.h"

#include "core/KioskParts.h"
#include "core/data/Database.h"
#include "core/data/FormHelpers.h"
#include "core/data/ProductQueries.h"
#include "core/print/ReceiptPrinter.h"
#include "core/services/quickpayment/QuickPaymentService.h"
#include "core/services/shop/ShopService.h"
#include "core/services/transfer/TransferService.h"
#include "core/session/CardCheck.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <algorithm>
#include <chrono>
#include <thread>

// The kiosk's clock: the run's day at the run's time of day, as the kiosk's
// server session shows it, so that numbers are drawn for the day the rows carry.
class SoakClock final : public Clock
{
public:
    // openTimedSession() sets this before each operation, so the services read the same day and
    // time the server session shows.
    QDateTime now() const override { return m_now; }
    void set(const QDateTime& now) { m_now = now; }

private:
    QDateTime m_now;
};

namespace {

// Receipts go nowhere; the harness only counts them.
class CountingPrinter final : public ReceiptPrinter
{
public:
    // Every receipt counts as printed; receiptsNotPrinted grows only when printLastReceipt()
    // itself fails or returns an outcome that is not ok.
    PrintOutcome print(const QString&, const QByteArray&) override { return PrintOutcome::printed(); }
};

using namespace std::chrono_literals;

// The services' statuses by name, as the outcome table prints them. No
// default case: a new status makes the compiler ask for its name here.
QString statusName(QuickPaymentService::Outcome outcome)
{
    switch (outcome) {
    case QuickPaymentService::Outcome::PinLockedOut:
        return QStringLiteral("PinLockedOut");
    case QuickPaymentService::Outcome::WrongPin:
        return QStringLiteral("WrongPin");
    case QuickPaymentService::Outcome::Refused:
        return QStringLiteral("Refused");
    case QuickPaymentService::Outcome::Posted:
        return QStringLiteral("Posted");
    }
    // Reached only for a value outside the listed enumerators, such as an integer cast to the
    // enum.
    return QStringLiteral("unnamed status");
}

QString statusName(PaymentService::Status status)
{
    switch (status) {
    case PaymentService::Status::InvalidAmount:
        return QStringLiteral("InvalidAmount");
    case PaymentService::Status::PinMissing:
        return QStringLiteral("PinMissing");
    case PaymentService::Status::PinLockedOut:
        return QStringLiteral("PinLockedOut");
    case PaymentService::Status::InsufficientBalance:
        return QStringLiteral("InsufficientBalance");
    case PaymentService::Status::PinNotAccepted:
        return QStringLiteral("PinNotAccepted");
    case PaymentService::Status::NoReceivingAccount:
        return QStringLiteral("NoReceivingAccount");
    case PaymentService::Status::Refused:
        return QStringLiteral("Refused");
    case PaymentService::Status::Posted:
        return QStringLiteral("Posted");
    }
    return QStringLiteral("unnamed status");
}

QString statusName(TransferService::Status status)
{
    switch (status) {
    case TransferService::Status::PinMissing:
        return QStringLiteral("PinMissing");
    case TransferService::Status::DestinationMissing:
        return QStringLiteral("DestinationMissing");
    case TransferService::Status::DestinationInvalid:
        return QStringLiteral("DestinationInvalid");
    case TransferService::Status::DestinationNotFound:
        return QStringLiteral("DestinationNotFound");
    case TransferService::Status::InvalidAmount:
        return QStringLiteral("InvalidAmount");
    case TransferService::Status::OverLimit:
        return QStringLiteral("OverLimit");
    case TransferService::Status::PinLockedOut:
        return QStringLiteral("PinLockedOut");
    case TransferService::Status::WrongPin:
        return QStringLiteral("WrongPin");
    case TransferService::Status::InsufficientBalance:
        return QStringLiteral("InsufficientBalance");
    case TransferService::Status::Posted:
        return QStringLiteral("Posted");
    }
    return QStringLiteral("unnamed status");
}

QString statusName(ShopService::Status status)
{
    switch (status) {
    case ShopService::Status::TotalZero:
        return QStringLiteral("TotalZero");
    case ShopService::Status::QuantityZero:
        return QStringLiteral("QuantityZero");
    case ShopService::Status::InsufficientBalance:
        return QStringLiteral("InsufficientBalance");
    case ShopService::Status::OverLimit:
        return QStringLiteral("OverLimit");
    case ShopService::Status::BelowMinimum:
        return QStringLiteral("BelowMinimum");
    case ShopService::Status::DeliveryMissing:
        return QStringLiteral("DeliveryMissing");
    case ShopService::Status::MiddayClosed:
        return QStringLiteral("MiddayClosed");
    case ShopService::Status::EveningClosed:
        return QStringLiteral("EveningClosed");
    case ShopService::Status::PinMissing:
        return QStringLiteral("PinMissing");
    case ShopService::Status::PinLockedOut:
        return QStringLiteral("PinLockedOut");
    case ShopService::Status::PinNotAccepted:
        return QStringLiteral("PinNotAccepted");
    case ShopService::Status::WrongPin:
        return QStringLiteral("WrongPin");
    case ShopService::Status::NoShopAccount:
        return QStringLiteral("NoShopAccount");
    case ShopService::Status::Refused:
        return QStringLiteral("Refused");
    case ShopService::Status::OverSpendingQuota:
        return QStringLiteral("OverSpendingQuota");
    case ShopService::Status::NoOrderNumberLeft:
        return QStringLiteral("NoOrderNumberLeft");
    case ShopService::Status::Posted:
        return QStringLiteral("Posted");
    }
    return QStringLiteral("unnamed status");
}

// An error result, unlike a status, marks the attempt Failed and keeps the error's kind and
// message for the report.
void settleError(Attempt& attempt, const Error& error)
{
    attempt.verdict = Verdict::Failed;
    attempt.errorKind = error.kind;
    attempt.errorMessage = error.message;
}

// Any status other than posted gives a Refused verdict and keeps the status's name; a posted
// attempt leaves refusal empty.
void settleStatus(Attempt& attempt, bool posted, const QString& status)
{
    attempt.verdict = posted ? Verdict::Posted : Verdict::Refused;
    if (!posted)
        attempt.refusal = status;
}

// Dividing nanoseconds by 1e6 keeps fractions of a millisecond: 1,234,567 ns gives 1.234567 ms.
double millisecondsOf(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

// Each kiosk gets its own random stream from the run's seed, so a run can be repeated from its
// seed: seed 5 gives kiosk 0 the seed 5 and kiosk 2 the seed 5 + 2 × 7919 = 15,843. holders.at()
// throws for an index beyond the holders.
SoakKiosk::SoakKiosk(int index, KioskConfig config, const std::vector<RunHolder>& holders, RunState& state,
                     quint32 seed, Money beyondBalanceAmount)
    : m_index(index), m_config(std::move(config)), m_holder(holders.at(size_t(index))), m_state(state),
      m_rng(seed + quint32(index) * 7919u), m_beyondBalanceAmount(beyondBalanceAmount)
{
    // The transfer destinations are the accounts of the other holders; any holder sharing this
    // kiosk's account is left out. Names stay empty until readWhatTheScreensShow() fills them from
    // the transfer lookup.
    for (const RunHolder& other : holders) {
        if (other.account != m_holder.account)
            m_destinations.push_back({other.account, QString()});
    }
}

void SoakKiosk::run()
{
    // The connection is named after the kiosk, so each thread has its own. The connection, clock,
    // printer and parts are locals, so they are created and destroyed on this thread.
    Database db(m_config.database, QStringLiteral("soak-kiosk-%1").arg(m_index));
    SoakClock clock;
    CountingPrinter printer;
    KioskParts parts(m_config, db, clock, printer);
    // These pointers give the other methods access only while the locals live; they are cleared
    // before returning, so nothing points at destroyed objects.
    m_db = &db;
    m_parts = &parts;
    m_clock = &clock;
    // A kiosk that never starts records no operations, and startupProblem() says why.
    if (startUp()) {
        while (!m_state.over())
            runOneOperation();
    }
    m_clock = nullptr;
    m_parts = nullptr;
    m_db = nullptr;
}

bool SoakKiosk::startUp()
{
    QString problem = QStringLiteral("the run ended before the kiosk could start");
    // Retries every 100 ms until the run ends; each failure overwrites the reason, so the last one
    // is reported.
    while (!m_state.over()) {
        if (!prepareSession()) {
            problem = QStringLiteral("the server did not answer");
        } else if (readWhatTheScreensShow()) {
            // The first login record is written here, because prepareSession() writes one only
            // once m_servedOnce is true; after that, every fresh session is logged again.
            writeLoginRecord();
            m_servedOnce = true;
            return true;
        } else {
            problem = m_startupProblem;
        }
        std::this_thread::sleep_for(100ms);
    }
    m_startupProblem = problem;
    return false;
}

bool SoakKiosk::readWhatTheScreensShow()
{
    // What the kiosk reads at start-up, when the card is accepted and when the
    // holder opens each form, read once: the run is about the postings.
    auto problem = [this](const QString& what) {
        m_startupProblem = what;
        return false;
    };
    // The start-up data must load before the product entries below are read from it.
    if (Result<void> loaded = m_parts->loadStartupData(); !loaded)
        return problem(loaded.error().message);
    const Result<std::optional<AcceptedCard>> card = checkCard(*m_db, m_holder.card, m_holder.pin);
    if (!card)
        return problem(card.error().message);
    if (!card->has_value())
        return problem(QStringLiteral("card %1 was not accepted with its PIN").arg(m_holder.card));
    // The session is opened on the accepted card, so the services post for this holder.
    m_parts->session().open(**card);

    m_products.clear();
    // Only products that have terms and a receiving account become quick-payment choices; an entry
    // whose code field is empty is skipped rather than failing start-up.
    for (const QString& entry : m_parts->startupData().productEntries) {
        const QString code = getPiece(entry, QLatin1Char(':'), 1);
        if (code.isEmpty())
            continue;
        const Result<std::optional<ProductTerms>> terms = productTerms(*m_db, code);
        if (!terms)
            return problem(terms.error().message);
        if (terms->has_value() && !(*terms)->account.isEmpty())
            m_products.push_back({entry, (*terms)->account, (*terms)->amount, (*terms)->fixedAmount});
    }

    m_items.clear();
    ShopService shop(*m_parts);
    const Result<QStringList> items = shop.itemEntries();
    if (!items)
        return problem(items.error().message);
    for (const QString& entry : *items) {
        const QString code = getPiece(entry, QLatin1Char(':'), 1);
        if (code.isEmpty())
            continue;
        const Result<std::optional<Money>> price = shop.priceOf(code);
        if (!price)
            return problem(price.error().message);
        // Items with no price, or priced at zero, are left out, so any cart built from m_items has
        // a positive total.
        if (price->has_value() && **price > 0)
            m_items.push_back({code, getPiece(entry, QLatin1Char(':'), 2), **price});
    }

    TransferService transfers(*m_parts);
    // Every destination must be found, or start-up fails, because transfer() sends the stored name
    // with each request.
    for (Destination& destination : m_destinations) {
        const Result<std::optional<TransferService::Destination>> found = transfers.lookUp(destination.account);
        if (!found)
            return problem(found.error().message);
        if (!found->has_value())
            return problem(QStringLiteral("the transfer lookup does not find %1").arg(destination.account));
        destination.name = (*found)->name;
    }
    return true;
}

bool SoakKiosk::prepareSession()
{
    const std::optional<bool> fresh = openTimedSession();
    if (!fresh)
        return false;
    // A fresh session on a kiosk that has already served means a reconnect, as after a kill or a
    // restart.
    if (*fresh && m_servedOnce) {
        // A kiosk that comes back records its start again, as a restarted kiosk does.
        writeLoginRecord();
        // Its confirmation of a lost commit may have left a new session behind.
        return openTimedSession().has_value();
    }
    return true;
}

std::optional<bool> SoakKiosk::openTimedSession()
{
    // The session must show the run's day before any service runs: a session
    // opened by a reconnect shows the server's own time, whose shop cut-off may
    // have passed and whose day is not the one the kiosk numbers on.
    const bool wasOpen = m_db->isOpen();
    bool reopenedHere = !wasOpen;
    const QString ask = QStringLiteral("SELECT CONNECTION_ID(), NOW()");
    Result<QSqlQuery> row = m_db->query(ask);
    // Only a lost connection on a session that was open is retried, and only once; any other
    // error, or a second failure, reports the server as unreachable.
    if (!row && row.error().connectionLost() && wasOpen) {
        // Killed while the kiosk stood between two operations.
        reopenedHere = true;
        row = m_db->query(ask);
    }
    // An answer without a row counts as unreachable too.
    if (!row || !row->next())
        return std::nullopt;
    const quint64 id = row->value(0).toULongLong();
    const QDateTime serverNow = row->value(1).toDateTime();
    // A session counts as timed when it already shows 10:00 on a day no earlier than the run's
    // first day, as the SET timestamp below leaves it; a new session shows the server's own clock
    // instead.
    const bool timed = serverNow.time() == RunDay::kTimeOfDay && serverNow.date() >= RunDays::earliest();
    // Fresh means a new connection id or an untimed session: id 41 last time and 57 now, or a
    // repeated id whose session shows the server's own time.
    const bool fresh = id != m_connectionId || !timed;
    if (fresh) {
        // A service that reopened the connection itself (the posting after a lost
        // lock request or commit, an activity row after a failure) left the new session behind.
        if (wasOpen && !reopenedHere && !m_attempts.empty())
            m_attempts.back().reconnectedInside = true;
        m_connectionId = id;
        // Recording the new id keeps the killer aimed at the session the kiosk now uses.
        m_state.connections.record(m_index, id);
    }
    const QDateTime wanted(m_state.day.current(), RunDay::kTimeOfDay);
    // This is also needed for an old session when the run moves to a new day: a session showing
    // day D at 10:00 while the run shows D+1 gets its timestamp set to D+1 at 10:00, although it
    // is not fresh.
    if (serverNow != wanted) {
        if (!m_db->exec(QStringLiteral("SET timestamp = UNIX_TIMESTAMP(?)"),
                        {wanted.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}))
            return std::nullopt;
    }
    // The clock follows only after the server has taken the timestamp, so both show the same
    // instant.
    m_clock->set(wanted);
    return fresh;
}

void SoakKiosk::writeLoginRecord()
{
    // The login record is an Attempt too, so the report counts it and its number along with the
    // postings.
    Attempt attempt = begin(Operation::LoginRecord);
    QElapsedTimer timer;
    timer.start();
    const Result<QString> session = m_parts->writeLoginLog();
    attempt.durationMs = millisecondsOf(timer);
    if (session) {
        attempt.verdict = Verdict::Posted;
        attempt.firstNumber = *session;
    } else {
        settleError(attempt, session.error());
    }
    m_attempts.push_back(attempt);
}

Operation SoakKiosk::pickOperation()
{
    const bool anyFreeProduct =
        std::any_of(m_products.begin(), m_products.end(), [](const Product& p) { return !p.fixedAmount; });
    // The shop counts as open only with priced items and a shop account in the parameters.
    const bool shopOpen = !m_items.empty() && !m_parts->parameters().shopAccount.isEmpty();
    // Mostly money that moves, and now and then a payment the balance cannot
    // cover, so that refusals are exercised under the same faults.
    std::discrete_distribution<int> mix({m_products.empty() ? 0.0 : 28.0, anyFreeProduct ? 2.0 : 0.0, 25.0,
                                         m_destinations.empty() ? 0.0 : 20.0, shopOpen ? 25.0 : 0.0});
    // kinds follows the order of the weights above, which sum to 100; an operation whose inputs
    // are missing gets weight 0. With no destinations and the shop closed, the weights are 28, 2
    // and 25, so a payment form is drawn 25 times in 55. PaymentForm's weight never drops, so the
    // weights are never all zero, and each drawn operation has a non-empty list to pick from.
    static const Operation kinds[] = {Operation::QuickPayment, Operation::BeyondBalance, Operation::PaymentForm,
                                      Operation::Transfer, Operation::ShopCheckout};
    return kinds[mix(m_rng)];
}

void SoakKiosk::runOneOperation()
{
    // Every operation starts on a session that is open, registered and on the run's day. While
    // that fails, the kiosk waits 50 ms and records nothing, and the run loop calls again.
    if (!prepareSession()) {
        // The server is away (a restart); a kiosk's holder would try again.
        std::this_thread::sleep_for(50ms);
        return;
    }
    // begin() reads m_connectionId after prepareSession(), so the attempt carries the session it
    // starts on.
    Attempt attempt = begin(pickOperation());
    // Clearing the last transaction first means the id read after a posting belongs to this
    // operation, not an earlier one.
    m_parts->session().setLastTransaction({});
    switch (attempt.operation) {
    case Operation::QuickPayment:
        quickPayment(attempt, false);
        break;
    case Operation::BeyondBalance:
        quickPayment(attempt, true);
        break;
    case Operation::PaymentForm:
        paymentForm(attempt);
        break;
    case Operation::Transfer:
        transfer(attempt);
        break;
    case Operation::ShopCheckout:
        shopCheckout(attempt);
        break;
    // pickOperation() never draws LoginRecord; the case only completes the switch.
    case Operation::LoginRecord:
        break;
    }
    if (attempt.verdict == Verdict::Posted)
        attempt.firstNumber = m_parts->session().lastTransaction().transactionId;
    const bool posted = attempt.verdict == Verdict::Posted;
    m_attempts.push_back(attempt);
    // Only posted operations print, using the receipt printLastReceipt() finds for the last
    // transaction.
    if (posted)
        printReceipt();
}

Attempt SoakKiosk::begin(Operation operation)
{
    Attempt attempt;
    attempt.kiosk = m_index;
    // Sequence numbers start at 1 for each kiosk and include login records, so a kiosk and a
    // sequence number name one attempt.
    attempt.sequence = ++m_sequence;
    attempt.operation = operation;
    attempt.payer = m_holder.account;
    attempt.startedMs = m_state.elapsedMs();
    attempt.connectionId = m_connectionId;
    return attempt;
}

void SoakKiosk::quickPayment(Attempt& attempt, bool beyondBalance)
{
    // A beyond-balance attempt takes only free-amount products, because a fixed product always
    // pays its own amount; pickOperation() draws it only when such a product exists, so choices is
    // never empty.
    std::vector<const Product*> choices;
    for (const Product& product : m_products) {
        if (!beyondBalance || !product.fixedAmount)
            choices.push_back(&product);
    }
    const Product& product = *choices[std::uniform_int_distribution<size_t>(0, choices.size() - 1)(m_rng)];
    // Beyond-balance pays the amount given to the constructor. Otherwise a fixed product pays its
    // own amount and a free one a drawn amount.
    const Money amount = beyondBalance ? m_beyondBalanceAmount : product.fixedAmount ? product.amount : freeAmount();
    attempt.receiver = product.account;
    attempt.amount = amount;
    // The choice carries the amount both as money and as the configured text.
    const QuickPaymentService::Choice choice{product.entry, product.account, amount, amountText(amount)};

    QElapsedTimer timer;
    timer.start();
    const Result<QuickPaymentService::Outcome> outcome = QuickPaymentService(*m_parts).confirm(m_holder.pin, choice);
    attempt.durationMs = millisecondsOf(timer);
    if (!outcome)
        settleError(attempt, outcome.error());
    else
        settleStatus(attempt, *outcome == QuickPaymentService::Outcome::Posted, statusName(*outcome));
}

void SoakKiosk::paymentForm(Attempt& attempt)
{
    static const SchoolCharge charges[] = {SchoolCharge::Infaq, SchoolCharge::Meal, SchoolCharge::SchoolFee,
                                           SchoolCharge::Waqf};
    PaymentService service(*m_parts);
    PaymentService::Request request;
    // One of four charges, each with a chance of 1 in 4.
    request.charge = charges[std::uniform_int_distribution<int>(0, 3)(m_rng)];
    request.amount = freeAmount();
    request.amountText = amountText(*request.amount);
    request.pin = m_holder.pin;
    // The receiver is read before process(), so even a failed attempt records where the money was
    // meant to go.
    attempt.receiver = service.receivingProduct(request.charge).account;
    attempt.amount = *request.amount;

    QElapsedTimer timer;
    timer.start();
    const Result<PaymentService::Outcome> outcome = service.process(request);
    attempt.durationMs = millisecondsOf(timer);
    if (!outcome)
        settleError(attempt, outcome.error());
    else
        settleStatus(attempt, outcome->status == PaymentService::Status::Posted, statusName(outcome->status));
}

void SoakKiosk::transfer(Attempt& attempt)
{
    const Destination& destination =
        m_destinations[std::uniform_int_distribution<size_t>(0, m_destinations.size() - 1)(m_rng)];
    TransferService::Request request;
    request.pin = m_holder.pin;
    request.destination = destination.account;
    request.destinationName = destination.name;
    // The destination was looked up at start-up, so the request carries its stored name and a
    // lookup already marked valid.
    request.lookup = TransferService::LookupState::Valid;
    request.amount = freeAmount();
    request.amountText = amountText(*request.amount);
    request.kindText = TransferService::kReceiptKind;
    attempt.receiver = destination.account;
    attempt.amount = *request.amount;

    QElapsedTimer timer;
    timer.start();
    const Result<TransferService::Status> outcome = TransferService(*m_parts).process(request);
    attempt.durationMs = millisecondsOf(timer);
    if (!outcome)
        settleError(attempt, outcome.error());
    else
        settleStatus(attempt, *outcome == TransferService::Status::Posted, statusName(*outcome));
}

void SoakKiosk::shopCheckout(Attempt& attempt)
{
    ShopService::Request request;
    request.cart = fillCart();
    request.totalText = amountText(request.cart.total());
    // The limit comes from the session's spending quota.
    request.limit = m_parts->session().spendingQuota();
    request.delivery =
        std::uniform_int_distribution<int>(0, 1)(m_rng) == 0 ? ShopService::kMidday : ShopService::kEvening;
    request.pin = m_holder.pin;
    attempt.receiver = m_parts->parameters().shopAccount;
    attempt.amount = request.cart.total();

    QElapsedTimer timer;
    timer.start();
    const Result<ShopService::Outcome> outcome = ShopService(*m_parts).checkout(request);
    attempt.durationMs = millisecondsOf(timer);
    if (!outcome) {
        settleError(attempt, outcome.error());
        return;
    }
    settleStatus(attempt, outcome->status == ShopService::Status::Posted, statusName(outcome->status));
    // The order number is kept for refused checkouts too, whatever the service put there.
    attempt.orderNumber = outcome->orderNumber;
}

void SoakKiosk::printReceipt()
{
    const Result<PrintOutcome> printed = m_parts->printLastReceipt();
    // A failed call and an outcome that is not ok both count as not printed.
    if (printed && printed->ok())
        ++m_receiptsPrinted;
    else
        ++m_receiptsNotPrinted;
}

Money SoakKiosk::freeAmount()
{
    // 1,000 to 50,000 in steps of 500, as holders type them.
    return 1000 + 500 * std::uniform_int_distribution<Money>(0, 98)(m_rng);
}

ShopCart SoakKiosk::fillCart()
{
    ShopCart cart;
    // Lines are added until the total reaches the shop's minimum and there are at least two lines,
    // each a random item in a quantity of 1 to 3. The loop stops after the addition that makes six
    // lines, even below the minimum, and the service then judges that cart as it is.
    while (cart.total() < ShopService::kMinimumOrder || cart.lines().size() < 2) {
        const ShopItem& item = m_items[std::uniform_int_distribution<size_t>(0, m_items.size() - 1)(m_rng)];
        cart.add({item.code, item.name, item.price, std::uniform_int_distribution<int>(1, 3)(m_rng)});
        if (cart.lines().size() >= 6)
            break;
    }
    return cart;
}

QString SoakKiosk::amountText(Money amount) const
{
    // Amounts are written with the configuration's amount format.
    return m_config.amountFormat.format(amount);
}
