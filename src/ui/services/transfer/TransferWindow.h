#pragma once

#include "core/services/transfer/TransferService.h"
#include "ui/common/ServiceWindow.h"

class AmountBox;
class KioskParts;
class MessageSeam;
class QLineEdit;

// A transfer to a friend's savings account. While the holder types the
// friend's account the window looks it up and shows the name and class.
// Refusals keep the window open with what was typed; a posted transfer prints
// the receipt and closes it.
class TransferWindow final : public ServiceWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TransferWindow)

public:
    // `kindText` names the attempt in the activity log.
    TransferWindow(const QString& kindText, KioskParts& parts, MessageSeam& messages, QWidget* parent = nullptr);

private:
    void lookUpDestination();
    void clearDestination();
    void process();
    void refuse(const QString& text, QWidget* focus);

    QString m_kindText;
    KioskParts& m_parts;
    MessageSeam& m_messages;
    TransferService::LookupState m_lookup = TransferService::LookupState::None;
    QLineEdit* m_txtPin = nullptr;
    QLineEdit* m_txtRekening = nullptr;
    QLineEdit* m_txtNama = nullptr;
    QLineEdit* m_txtKelas = nullptr;
    QLineEdit* m_txtLimit = nullptr;
    QLineEdit* m_txtKeterangan = nullptr;
    AmountBox* m_txtNominal = nullptr;
};
