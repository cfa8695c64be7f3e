#pragma once

#include "core/print/ReceiptPrinter.h"

// Sends each receipt as one raw job through the CUPS spooler, to a named queue
// or to the default destination. The server is libcups' usual choice
// (CUPS_SERVER, client.conf, else the local scheduler).
class CupsReceiptPrinter final : public ReceiptPrinter
{
public:
    // An empty queue name means the default destination, looked up afresh for
    // every job so a change of default takes effect at once.
    explicit CupsReceiptPrinter(QString queue = QString());

    PrintOutcome print(const QString& documentName, const QByteArray& job) override;

    const QString& queue() const { return m_queue; }

private:
    QString m_queue;
};
