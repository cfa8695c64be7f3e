#pragma once

#include "core/data/KioskConfig.h"

#include <QString>

// Texts the holder and the operator read on the kiosk's screen, exactly as the
// school knows them.
namespace KioskTexts {

// When the database server cannot be reached at start-up.
inline const QString connectionFailed = QStringLiteral(
    "Ada kesalahan dengan koneksi ke server, periksa apakah jaringan/server sudah berjalan dengan baik!");

// When the connection drops under a holder's action; nothing was processed.
inline const QString connectionLost =
    QStringLiteral("Koneksi ke server terputus. Tidak ada data yang diproses, silakan ulangi sebentar lagi.");

// When the connection dropped during the commit of a payment and the ledger
// could not be asked afterwards.
inline const QString outcomeUnknown =
    QStringLiteral("Koneksi ke server terputus saat transaksi disimpan. Periksa saldo sebelum mengulang pembayaran.");

// Any other server failure; the server's text follows on the next line.
inline const QString serverFailed = QStringLiteral("Terjadi kesalahan pada server, tidak ada data yang diproses.\n%1");

// When an account's recent wrong PINs refuse its PIN checks; the numbers are the settings'.
inline QString pinLockedOut(const PinLockoutSettings& lockout)
{
    return QStringLiteral("PIN salah %1 kali. Coba lagi setelah %2 menit atau hubungi Bag. Administrasi.")
        .arg(lockout.attempts)
        .arg(lockout.minutes);
}

inline const QString transactionSucceeded = QStringLiteral("Transaksi Sukses");
inline const QString printerNotRecognised = QStringLiteral("Printer tidak dikenali!");
inline const QString printerErrorCaption = QStringLiteral("Error");
inline const QString receiptNotPrinted =
    QStringLiteral("Struk tidak dapat dicetak. Transaksi sudah tersimpan, simpan nomor transaksi: %1");

// Asked before a window that moves money opens, when the printer cannot print;
// %1 says why, in one of the *Reason texts below.
inline const QString continueWithoutReceipt =
    QStringLiteral("Struk tidak dapat dicetak (%1). Lanjutkan transaksi tanpa struk?");
inline const QString paperOutReason = QStringLiteral("kertas printer habis");
inline const QString offlineReason = QStringLiteral("printer sedang offline");
inline const QString noAnswerReason = QStringLiteral("printer tidak menjawab");
inline const QString queueStoppedReason = QStringLiteral("antrean printer dihentikan");

// The main screen's line while the printer is out, or its paper runs low.
inline const QString paperOutNotice = QStringLiteral("KERTAS PRINTER HABIS");
inline const QString offlineNotice = QStringLiteral("PRINTER OFFLINE");
inline const QString noAnswerNotice = QStringLiteral("PRINTER TIDAK MENJAWAB");
inline const QString queueStoppedNotice = QStringLiteral("ANTREAN PRINTER DIHENTIKAN");
inline const QString paperNearEndNotice = QStringLiteral("KERTAS PRINTER HAMPIR HABIS");

// The caption of the reprint button on the main screen.
inline const QString reprintCaption = QStringLiteral("CETAK ULANG STRUK");

} // namespace KioskTexts
