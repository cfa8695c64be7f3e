#pragma once

#include "app/MessageSeam.h"
#include "data/Result.h"

// What the holder reads when the server fails them.
inline const QString kConnectionLostText =
    QStringLiteral("Koneksi ke server terputus. Tidak ada data yang diproses, silakan ulangi sebentar lagi.");

// Shows a database failure in one modal message, in words a holder
// understands, with the server's text for the operator.
void showDatabaseError(MessageSeam& messages, const Error& error);
