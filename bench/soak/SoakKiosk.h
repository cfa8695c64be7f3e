#pragma once

#include "Attempt.h"
#include "RunAccounts.h"
#include "RunState.h"
#include "core/data/KioskConfig.h"
#include "core/services/payment/PaymentService.h"
#include "core/services/shop/ShopCart.h"

#include <QDateTime>
#include <optional>
#include <random>
#include <vector>

class Database;
class KioskParts;
class SoakClock;

// One kiosk of the run: a thread with its own connection and its own parts
// holding the real services, serving its holder's card session until the run
// is over and recording what every service told it. The connection and the
// parts live inside run(), on the kiosk's thread, as QtSql requires.
class SoakKiosk
{
public:
    SoakKiosk(int index, KioskConfig config, const std::vector<RunHolder>& holders, RunState& state, quint32 seed,
              Money beyondBalanceAmount);

    // The thread's body.
    void run();

    // Read once the thread has ended.
    const std::vector<Attempt>& attempts() const { return m_attempts; }
    // Why the kiosk never served (empty when it did).
    const QString& startupProblem() const { return m_startupProblem; }
    int receiptsPrinted() const { return m_receiptsPrinted; }
    int receiptsNotPrinted() const { return m_receiptsNotPrinted; }

private:
    struct Product
    {
        QString entry; // as the main screen lists it: "03 : BUKU TULIS"
        QString account;
        Money amount = 0;
        bool fixedAmount = false;
    };
    struct ShopItem
    {
        QString code;
        QString name;
        Money price = 0;
    };
    struct Destination
    {
        QString account;
        QString name;
    };

    bool startUp();
    bool readWhatTheScreensShow();
    // Before each operation: the connection open, known to the killer and
    // showing the run's day; false while the server cannot be reached.
    bool prepareSession();
    // True for a session the kiosk has not served on before; nullopt while the server cannot be reached.
    std::optional<bool> openTimedSession();
    void writeLoginRecord();
    void runOneOperation();
    Operation pickOperation();

    Attempt begin(Operation operation);
    void quickPayment(Attempt& attempt, bool beyondBalance);
    void paymentForm(Attempt& attempt);
    void transfer(Attempt& attempt);
    void shopCheckout(Attempt& attempt);
    void printReceipt();

    Money freeAmount();
    ShopCart fillCart();
    QString amountText(Money amount) const;

    const int m_index;
    const KioskConfig m_config;
    const RunHolder m_holder;
    std::vector<Destination> m_destinations;
    RunState& m_state;
    std::mt19937 m_rng;
    const Money m_beyondBalanceAmount;

    // Set while run() is on the kiosk's thread.
    Database* m_db = nullptr;
    KioskParts* m_parts = nullptr;
    SoakClock* m_clock = nullptr;

    std::vector<Product> m_products;
    std::vector<ShopItem> m_items;
    quint64 m_connectionId = 0;
    bool m_servedOnce = false;
    int m_sequence = 0;
    std::vector<Attempt> m_attempts;
    QString m_startupProblem;
    int m_receiptsPrinted = 0;
    int m_receiptsNotPrinted = 0;
};
