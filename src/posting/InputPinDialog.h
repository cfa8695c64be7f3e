#pragma once

#include "app/KioskContext.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// The card and PIN dialog. In "Start" mode the card reader types the card's
// ten characters into the box and the holder is asked for the PIN; in "Bayar"
// mode the box takes the six-digit PIN that confirms a payment. The box is
// always masked.
class InputPinDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InputPinDialog)

public:
    InputPinDialog(KioskContext& context, QWidget* parent = nullptr);

    QString view() const { return m_view; }
    // "Start" or "Bayar"; any other mode ignores all input.
    void setView(const QString& view);

    // In "Bayar" mode: called with the PIN once six characters are typed.
    void setPinHandler(std::function<void(const QString&)> handler) { m_pinHandler = std::move(handler); }

    void setInfo(const QString& text);
    QString info() const;
    void setMaxLength(int length);
    QLineEdit* entry() const { return m_txtRfid; }

    // The "Start" card check: runs when the box holds ten characters.
    void cekKartu();

private:
    void onTextChanged(const QString& text);

    KioskContext& m_context;
    QString m_view;
    std::function<void(const QString&)> m_pinHandler;
    QLabel* m_lblInfo = nullptr;
    QLineEdit* m_txtRfid = nullptr;
    QPushButton* m_cmdReset = nullptr;
    QPushButton* m_cmdKeluar = nullptr;
};
