#pragma once

#include "ui/common/ServiceWindow.h"

class KioskParts;
class MessageSeam;
class QLineEdit;

// The holder blocks the PIN with the student registration number and the
// PIN, then SIMPAN. Refusals keep the window open with what was typed; a block
// tells the holder where to get a new PIN and closes it. It opens between
// card sessions too, where every attempt is refused.
class PinBlockWindow final : public ServiceWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PinBlockWindow)

public:
    PinBlockWindow(KioskParts& parts, MessageSeam& messages, QWidget* parent = nullptr);

private:
    void save();
    void refuse(const QString& text, QLineEdit* focus);

    KioskParts& m_parts;
    MessageSeam& m_messages;
    QLineEdit* m_txtReg = nullptr;
    QLineEdit* m_txtPin = nullptr;
};
