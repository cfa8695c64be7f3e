/*
 * Prints a receipt by sending it as one raw document through the CUPS spooler, and reports the
 * queue's condition. print() resolves the destination, creates a job, streams the bytes and
 * finishes the document; once the job exists, a failing step cancels it. status() opens its own
 * time-bounded connection, reads the destination's state options and hands them to fromQueue,
 * which maps them to a PrinterStatus in a fixed order of importance. Each destination and
 * connection is released by its unique_ptr deleter on every return.
 */
#include "core/print/CupsReceiptPrinter.h"

#include <cups/cups.h>
#include <memory>

namespace {
QString lastCupsError()
{
    // Read straight after the failing call, before another CUPS call can replace the message.
    return QString::fromUtf8(cupsLastErrorString());
}

struct DestinationFree
{
    // cupsGetNamedDest yields a single destination, hence the count of 1.
    void operator()(cups_dest_t* destination) const { cupsFreeDests(1, destination); }
};

struct ConnectionClose
{
    void operator()(http_t* http) const { httpClose(http); }
};

// "media-empty-error" -> "media-empty": the suffix says how bad, the keyword what.
QString reasonKeyword(QString reason)
{
    // Only the first matching suffix is removed. For example, "media-low-warning" becomes
    // "media-low", and a keyword without a suffix is returned unchanged.
    for (const QLatin1String suffix : {QLatin1String("-error"), QLatin1String("-warning"), QLatin1String("-report")}) {
        if (reason.endsWith(suffix))
            return reason.chopped(suffix.size());
    }
    return reason;
}
} // namespace

CupsReceiptPrinter::CupsReceiptPrinter(QString queue) : m_queue(std::move(queue)) {}

PrintOutcome CupsReceiptPrinter::print(const QString& documentName, const QByteArray& job)
{
    const QByteArray queue = m_queue.toUtf8();
    const std::unique_ptr<cups_dest_t, DestinationFree> destination(
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, m_queue.isEmpty() ? nullptr : queue.constData(), nullptr));
    if (!destination) {
        if (m_queue.isEmpty())
            return PrintOutcome::notRecognised(QStringLiteral("No default printer: %1").arg(lastCupsError()));
        return PrintOutcome::notRecognised(QStringLiteral("No printer queue %1: %2").arg(m_queue, lastCupsError()));
    }
    // Every later call and message uses the resolved destination's own name, which is the
    // default's real name when no queue was set.
    const char* name = destination->name;
    const QString shownName = QString::fromUtf8(name);
    const QByteArray title = documentName.toUtf8();

    // The job is created with no options, and a job id of 0 or less means the spooler refused it.
    const int jobId = cupsCreateJob(CUPS_HTTP_DEFAULT, name, title.constData(), 0, nullptr);
    if (jobId <= 0)
        return PrintOutcome::failed(QStringLiteral("%1 did not accept the job: %2").arg(shownName, lastCupsError()));
    // From here on a failure withdraws the job, so no half receipt comes out later.
    const auto withdrawn = [&](const QString& step, bool requestOpen) {
        const QString why = QStringLiteral("%1: %2 failed: %3").arg(shownName, step, lastCupsError());
        if (requestOpen)
            cupsFinishDocument(CUPS_HTTP_DEFAULT, name); // ends the open request before the next one
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name, jobId, 0);
        return PrintOutcome::failed(why);
    };
    // CUPS_FORMAT_RAW lets the bytes reach the printer unfiltered, and the final 1 marks this as
    // the job's last document.
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, name, jobId, title.constData(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE)
        return withdrawn(QStringLiteral("starting the document"), false);
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, job.constData(), std::size_t(job.size())) != HTTP_STATUS_CONTINUE)
        return withdrawn(QStringLiteral("sending the receipt"), true);
    // The statuses up to IPP_STATUS_OK_CONFLICTING are the successful ones; anything above is an
    // error.
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, name) > IPP_STATUS_OK_CONFLICTING)
        return withdrawn(QStringLiteral("finishing the document"), false);
    return PrintOutcome::printed();
}

PrinterStatus CupsReceiptPrinter::fromQueue(int printerState, bool acceptingJobs, const QStringList& reasons)
{
    using State = PrinterStatus::State;
    // Suffix-free keywords are used only for matching; the detail shows the reasons as received.
    // For example, (3, true, {"media-low-warning"}) gives PaperNearEnd, but adding
    // "media-empty-error" gives PaperOut, because paper is checked first.
    QStringList keywords;
    for (const QString& reason : reasons)
        keywords.append(reasonKeyword(reason.trimmed()));
    const QString detail = QStringLiteral("printer-state %1, %2, reasons: %3")
                               .arg(printerState)
                               .arg(acceptingJobs ? QStringLiteral("accepting jobs") : QStringLiteral("rejecting jobs"),
                                    reasons.isEmpty() ? QStringLiteral("none") : reasons.join(QLatin1Char(',')));
    // The most useful to tell first: the paper, then the printer, then the queue.
    if (keywords.contains(QLatin1String("media-empty")) || keywords.contains(QLatin1String("media-needed")))
        return PrinterStatus::of(State::PaperOut, detail);
    if (keywords.contains(QLatin1String("offline")))
        return PrinterStatus::of(State::Offline, detail);
    // A queue that rejects jobs or is paused counts as stopped even when printer-state is idle or
    // processing.
    if (printerState == IPP_PSTATE_STOPPED || !acceptingJobs || keywords.contains(QLatin1String("paused")))
        return PrinterStatus::of(State::QueueStopped, detail);
    if (keywords.contains(QLatin1String("media-low")))
        return PrinterStatus::of(State::PaperNearEnd, detail);
    return PrinterStatus::of(State::Ready, detail);
}

PrinterStatus CupsReceiptPrinter::status()
{
    using State = PrinterStatus::State;
    // A connection of its own, so the wait for the spooler is bounded.
    const QString server = QString::fromUtf8(cupsServer());
    const std::unique_ptr<http_t, ConnectionClose> http(
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, statusTimeoutMs, nullptr));
    if (!http)
        return PrinterStatus::of(State::NoAnswer,
                                 QStringLiteral("The spooler at %1 does not answer: %2").arg(server, lastCupsError()));
    // 1000 ms becomes 1.0 second.
    httpSetTimeout(http.get(), statusTimeoutMs / 1000.0, nullptr, nullptr);

    const QByteArray queue = m_queue.toUtf8();
    const std::unique_ptr<cups_dest_t, DestinationFree> destination(
        cupsGetNamedDest(http.get(), m_queue.isEmpty() ? nullptr : queue.constData(), nullptr));
    if (!destination) {
        const QString what = m_queue.isEmpty() ? QStringLiteral("No default printer")
                                               : QStringLiteral("No printer queue %1").arg(m_queue);
        return PrinterStatus::of(State::NoAnswer, QStringLiteral("%1: %2").arg(what, lastCupsError()));
    }
    const auto option = [&](const char* name) {
        // A missing option gives an empty text. A missing printer-state therefore reads as 0, and
        // a missing accepting flag counts as accepting.
        return QString::fromUtf8(cupsGetOption(name, destination->num_options, destination->options));
    };
    const QString reasons = option("printer-state-reasons");
    PrinterStatus status =
        fromQueue(option("printer-state").toInt(), option("printer-is-accepting-jobs") != QLatin1String("false"),
                  reasons.split(QLatin1Char(','), Qt::SkipEmptyParts));
    status.detail = QString::fromUtf8(destination->name) + QStringLiteral(": ") + status.detail;
    return status;
}
