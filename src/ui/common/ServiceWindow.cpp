/*
 * Builds the shared frame of the kiosk's service forms. The constructor lays out the title, the
 * sub-title, an empty grid of rows and the PROSES and KELUAR buttons, and the protected add*
 * methods let each subclass fill the grid afterwards. Each row lands below the last because it
 * takes the grid's current row count. addKeypad puts a keypad beside the grid and widens the
 * window to fit it, and showEvent sizes and centres the window each time it is shown.
 */
#include "ui/common/ServiceWindow.h"

#include "ui/common/KioskFonts.h"
#include "ui/common/MessageSeam.h"
#include "ui/common/WindowPlacement.h"
#include "ui/widgets/NumericKeypad.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Pixel sizes chosen to be read at arm's length and pressed with a finger.
constexpr int kTitlePixels = 34;
constexpr int kSubtitlePixels = 20;
constexpr int kCaptionPixels = 22;
constexpr int kBoxPixels = 28;
constexpr int kButtonPixels = 26;
constexpr int kBoxHeight = 52;
constexpr QSize kResetSize(84, 52);
constexpr QSize kActionSize(240, 68);
constexpr int kWindowWidth = 860;
constexpr int kKeypadGap = 28;

// These buttons never take the focus and are not auto-default. A tap therefore leaves the focus in
// the box the keypad types into, and Enter in a box does not press them; `colour` goes into the
// style sheet as given.
QPushButton* actionButton(const char* name, const QString& caption, const char* colour, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    button->setMinimumSize(kActionSize);
    button->setFont(kioskPixelFont(kButtonPixels, true));
    button->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: black; border: 3px outset #808080; "
                       "border-radius: 6px; } QPushButton:pressed { border-style: inset; }")
            .arg(QString::fromLatin1(colour)));
    return button;
}
} // namespace

// The window is modal and its title bar has no close or help button, so KELUAR, connected to
// reject, is the on-screen way out; the title and sub-title stay empty until setTitle and
// setSubtitle fill them.
ServiceWindow::ServiceWindow(const QString& objectName, QWidget* parent) : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(kAppTitle);
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setMinimumWidth(kWindowWidth);
    // A gold frame sets the window apart from the main screen behind it.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("ServiceWindow { background-color: #134a80; border: 4px solid #f0b400; }"));

    m_lblJudul = new QLabel(this);
    m_lblJudul->setObjectName(QStringLiteral("lblJudul"));
    m_lblJudul->setFont(kioskPixelFont(kTitlePixels, true));
    m_lblJudul->setAlignment(Qt::AlignCenter);
    m_lblJudul->setStyleSheet(QStringLiteral("color: white; background-color: #082c50; padding: 6px;"));
    m_lblSubJudul = new QLabel(this);
    m_lblSubJudul->setObjectName(QStringLiteral("lblSubJudul"));
    m_lblSubJudul->setFont(kioskPixelFont(kSubtitlePixels, false));
    m_lblSubJudul->setAlignment(Qt::AlignCenter);
    m_lblSubJudul->setWordWrap(true);
    m_lblSubJudul->setStyleSheet(QStringLiteral("color: #f0b400;"));

    // Column 0 holds captions, column 1 the boxes and column 2 the "<>" buttons; the stretch on
    // column 1 gives all spare width to the boxes.
    m_rows = new QGridLayout;
    m_rows->setHorizontalSpacing(16);
    m_rows->setVerticalSpacing(10);
    m_rows->setColumnStretch(1, 1);
    // The grid sits in a column inside a row, so addKeypad can put a stretch under the grid and
    // the keypad to its right without rebuilding the layout.
    m_rowsColumn = new QVBoxLayout;
    m_rowsColumn->setContentsMargins(0, 0, 0, 0);
    m_rowsColumn->addLayout(m_rows);
    m_rowsAndKeypad = new QHBoxLayout;
    m_rowsAndKeypad->setContentsMargins(0, 0, 0, 0);
    m_rowsAndKeypad->addLayout(m_rowsColumn, 1);

    m_cmdSimpan = actionButton("cmdSimpan", QStringLiteral("PROSES"), "#80FF80", this);
    m_cmdKeluar = actionButton("cmdKeluar", QStringLiteral("KELUAR"), "#FFC0C0", this);
    connect(m_cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
    auto* actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(m_cmdSimpan);
    actions->addSpacing(32);
    actions->addWidget(m_cmdKeluar);
    actions->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 16, 28, 18);
    layout->setSpacing(10);
    layout->addWidget(m_lblJudul);
    layout->addWidget(m_lblSubJudul);
    layout->addSpacing(8);
    layout->addLayout(m_rowsAndKeypad);
    layout->addSpacing(8);
    layout->addLayout(actions);
}

