#pragma once

#include "ui/common/ServiceWindow.h"

class KioskParts;
class MessageSeam;
class QLineEdit;

// The holder's PIN change: the old PIN, the new PIN and the new PIN again,
// then SIMPAN. Refusals keep the window open with what was typed; a change
// closes it accepted, and the opener then ends the card session so the holder
// starts again with the new PIN.
class PinChangeWindow final : public ServiceWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PinChangeWindow)

public:
    PinChangeWindow(KioskParts& parts, MessageSeam& messages, QWidget* parent = nullptr);

private:
    QLineEdit* addPinRow(const QString& caption, const char* boxName, const char* resetName);
    void save();
    void refuse(const QString& text, QLineEdit* focus);

    KioskParts& m_parts;
    MessageSeam& m_messages;
    QLineEdit* m_txtPinLama = nullptr;
    QLineEdit* m_txtPinBaru = nullptr;
    QLineEdit* m_txtUlangiPin = nullptr;
};
