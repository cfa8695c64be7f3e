#include "core/print/CupsReceiptPrinter.h"

#include <cups/cups.h>
#include <memory>

namespace {
QString lastCupsError()
{
    return QString::fromUtf8(cupsLastErrorString());
}

struct DestinationFree
{
    void operator()(cups_dest_t* destination) const { cupsFreeDests(1, destination); }
};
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
    const char* name = destination->name;
    const QString shownName = QString::fromUtf8(name);
    const QByteArray title = documentName.toUtf8();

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
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, name, jobId, title.constData(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE)
        return withdrawn(QStringLiteral("starting the document"), false);
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, job.constData(), std::size_t(job.size())) != HTTP_STATUS_CONTINUE)
        return withdrawn(QStringLiteral("sending the receipt"), true);
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, name) > IPP_STATUS_OK_CONFLICTING)
        return withdrawn(QStringLiteral("finishing the document"), false);
    return PrintOutcome::printed();
}
