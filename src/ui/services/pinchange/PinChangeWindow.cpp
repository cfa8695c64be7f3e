#include "ui/services/pinchange/PinChangeWindow.h"

PinChangeWindow::PinChangeWindow(KioskParts& parts, MessageSeam& messages, QWidget* parent)
    : ServiceWindow(QStringLiteral("frmTransaksiGantiPin"), parent), m_parts(parts), m_messages(messages)
{
    setTitle(QStringLiteral("CHANGE PIN"));
    setSubtitle(QStringLiteral("Form ini untuk mengganti PIN transaksi"));
}
