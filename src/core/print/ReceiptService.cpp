#include "core/print/ReceiptService.h"

#include "core/print/ReceiptJob.h"
#include "core/print/ReceiptLayout.h"
#include "core/print/ReceiptSettings.h"

ReceiptService::ReceiptService(Database& database, ReceiptPrinter& printer, const Clock& clock, CodePage codePage)
    : m_database(database), m_printer(printer), m_clock(clock), m_codePage(std::move(codePage))
{}

Result<PrintOutcome> ReceiptService::print(const ReceiptDetails& details)
{
    Result<ReceiptSettings> settings = ReceiptSettings::load(m_database);
    if (!settings)
        return settings.error();
    const QString text = ReceiptLayout::text(settings.value(), details, m_clock.now());
    return m_printer.print(documentName, ReceiptJob::bytes(text, m_codePage));
}
