#pragma once

#include "app/KioskContext.h"

// Prints the receipt of the session's last posted transaction and tells the
// holder when it could not be printed; the posting stands either way.
// Returns true when the receipt was printed.
bool printLastTransactionReceipt(KioskContext& context);
