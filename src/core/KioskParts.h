#pragma once

#include "core/data/Database.h"
#include "core/data/DatabaseRunner.h"
#include "core/data/FormHelpers.h"
#include "core/data/KioskConfig.h"
#include "core/data/Parameters.h"
#include "core/data/Result.h"
#include "core/posting/PostingService.h"
#include "core/print/PrintOutcome.h"
#include "core/print/PrinterWatch.h"
#include "core/print/ReceiptService.h"
#include "core/session/Clock.h"
#include "core/session/KioskSession.h"
#include "core/session/NetworkIdentity.h"
#include "core/session/PinAttempts.h"
#include "core/session/Startup.h"

#include <memory>
#include <optional>

class ReceiptPrinter;

// The kiosk's parts, built once at start-up and handed to every window: the
// configuration, the connection, the clock, the card session, what start-up
// loaded, the machine's network identity, the posting and receipt services
// and the watch on the receipt printer. Windows build no services of their own.
class KioskParts final
{
public:
    // `hardwareLookup` resolves the machine's hardware address for the login
    // record; tests pass a fixed one.
    KioskParts(const KioskConfig& config, Database& db, const Clock& clock, ReceiptPrinter& printer,
               std::unique_ptr<HardwareAddressLookup> hardwareLookup = std::make_unique<SystemHardwareAddressLookup>());
    KioskParts(const KioskParts&) = delete;
    KioskParts& operator=(const KioskParts&) = delete;

    const KioskConfig& config() const { return m_config; }
    Database& database() { return m_db; }

    // Every call of a window that reaches the server goes through here and
    // runs where the runner says: on the kiosk's database thread, or in
    // place (the default). Returns what `work` returns.
    void setDatabaseRunner(DatabaseRunner& runner) { m_runner = &runner; }
    template <typename Work> auto onDatabase(Work work) -> decltype(work())
    {
        std::optional<decltype(work())> result;
        m_runner->run([&] { result.emplace(work()); });
        return std::move(*result);
    }
    const Clock& clock() const { return m_clock; }
    KioskSession& session() { return m_session; }
    const KioskSession& session() const { return m_session; }
    PostingService& posting() { return m_posting; }
    // The count of wrong PINs, on this connection with the configured window.
    PinAttempts pinAttempts() { return PinAttempts(m_db, m_config.pinLockout); }
    ReceiptService& receipts() { return m_receipts; }
    PrinterWatch& printerWatch() { return m_printerWatch; }

    // Reads the parameters and the product list on the open connection; the
    // previous data stays when that fails.
    Result<void> loadStartupData();
    const StartupData& startupData() const { return m_startup; }
    const AppParameters& parameters() const { return m_startup.parameters; }

    const NetworkIdentity& networkIdentity() const { return m_networkIdentity; }

    // Records this start as a login of the configured operator alias and
    // returns its session number; nothing is stored on error.
    Result<QString> writeLoginLog();

    // Prints the receipt of the session's last posted transaction and keeps it
    // in the session, so the holder may have it printed once more. The posting
    // stands whatever the outcome.
    Result<PrintOutcome> printLastReceipt();

private:
    const KioskConfig& m_config;
    Database& m_db;
    const Clock& m_clock;
    KioskSession m_session;
    StartupData m_startup;
    std::unique_ptr<HardwareAddressLookup> m_hardwareLookup;
    NetworkIdentity m_networkIdentity;
    PostingService m_posting;
    ReceiptService m_receipts;
    PrinterWatch m_printerWatch; // after the receipts it asks through, so it goes first
    InPlaceRunner m_inPlace;
    DatabaseRunner* m_runner = &m_inPlace;
};
