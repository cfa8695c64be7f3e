#pragma once

#include "core/print/CodePage.h"

#include <QByteArray>
#include <QString>

// The raw bytes of one receipt job for an ESC/POS printer.
namespace ReceiptJob {

// GS V 48: cut the paper fully once the receipt is out.
inline constexpr char fullCut[] = {0x1d, 0x56, 0x30};

// CR LF, the text in the printer's code page, CR LF, then the full cut.
QByteArray bytes(const QString& text, const CodePage& codePage);

} // namespace ReceiptJob
