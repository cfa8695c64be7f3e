#pragma once

#include "app/Clock.h"
#include "app/KioskSession.h"
#include "app/MessageSeam.h"
#include "data/Database.h"
#include "data/KioskConfig.h"
#include "data/Parameters.h"

class PostingService;
class ReceiptService;

// What every window of the kiosk works with, handed in by the main window.
struct KioskContext
{
    const KioskConfig& config;
    Database& db;
    MessageSeam& messages;
    const Clock& clock;
    KioskSession& session;
    const AppParameters& parameters;
    PostingService& posting;
    ReceiptService& receipts;
};
