/*
 * Holds the kiosk's long-lived parts, built from references the caller keeps alive, and runs the
 * jobs that need several of them together. Members are initialised in declaration order: the
 * hardware lookup is moved in before the network identity reads it, and the receipt service is
 * built before the printer watch that takes it. Receipt printing lays the receipt out once, keeps
 * it for reprinting while a session is open, and then prints it.
 */
#include "core/KioskParts.h"

#include "core/session/LoginLog.h"

KioskParts::KioskParts(const KioskConfig& config, Database& db, const Clock& clock, ReceiptPrinter& printer,
                       std::unique_ptr<HardwareAddressLookup> hardwareLookup)
    : m_config(config), m_db(db), m_clock(clock), m_hardwareLookup(std::move(hardwareLookup)),
      m_networkIdentity(*m_hardwareLookup), m_posting(db, clock),
      m_receipts(db, printer, clock, CodePage(config.printerCodepage)), m_printerWatch(m_receipts)
{}

Result<void> KioskParts::loadStartupData()
{
    // The qualification calls the free loader function, not this member of the same name.
    Result<StartupData> data = ::loadStartupData(m_db);
    if (!data)
        return data.error();
    // m_startup is replaced only on success; a failure leaves the earlier data in place.
    m_startup = std::move(data.value());
    return {};
}

Result<QString> KioskParts::writeLoginLog()
{
    return LoginLog(m_db, m_clock, m_config.operatorAlias).write(m_networkIdentity.read());
}

Result<PrintOutcome> KioskParts::printLastReceipt()
{
    const Holder& holder = m_session.holder();
    const LastTransaction& last = m_session.lastTransaction();
    ReceiptDetails details;
    details.account = holder.account;
    details.name = holder.name;
    details.className = holder.className;
    details.kind = last.kind;
    details.destination = last.destination;
    details.amount = last.amountText;
    details.transId = last.transactionId;
    details.channel = m_startup.parameters.channel;
    Result<Receipt> receipt = m_receipts.layOut(details);
    // Printed or not, it is this posting's receipt the holder may ask for again;
    // one that could not be laid out leaves nothing to print again.
    m_session.setReceiptToReprint(receipt && m_session.isOpen() ? std::optional<Receipt>(receipt.value())
                                                                : std::nullopt);
    // A layout error is returned without printing anything.
    if (!receipt)
        return receipt.error();
    return m_receipts.print(receipt.value());
}
