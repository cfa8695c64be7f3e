#pragma once

#include "core/print/PrinterStatus.h"

#include <QObject>
#include <QThread>

class ReceiptService;

// Keeps the receipt printer's latest state for the main screen. It asks in
// the background, on a thread of its own, so a printer that takes its time to
// (not) answer never holds up the screen; the answer comes back as
// statusChanged() on the thread that owns the watch.
class PrinterWatch final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PrinterWatch)

public:
    explicit PrinterWatch(ReceiptService& receipts, QObject* parent = nullptr);
    ~PrinterWatch() override;

    // Asks the printer now, in the background. While an answer is awaited, one
    // more request is made once it has come.
    void refresh();

    // An answer got elsewhere (asked before a payment): it replaces any the
    // watch is still waiting for, which was asked earlier.
    void record(const PrinterStatus& status);

signals:
    // Every answer, changed or not.
    void statusChanged(const PrinterStatus& status);

private:
    void ask();
    void answered(const PrinterStatus& status, quint64 generation);

    ReceiptService& m_receipts;
    QThread m_thread;
    QObject* m_worker = nullptr; // lives on m_thread
    quint64 m_generation = 0;    // counts the answers and requests, so a late answer cannot win
    bool m_asking = false;
    bool m_askAgain = false;
};
