/*
 * Builds the PIN-change window with three PIN rows (old, new and repeated) and passes them to
 * PinChangeService when SIMPAN is pressed. The rows are made by addPinRow, and the tab order
 * follows them from top to bottom. save turns each refusal into a warning that focuses the field
 * it concerns, or no field for lock-out and a wrong old PIN. Changed shows the success message and
 * accepts.
 */
#include "ui/services/pinchange/PinChangeWindow.h"

#include "core/KioskParts.h"
#include "core/services/pinchange/PinChangeService.h"
#include "ui/common/ErrorMessage.h"
#include "ui/common/KioskTexts.h"
#include "ui/common/MessageSeam.h"

#include <QLineEdit>
#include <QPushButton>

PinChangeWindow::PinChangeWindow(KioskParts& parts, MessageSeam& messages, QWidget* parent)
    : ServiceWindow(QStringLiteral("frmTransaksiGantiPin"), parent), m_parts(parts), m_messages(messages)
{
    setTitle(QStringLiteral("CHANGE PIN"));
    setSubtitle(QStringLiteral("Form ini untuk mengganti PIN transaksi"));

    m_txtPinLama = addPinRow(QStringLiteral("PIN LAMA"), "txtPinLama", "cmdSelect1");
    m_txtPinBaru = addPinRow(QStringLiteral("PIN BARU"), "txtPinBaru", "Command1");
    m_txtUlangiPin = addPinRow(QStringLiteral("ULANGI PIN BARU"), "txtUlangiPin", "Command2");
    addNote(QStringLiteral("Maksimal 6 digit angka"));

    addKeypad({m_txtPinLama, m_txtPinBaru, m_txtUlangiPin});
    setTabOrder(m_txtPinLama, m_txtPinBaru);
    setTabOrder(m_txtPinBaru, m_txtUlangiPin);
    setProcessCaption(QStringLiteral("SIMPAN"));
    connect(processButton(), &QPushButton::clicked, this, &PinChangeWindow::save);
    m_txtPinLama->setFocus();
}

// Creates a PIN box and its row. The lambda captures the box pointer by value, so each row's reset
// button clears and focuses only its own box. Because this is the connection's context, the
// connection ends with the window.
QLineEdit* PinChangeWindow::addPinRow(const QString& caption, const char* boxName, const char* resetName)
{
    QLineEdit* box = newPinBox(boxName);
    QPushButton* reset = addInputRow(caption, box, resetName);
    connect(reset, &QPushButton::clicked, this, [box] {
        box->clear();
        box->setFocus();
    });
    return box;
}

// A null focus is used for refusals that concern no single box, and it leaves the cursor where it
// was.
void PinChangeWindow::refuse(const QString& text, QLineEdit* focus)
{
    m_messages.message(text, MessageSeam::Icon::Warning, kAppTitle);
    if (focus)
        focus->setFocus();
}

void PinChangeWindow::save()
{
    PinChangeService::Request request;
    request.oldPin = m_txtPinLama->text();
    request.newPin = m_txtPinBaru->text();
    request.repeatedPin = m_txtUlangiPin->text();

    // The three texts go as typed. The service decides which checks run and in what order, so the
    // order of cases below carries no precedence.
    const Result<PinChangeService::Status> status =
        m_parts.onDatabase([&] { return PinChangeService(m_parts).process(request); });
    if (!status) {
        showErrorMessage(m_messages, status.error());
        return;
    }
    switch (*status) {
    case PinChangeService::Status::OldPinMissing:
        return refuse(QStringLiteral("PIN Lama tidak boleh kosong!"), m_txtPinLama);
    case PinChangeService::Status::NewPinMissing:
        return refuse(QStringLiteral("PIN Baru tidak boleh kosong!"), m_txtPinBaru);
    case PinChangeService::Status::RepeatMissing:
        return refuse(QStringLiteral("Ulangi PIN Baru tidak boleh kosong!"), m_txtUlangiPin);
    // Focus goes to the repeat box rather than the new one, so only the copy has to be retyped.
    case PinChangeService::Status::RepeatDiffers:
        return refuse(QStringLiteral("Ulangi PIN Baru harus sama dengan pin baru!"), m_txtUlangiPin);
    case PinChangeService::Status::NewPinNotSixDigits:
        return refuse(QStringLiteral("PIN Baru harus 6 digit angka!"), m_txtPinBaru);
    case PinChangeService::Status::PinLockedOut:
        return refuse(KioskTexts::pinLockedOut(m_parts.config().pinLockout), nullptr);
    case PinChangeService::Status::WrongOldPin:
        return refuse(QStringLiteral("PIN LAMA tidak valid!"), nullptr);
    case PinChangeService::Status::Changed:
        break;
    }
    m_messages.message(QStringLiteral("Penggantian PIN SUKSES, Silahkan START TRANSACTION kembali!"),
                       MessageSeam::Icon::Information, kAppTitle);
    accept();
}
