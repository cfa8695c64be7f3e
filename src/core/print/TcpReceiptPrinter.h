#pragma once

#include "core/print/ReceiptPrinter.h"

// Sends each receipt over one TCP connection to a network printer's raw port
// (usually 9100), closing the connection once the job is out.
class TcpReceiptPrinter final : public ReceiptPrinter
{
public:
    // Bounds on the kiosk's wait, so a printer that is switched off or stalls
    // costs the holder seconds, not a frozen screen.
    static constexpr int connectTimeoutMs = 3000;
    static constexpr int writeTimeoutMs = 10000;
    // Before a payment the holder waits for the printer's answer: a printer on
    // the kiosk's network connects within milliseconds or not at all.
    static constexpr int statusConnectTimeoutMs = 500;

    TcpReceiptPrinter(QString host, quint16 port);

    PrintOutcome print(const QString& documentName, const QByteArray& job) override;

    // Asks the printer over a connection of its own with ESC/POS real-time
    // status requests; no connection within the time is no answer.
    PrinterStatus status() override;

    const QString& host() const { return m_host; }
    quint16 port() const { return m_port; }

private:
    QString m_host;
    quint16 m_port;
};
