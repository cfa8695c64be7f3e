#pragma once

#include <QDialog>
#include <initializer_list>

class NumericKeypad;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The layout every service window shares, sized for the kiosk's touchscreen:
// the title and the sub-title that says what the form is for, one row per
// box with its label and, for an input, the "<>" button that empties it, the
// keypad beside the rows where the holder types, then PROSES and KELUAR.
// KELUAR closes the window without asking. The window centres itself on the
// one that opened it.
class ServiceWindow : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ServiceWindow)

public:
    void setTitle(const QString& title);
    QString title() const;
    void setSubtitle(const QString& subtitle);

protected:
    ServiceWindow(const QString& objectName, QWidget* parent);

    // A row of the form: `caption`, then `box`; an input gets a "<>" button
    // named `resetName` beside it, which the caller connects.
    QPushButton* addInputRow(const QString& caption, QLineEdit* box, const char* resetName);
    // A row that only shows a value; `colour` is its background.
    void addDisplayRow(const QString& caption, QLineEdit* box, const char* colour);
    // A masked box for a PIN of at most six characters.
    QLineEdit* newPinBox(const char* name);
    // A line under the rows, such as a hint.
    QLabel* addNote(const QString& text);
    // A widget across the whole width (a list), which takes the spare height.
    void addWideWidget(QWidget* widget);
    // The keypad, right of the rows, typing into whichever of `boxes` has the
    // focus.
    NumericKeypad* addKeypad(std::initializer_list<QLineEdit*> boxes);

    // The action's caption: "PROSES" unless the form says "SIMPAN".
    void setProcessCaption(const QString& caption);
    // A window that only shows something has KELUAR alone.
    void removeProcessButton();

    // PROSES: the window's action.
    QPushButton* processButton() const { return m_cmdSimpan; }
    QPushButton* closeButton() const { return m_cmdKeluar; }

    void showEvent(QShowEvent* event) override;

private:
    QLabel* addCaption(const QString& caption, int row);

    QLabel* m_lblJudul = nullptr;
    QLabel* m_lblSubJudul = nullptr;
    QGridLayout* m_rows = nullptr;
    QVBoxLayout* m_rowsColumn = nullptr;
    QHBoxLayout* m_rowsAndKeypad = nullptr;
    QPushButton* m_cmdSimpan = nullptr;
    QPushButton* m_cmdKeluar = nullptr;
};
