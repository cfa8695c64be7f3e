#pragma once

#include "core/print/ReceiptPrinter.h"

// Appends each receipt's bytes to a file: the demo's printer, and a way to
// hand jobs to another program.
class FileReceiptPrinter final : public ReceiptPrinter
{
public:
    explicit FileReceiptPrinter(QString path);

    PrintOutcome print(const QString& documentName, const QByteArray& job) override;

    // A file has no paper to run out of: Unknown, which counts as ready.
    PrinterStatus status() override;

    const QString& path() const { return m_path; }

private:
    QString m_path;
};
