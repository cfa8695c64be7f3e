#pragma once

#include "ui/common/ServiceWindow.h"

class KioskParts;
class MessageSeam;

class StatementWindow final : public ServiceWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatementWindow)

public:
    StatementWindow(KioskParts& parts, MessageSeam& messages, QWidget* parent = nullptr);

private:
    KioskParts& m_parts;
    MessageSeam& m_messages;
};
