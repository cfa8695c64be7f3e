#include "ui/services/statement/StatementWindow.h"

StatementWindow::StatementWindow(KioskParts& parts, MessageSeam& messages, QWidget* parent)
    : ServiceWindow(QStringLiteral("frmTransaksiMutasi"), parent), m_parts(parts), m_messages(messages)
{
    setTitle(QStringLiteral("SAVING MUTATION"));
    setSubtitle(QStringLiteral("Form ini untuk melihat mutasi transaksi tabungan"));
}
