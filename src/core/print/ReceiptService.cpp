/*
 * Lays out a receipt from freshly loaded settings and the clock's time, turns it into job bytes
 * and sends them. Printing and status requests share m_printerInUse, so each one waits for the
 * other to finish.
 */
#include "core/print/ReceiptService.h"

#include "core/print/ReceiptJob.h"
#include "core/print/ReceiptSettings.h"

#include <QMutexLocker>

ReceiptService::ReceiptService(Database& database, ReceiptPrinter& printer, const Clock& clock, CodePage codePage)
    : m_database(database), m_printer(printer), m_clock(clock), m_codePage(std::move(codePage))
{}

Result<PrintOutcome> ReceiptService::print(const ReceiptDetails& details)
{
    Result<Receipt> receipt = layOut(details);
    // A failed settings read stops here, and nothing reaches the printer.
    if (!receipt)
        return receipt.error();
    return print(receipt.value());
}

Result<Receipt> ReceiptService::layOut(const ReceiptDetails& details)
{
    Result<ReceiptSettings> settings = ReceiptSettings::load(m_database);
    if (!settings)
        return settings.error();
    return Receipt{settings.value(), details, m_clock.now()};
}

QByteArray ReceiptService::job(const Receipt& receipt, ReceiptLayout::Print kind) const
{
    return ReceiptJob::bytes(ReceiptLayout::text(receipt.settings, receipt.details, receipt.printedAt, kind),
                             m_codePage);
}

PrintOutcome ReceiptService::print(const Receipt& receipt, ReceiptLayout::Print kind)
{
    // The bytes are built before locking, so the mutex is held only for the exchange with the
    // printer.
    const QByteArray bytes = job(receipt, kind);
    const QMutexLocker inUse(&m_printerInUse);
    return m_printer.print(documentName, bytes);
}

PrinterStatus ReceiptService::printerStatus()
{
    const QMutexLocker inUse(&m_printerInUse);
    return m_printer.status();
}
