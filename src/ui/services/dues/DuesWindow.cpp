#include "ui/services/dues/DuesWindow.h"

DuesWindow::DuesWindow(KioskParts& parts, MessageSeam& messages, QWidget* parent)
    : ServiceWindow(QStringLiteral("frmTransaksiSpp"), parent), m_parts(parts), m_messages(messages)
{
    setTitle(QStringLiteral("SCHOOL - MEAL PAYMENT INFORMATION "));
    setSubtitle(QStringLiteral("Form ini untuk melihat informasi pembayaran uang pondok dan uang makan"));
}
