#pragma once

#include "core/print/PrinterStatus.h"

#include <QByteArray>
#include <optional>

// Asking an ESC/POS receipt printer how it is, with its real-time status
// requests, which the printer answers at once, even offline or in the middle
// of a job:
//   DLE EOT 1 (printer status):          bit 3 on = offline
//   DLE EOT 4 (roll paper sensor status): bits 5 and 6 on = paper end,
//                                         bits 2 and 3 on = paper near end
// Every answer byte has bits 0 and 7 off and bits 1 and 4 on; other bytes (an
// automatic status message, an echo, noise) are not answers.
namespace EscPosStatus {

inline const QByteArray printerStatusRequest = QByteArrayLiteral("\x10\x04\x01");
inline const QByteArray paperStatusRequest = QByteArrayLiteral("\x10\x04\x04");

// How long one answer is awaited: the printer answers within milliseconds,
// and the holder is waiting.
inline constexpr int answerTimeoutMs = 400;

inline constexpr unsigned char offlineBit = 0x08;
inline constexpr unsigned char paperEndBits = 0x60;
inline constexpr unsigned char paperNearEndBits = 0x0c;

bool isStatusByte(unsigned char byte);

// What one request brought back within the time.
struct Answer
{
    std::optional<unsigned char> status; // the first status byte
    QByteArray other;                    // bytes that were no status byte
};

// The state from the answers to DLE EOT 1 and DLE EOT 4. Paper end wins over
// offline (a printer out of paper is offline too, and the paper is what the
// holder can be told); a printer that answers DLE EOT 1 but not DLE EOT 4 is
// there, of unknown paper.
PrinterStatus fromAnswers(const Answer& printer, const Answer& paper);

// The connection to the printer one exchange runs over.
class Link
{
public:
    virtual ~Link() = default;
    // Sends the whole request; false when it could not.
    virtual bool send(const QByteArray& request) = 0;
    // What arrives within `timeoutMs`: empty when nothing did. Sets `closed`
    // when the other side is gone, so no more can come.
    virtual QByteArray receive(int timeoutMs, bool& closed) = 0;
};

// Sends DLE EOT 1, then (when it was answered) DLE EOT 4, waiting at most
// answerTimeoutMs for each answer.
PrinterStatus ask(Link& link);

} // namespace EscPosStatus
