/*
 * Builds the window that blocks a holder's PIN from a student registration number and that PIN,
 * and sends both to PinBlockService on SIMPAN. Both boxes share one keypad, and each has a button
 * that clears it and gives it focus. save turns each refusal into a warning through refuse, moving
 * focus to the empty field when the status names one. Blocked shows the closing message and
 * accepts.
 */
#include "ui/services/pinblock/PinBlockWindow.h"

#include "core/KioskParts.h"
#include "core/services/pinblock/PinBlockService.h"
#include "ui/common/ErrorMessage.h"
#include "ui/common/KioskTexts.h"
#include "ui/common/MessageSeam.h"

#include <QLineEdit>
#include <QPushButton>

PinBlockWindow::PinBlockWindow(KioskParts& parts, MessageSeam& messages, QWidget* parent)
    : ServiceWindow(QStringLiteral("frmTransaksiBlock"), parent), m_parts(parts), m_messages(messages)
{
    setTitle(QStringLiteral("PIN BLOCKING"));
    setSubtitle(QStringLiteral("Form ini untuk blokir PIN rekening tabungan"));

    m_txtReg = new QLineEdit(this);
    m_txtReg->setObjectName(QStringLiteral("txtReg"));
    m_txtReg->setAlignment(Qt::AlignCenter);
    QPushButton* clearRegistration = addInputRow(QStringLiteral("REG. SISWA"), m_txtReg, "cmdSelect1");
    connect(clearRegistration, &QPushButton::clicked, this, [this] {
        m_txtReg->clear();
        m_txtReg->setFocus();
    });

    m_txtPin = newPinBox("txtPin");
    QPushButton* clearPin = addInputRow(QStringLiteral("PIN TRANSAKSI"), m_txtPin, "Command1");
    connect(clearPin, &QPushButton::clicked, this, [this] {
        m_txtPin->clear();
        m_txtPin->setFocus();
    });

    addKeypad({m_txtReg, m_txtPin});
    setTabOrder(m_txtReg, m_txtPin);
    setProcessCaption(QStringLiteral("SIMPAN"));
    connect(processButton(), &QPushButton::clicked, this, &PinBlockWindow::save);
    m_txtReg->setFocus();
}

// Shows the warning and then puts the cursor in the given box. A null box, as used for lock-out
// and not-valid, leaves focus where it was.
void PinBlockWindow::refuse(const QString& text, QLineEdit* focus)
{
    m_messages.message(text, MessageSeam::Icon::Warning, kAppTitle);
    if (focus)
        focus->setFocus();
}

void PinBlockWindow::save()
{
    // Both texts go to the service as typed. The service decides which check fails first, and the
    // switch below only turns its status into a message.
    PinBlockService::Request request;
    request.registration = m_txtReg->text();
    request.pin = m_txtPin->text();

    const Result<PinBlockService::Status> status =
        m_parts.onDatabase([&] { return PinBlockService(m_parts).process(request); });
    // A database error is shown and ends the press with the window still open and the entries
    // kept.
    if (!status) {
        showErrorMessage(m_messages, status.error());
        return;
    }
    switch (*status) {
    case PinBlockService::Status::RegistrationMissing:
        return refuse(QStringLiteral("REG SISWA harus diisi!"), m_txtReg);
    case PinBlockService::Status::PinMissing:
        return refuse(QStringLiteral("PIN harus diisi!"), m_txtPin);
    case PinBlockService::Status::PinLockedOut:
        return refuse(KioskTexts::pinLockedOut(m_parts.config().pinLockout), nullptr);
    case PinBlockService::Status::NotValid:
        return refuse(QStringLiteral("REG/PIN tidak valid!"), nullptr);
    case PinBlockService::Status::Blocked:
        break;
    }
    // A warning: the card no longer pays until the office sets a new PIN.
    m_messages.message(QStringLiteral("Blokir PIN SUKSES! \r\nSilahkan ke Bag. Administrasi untuk PIN BARU!"),
                       MessageSeam::Icon::Warning, kAppTitle);
    accept();
}
