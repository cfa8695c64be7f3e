#pragma once

#include "core/print/ReceiptPrinter.h"

#include <QByteArrayList>
#include <QStringList>
#include <atomic>

// A receipt printer that keeps every job, or answers with a set outcome; asked
// for its state, it answers the state set (the kiosk asks from other threads).
class RecordingPrinter final : public ReceiptPrinter
{
public:
    PrintOutcome print(const QString& documentName, const QByteArray& job) override
    {
        if (!m_answer.ok())
            return m_answer;
        documents.append(documentName);
        jobs.append(job);
        return PrintOutcome::printed();
    }
    void answerWith(PrintOutcome outcome) { m_answer = std::move(outcome); }
    PrinterStatus status() override { return PrinterStatus::of(state.load()); }

    std::atomic<PrinterStatus::State> state{PrinterStatus::State::Unknown};

    QStringList documents;
    QByteArrayList jobs;

    // A receipt copy without the line of its copy mark ("SALINAN"), to
    // compare with the original; empty when the copy has no mark.
    static QByteArray withoutCopyMark(QByteArray copy)
    {
        const qsizetype mark = copy.indexOf("SALINAN\r\n");
        if (mark <= 0)
            return {};
        const qsizetype lineStart = copy.lastIndexOf("\r\n", mark) + 2;
        return copy.remove(lineStart, mark + 9 - lineStart);
    }

private:
    PrintOutcome m_answer = PrintOutcome::printed();
};
