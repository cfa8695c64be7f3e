#pragma once

#include "ui/common/ServiceWindow.h"

class KioskParts;
class MessageSeam;

class DuesWindow final : public ServiceWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DuesWindow)

public:
    DuesWindow(KioskParts& parts, MessageSeam& messages, QWidget* parent = nullptr);

private:
    KioskParts& m_parts;
    MessageSeam& m_messages;
};
