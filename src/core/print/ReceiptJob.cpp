/*
 * Builds one printer job: the encoded receipt text between CR LF pairs, followed by the full-cut
 * command.
 */
#include "core/print/ReceiptJob.h"

namespace ReceiptJob {

QByteArray bytes(const QString& text, const CodePage& codePage)
{
    QByteArray job = QByteArrayLiteral("\r\n");
    job += codePage.encode(text);
    job += QByteArrayLiteral("\r\n");
    job.append(fullCut, sizeof(fullCut));
    return job;
}

} // namespace ReceiptJob
