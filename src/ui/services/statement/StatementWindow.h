#pragma once

#include "ui/common/ServiceWindow.h"

class KioskParts;
class MessageSeam;
class QTableView;
class StatementModel;

// The savings statement: the session's posted ledger rows, newest first, with
// the running balance, filled once when the window opens. The list scrolls by
// touch; the window has KELUAR alone.
class StatementWindow final : public ServiceWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatementWindow)

public:
    StatementWindow(KioskParts& parts, MessageSeam& messages, QWidget* parent = nullptr);

    // The list's font size in points: the parameter when it is a number, kept
    // within what the columns can hold, else the designed size.
    static double listPointSize(const QString& parameter);

private:
    void setUpList();
    void fill();

    KioskParts& m_parts;
    MessageSeam& m_messages;
    StatementModel* m_model = nullptr;
    QTableView* m_list = nullptr;
};
