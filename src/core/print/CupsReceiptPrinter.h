#pragma once

#include "core/print/ReceiptPrinter.h"

#include <QStringList>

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

    // What the spooler reports about the queue: its state (stopped), whether
    // it accepts jobs, and its state reasons (paper, offline, paused). A
    // spooler that does not answer, or no such queue, is no answer.
    PrinterStatus status() override;

    // The spooler's connection and answer are awaited this long at most.
    static constexpr int statusTimeoutMs = 1000;

    // The state from the queue's printer-state (IPP: 3 idle, 4 processing,
    // 5 stopped), printer-is-accepting-jobs and printer-state-reasons (each
    // keyword with or without its -error, -warning or -report suffix).
    static PrinterStatus fromQueue(int printerState, bool acceptingJobs, const QStringList& reasons);

    const QString& queue() const { return m_queue; }

private:
    QString m_queue;
};
