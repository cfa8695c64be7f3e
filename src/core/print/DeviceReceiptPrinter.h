#pragma once

#include "core/print/ReceiptPrinter.h"

// Writes each receipt straight to a printer device, e.g. a USB receipt
// printer at /dev/usb/lp0.
class DeviceReceiptPrinter final : public ReceiptPrinter
{
public:
    // A printer that stops taking data (paper out, cover open) fails the job
    // after this long instead of freezing the kiosk.
    static constexpr int writeTimeoutMs = 10000;

    explicit DeviceReceiptPrinter(QString path);

    PrintOutcome print(const QString& documentName, const QByteArray& job) override;

    // Asks the printer through the device with ESC/POS real-time status
    // requests; a device that cannot be opened at all does not answer.
    PrinterStatus status() override;

    const QString& path() const { return m_path; }

private:
    QString m_path;
};
