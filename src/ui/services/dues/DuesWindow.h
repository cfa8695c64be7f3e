#pragma once

#include "ui/common/ServiceWindow.h"

class DuesTableModel;
class KioskParts;
class MessageSeam;
class QTableView;

// The holder's monthly school-fee and meal dues, one line per month as the
// server computes them when the window comes up. It only shows: KELUAR
// closes it.
class DuesWindow final : public ServiceWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DuesWindow)

public:
    DuesWindow(KioskParts& parts, MessageSeam& messages, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fill();

    KioskParts& m_parts;
    MessageSeam& m_messages;
    DuesTableModel* m_model = nullptr;
    QTableView* m_list = nullptr;
    bool m_filled = false;
};
