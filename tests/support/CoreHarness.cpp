/*
 * Builds the kiosk's parts on the test database with a fixed clock and a recording printer;
 * start() resets the data before connecting, and login checks a card and opens the session with
 * the accepted card.
 */
#include "CoreHarness.h"

#include "TestDatabase.h"
#include "core/session/CardCheck.h"

CoreHarness::CoreHarness() : config(TestDatabase::config())
{
    config.amountFormat = AmountFormat(QLatin1Char(','));
}

// The parts go first because they were built on *db.
CoreHarness::~CoreHarness()
{
    parts.reset();
    db.reset();
}

bool CoreHarness::start()
{
    TestDatabase::reset();
    db = std::make_unique<Database>(config.database);
    parts = std::make_unique<KioskParts>(config, *db, clock, printer);
    return db->open().ok() && parts->loadStartupData().ok();
}

bool CoreHarness::login(const QString& card, const QString& pin)
{
    const Result<std::optional<AcceptedCard>> accepted = checkCard(*db, card, pin);
    if (!accepted || !accepted->has_value())
        return false;
    parts->session().open(**accepted);
    return true;
}
