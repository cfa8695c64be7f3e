#pragma once

#include <QDialog>
#include <QString>

class KioskButton;
class QKeyEvent;
class QLabel;

// The small modal message of the main window: one large line of text and an OK button. The caller sets
// the text and shows it; OK, Enter, Space or Escape closes it.
class InfoDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InfoDialog)

public:
    explicit InfoDialog(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_info = nullptr;
    KioskButton* m_ok = nullptr;
};
