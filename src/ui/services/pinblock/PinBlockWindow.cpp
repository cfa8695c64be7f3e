#include "ui/services/pinblock/PinBlockWindow.h"

PinBlockWindow::PinBlockWindow(KioskParts& parts, MessageSeam& messages, QWidget* parent)
    : ServiceWindow(QStringLiteral("frmTransaksiBlock"), parent), m_parts(parts), m_messages(messages)
{
    setTitle(QStringLiteral("PIN BLOCKING"));
    setSubtitle(QStringLiteral("Form ini untuk blokir PIN rekening tabungan"));
}
