/*
 * Asks an ESC/POS printer for its status over a Link and turns the answers into a PrinterStatus.
 * ask() sends DLE EOT 1 through request() and sends DLE EOT 4 only when the first request brought
 * a status byte. Both requests share one closed flag, so once the link is gone the second request
 * returns an empty Answer without sending anything. fromAnswers() then ranks the two bytes into
 * one state and builds the log detail.
 */
#include "core/print/EscPosStatus.h"

#include <QDeadlineTimer>

namespace EscPosStatus {

namespace {
constexpr unsigned char kFixedBits = 0x93; // bits 0, 1, 4 and 7
// Example: 0x1a & 0x93 is 0x12, so 0x1a is an answer; 0x13 & 0x93 is 0x13, so 0x13 is not.
constexpr unsigned char kFixedValue = 0x12;

QString hex(unsigned char byte)
{
    return QStringLiteral("0x%1").arg(byte, 2, 16, QLatin1Char('0'));
}

QString describe(const char* request, const Answer& answer)
{
    if (answer.status)
        return QStringLiteral("%1 answered %2").arg(QLatin1String(request), hex(*answer.status));
    if (!answer.other.isEmpty())
        return QStringLiteral("%1 answered %2, no status byte")
            .arg(QLatin1String(request), QString::fromLatin1(answer.other.toHex(' ')));
    return QStringLiteral("%1 not answered within %2 ms").arg(QLatin1String(request)).arg(answerTimeoutMs);
}

Answer request(Link& link, const QByteArray& bytes, bool& closed)
{
    Answer answer;
    if (closed || !link.send(bytes)) {
        closed = true;
        return answer;
    }
    const QDeadlineTimer deadline(answerTimeoutMs);
    while (!closed && !deadline.hasExpired()) {
        // Each read gets only the time that is left, so all reads together stay within
        // answerTimeoutMs; an empty read just loops until the deadline passes or closed is set.
        const QByteArray received = link.receive(int(deadline.remainingTime()), closed);
        for (const char c : received) {
            const auto byte = static_cast<unsigned char>(c);
            // The first status byte ends the request; any later bytes from the same read are not
            // kept.
            if (isStatusByte(byte)) {
                answer.status = byte;
                return answer;
            }
            answer.other += c;
        }
    }
    return answer;
}
} // namespace

bool isStatusByte(unsigned char byte)
{
    return (byte & kFixedBits) == kFixedValue;
}

PrinterStatus fromAnswers(const Answer& printer, const Answer& paper)
{
    const QString detail = describe("DLE EOT 1", printer) +
                           (printer.status ? QStringLiteral(", ") + describe("DLE EOT 4", paper) : QString());
    if (!printer.status) {
        // Something that is no ESC/POS printer answered: it is there, it may print.
        return PrinterStatus::of(
            printer.other.isEmpty() ? PrinterStatus::State::NoAnswer : PrinterStatus::State::Unknown, detail);
    }
    // Epson sets both bits of a sensor together; one alone still means that sensor fired.
    if (paper.status && (*paper.status & paperEndBits))
        return PrinterStatus::of(PrinterStatus::State::PaperOut, detail);
    // Reached only when the paper is not at its end: printer 0x1a with paper 0x72 is PaperOut,
    // while printer 0x1a with paper 0x12 is Offline.
    if (*printer.status & offlineBit)
        return PrinterStatus::of(PrinterStatus::State::Offline, detail);
    if (!paper.status)
        return PrinterStatus::of(PrinterStatus::State::Unknown, detail);
    if (*paper.status & paperNearEndBits)
        return PrinterStatus::of(PrinterStatus::State::PaperNearEnd, detail);
    return PrinterStatus::of(PrinterStatus::State::Ready, detail);
}

PrinterStatus ask(Link& link)
{
    bool closed = false;
    const Answer printer = request(link, printerStatusRequest, closed);
    const Answer paper = printer.status ? request(link, paperStatusRequest, closed) : Answer();
    return fromAnswers(printer, paper);
}

} // namespace EscPosStatus
