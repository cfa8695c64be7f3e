/*
 * Runs ReceiptService::printerStatus() on a worker object living on m_thread and posts each result
 * back to the watch's own thread. A generation number, raised by each ask() and by record(), lets
 * answered() drop an answer that a newer request or a recorded status has overtaken. m_asking and
 * m_askAgain fold any number of refresh() calls made while waiting into a single follow-up
 * request.
 */
#include "core/print/PrinterWatch.h"

#include "core/print/ReceiptService.h"

PrinterWatch::PrinterWatch(ReceiptService& receipts, QObject* parent) : QObject(parent), m_receipts(receipts)
{
    m_thread.setObjectName(QStringLiteral("printer status"));
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
}

PrinterWatch::~PrinterWatch()
{
    // Never asked: the thread never ran to delete the worker.
    if (!m_thread.isRunning() && !m_thread.isFinished()) {
        delete m_worker;
        return;
    }
    // A request under way ends within its timeouts; its answer is dropped with this object.
    m_thread.quit();
    m_thread.wait();
}

void PrinterWatch::refresh()
{
    if (m_asking) {
        m_askAgain = true;
        return;
    }
    ask();
}

void PrinterWatch::ask()
{
    if (!m_thread.isRunning())
        m_thread.start();
    m_asking = true;
    m_askAgain = false;
    const quint64 generation = ++m_generation;
    QMetaObject::invokeMethod(
        m_worker,
        [this, generation] {
            const PrinterStatus status = m_receipts.printerStatus();
            QMetaObject::invokeMethod(
                this, [this, status, generation] { answered(status, generation); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void PrinterWatch::answered(const PrinterStatus& status, quint64 generation)
{
    m_asking = false;
    // Example: ask() makes generation 3, then record() makes it 4; the answer tagged 3 arrives and
    // is dropped, though m_asking is still cleared.
    if (generation == m_generation)
        emit statusChanged(status);
    if (m_askAgain)
        ask();
}

void PrinterWatch::record(const PrinterStatus& status)
{
    ++m_generation;
    emit statusChanged(status);
}