void ServiceWindow::setTitle(const QString& title)
{
    m_lblJudul->setText(title);
}

QString ServiceWindow::title() const
{
    return m_lblJudul->text();
}

void ServiceWindow::setSubtitle(const QString& subtitle)
{
    m_lblSubJudul->setText(subtitle);
}

QLabel* ServiceWindow::addCaption(const QString& caption, int row)
{
    auto* label = new QLabel(caption, this);
    label->setFont(kioskPixelFont(kCaptionPixels, true));
    label->setStyleSheet(QStringLiteral("color: white;"));
    m_rows->addWidget(label, row, 0);
    return label;
}

QPushButton* ServiceWindow::addInputRow(const QString& caption, QLineEdit* box, const char* resetName)
{
    // Each call appends a row after the last one in use, so rows appear in call order. The box is
    // reparented and restyled, and the returned "<>" button does nothing until the caller connects
    // it.
    const int row = m_rows->rowCount();
    addCaption(caption, row);
    box->setParent(this);
    box->setFont(kioskPixelFont(kBoxPixels, true));
    box->setMinimumHeight(kBoxHeight);
    box->setStyleSheet(QStringLiteral("background-color: white; color: black;"));
    m_rows->addWidget(box, row, 1);
    auto* reset = new QPushButton(QStringLiteral("<>"), this);
    reset->setObjectName(QString::fromLatin1(resetName));
    reset->setAutoDefault(false);
    reset->setFocusPolicy(Qt::NoFocus);
    reset->setFixedSize(kResetSize);
    reset->setFont(kioskPixelFont(kButtonPixels, true));
    m_rows->addWidget(reset, row, 2);
    return reset;
}

void ServiceWindow::addDisplayRow(const QString& caption, QLineEdit* box, const char* colour)
{
    // Read-only and without focus, so the keypad never types into it and a tap leaves the focus
    // where it was.
    const int row = m_rows->rowCount();
    addCaption(caption, row);
    box->setParent(this);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setFont(kioskPixelFont(kBoxPixels, false));
    box->setMinimumHeight(kBoxHeight);
    box->setStyleSheet(QStringLiteral("background-color: %1; color: black;").arg(QString::fromLatin1(colour)));
    m_rows->addWidget(box, row, 1);
}

QLabel* ServiceWindow::addNote(const QString& text)
{
    auto* note = new QLabel(text, this);
    note->setFont(kioskPixelFont(kSubtitlePixels, false));
    note->setStyleSheet(QStringLiteral("color: white;"));
    // Spans the box and button columns and leaves the caption column empty.
    m_rows->addWidget(note, m_rows->rowCount(), 1, 1, 2);
    return note;
}

void ServiceWindow::addWideWidget(QWidget* widget)
{
    widget->setParent(this);
    // Spans all three columns; the stretch goes on the row just added, so that row takes any extra
    // height.
    m_rows->addWidget(widget, m_rows->rowCount(), 0, 1, 3);
    m_rows->setRowStretch(m_rows->rowCount() - 1, 1);
}

// Each call adds another stretch, gap and keypad. Example: a keypad whose size hint is 300 px wide
// sets the minimum width to 860 + 28 + 300 = 1188 px.
NumericKeypad* ServiceWindow::addKeypad(std::initializer_list<QLineEdit*> boxes)
{
    auto* keypad = new NumericKeypad(this);
    for (QLineEdit* box : boxes)
        keypad->serve(box);
    // The rows keep their height at the top when the keypad is the taller.
    m_rowsColumn->addStretch(1);
    m_rowsAndKeypad->addSpacing(kKeypadGap);
    m_rowsAndKeypad->addWidget(keypad, 0, Qt::AlignTop);
    // The boxes keep the width they had without the keypad.
    setMinimumWidth(kWindowWidth + kKeypadGap + keypad->sizeHint().width());
    return keypad;
}

void ServiceWindow::setProcessCaption(const QString& caption)
{
    m_cmdSimpan->setText(caption);
}

void ServiceWindow::removeProcessButton()
{
    // Deleting the button also takes it out of the actions row; processButton() returns null
    // afterwards.
    delete m_cmdSimpan;
    m_cmdSimpan = nullptr;
}

QLineEdit* ServiceWindow::newPinBox(const char* name)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(QString::fromLatin1(name));
    box->setEchoMode(QLineEdit::Password);
    box->setMaxLength(6);
    box->setAlignment(Qt::AlignCenter);
    return box;
}

void ServiceWindow::showEvent(QShowEvent* event)
{
    // The base show runs first. centreOnParentWindow then resizes the window to its layout's full
    // size hint, which resize still holds to the minimum width set by addKeypad, and re-centres
    // the window on every show.
    QDialog::showEvent(event);
    centreOnParentWindow(*this);
}
