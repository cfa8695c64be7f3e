#pragma once

#include "FixedClock.h"
#include "RecordingPrinter.h"
#include "core/KioskParts.h"

#include <memory>

// The kiosk's parts on the test database, without a window: for the tests of
// the services' rules.
class CoreHarness
{
public:
    CoreHarness();
    ~CoreHarness();

    // Resets the data, connects and loads what start-up loads. False when that failed.
    bool start();
    // Opens the card session as an accepted card and PIN would; false when refused.
    bool login(const QString& card, const QString& pin);

    KioskSession& session() { return parts->session(); }

    KioskConfig config;
    FixedClock clock;
    RecordingPrinter printer;
    std::unique_ptr<Database> db;
    std::unique_ptr<KioskParts> parts;
};
