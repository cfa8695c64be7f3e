#pragma once

class KioskParts;
class MessageSeam;

// Prints the receipt of the session's last posted transaction and tells the
// holder when it could not be printed; the posting stands either way.
// Returns true when the receipt was printed.
bool printReceiptOrTell(KioskParts& parts, MessageSeam& messages);
