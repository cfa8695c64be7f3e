/*
 * Builds a modal message dialog in a bordered panel: the style's standard icon for the given kind,
 * enlarged to 64 px, beside a wrapped plain-text message, over a centred row of one or two
 * finger-sized buttons. The message's width is bounded by the screen of the parent's window, and
 * the final size and position are set when the box is shown.
 */
#include "ui/common/KioskMessageBox.h"

#include "ui/common/KioskFonts.h"
#include "ui/common/KioskPanel.h"
#include "ui/common/WindowPlacement.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kIconSize = 64;
constexpr int kMessagePixels = 26;
constexpr int kMinimumMessageWidth = 520;
constexpr double kMaximumScreenShare = 0.8;
constexpr int kMargin = 24;
constexpr int kSpacing = 24;

QStyle::StandardPixmap standardPixmap(MessageSeam::Icon icon)
{
    switch (icon) {
    case MessageSeam::Icon::Information:
        return QStyle::SP_MessageBoxInformation;
    case MessageSeam::Icon::Warning:
        return QStyle::SP_MessageBoxWarning;
    case MessageSeam::Icon::Critical:
        return QStyle::SP_MessageBoxCritical;
    }
    // Reached only by a value outside the three listed, which falls back to the information icon.
    return QStyle::SP_MessageBoxInformation;
}

// Styles often ship their message icons at 32 px only; the kiosk shows them twice as large.
QPixmap largeIcon(const QIcon& icon)
{
    const QPixmap pixmap = icon.pixmap(QSize(kIconSize, kIconSize));
    // A missing icon, or one already at least 64 logical pixels wide, is returned unchanged.
    if (pixmap.isNull() || pixmap.deviceIndependentSize().width() >= kIconSize)
        return pixmap;
    const qreal ratio = pixmap.devicePixelRatio();
    // Scaled in device pixels and given back its ratio, so it stays 64 logical pixels: a 32 px
    // icon at ratio 2 becomes 128 device pixels shown as 64.
    QPixmap scaled = pixmap.scaled(QSize(kIconSize, kIconSize) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

} // namespace

KioskMessageBox::KioskMessageBox(MessageSeam::Icon icon, const QString& caption, const QString& text, QWidget* parent,
                                 Buttons buttons)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("kioskMessageBox"));
    setWindowTitle(caption);
    setModal(true);
    QFrame* panel = KioskPanel::newPanel(this);

    m_icon = new QLabel(panel);
    m_icon->setObjectName(QStringLiteral("lblIcon"));
    m_icon->setPixmap(largeIcon(style()->standardIcon(standardPixmap(icon), nullptr, this)));
    m_icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    m_message = new QLabel(text, panel);
    m_message->setObjectName(QStringLiteral("lblMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_message->setFont(kioskPixelFont(kMessagePixels));
    // The whole box stays within its share of the screen, icon and margins included, and longer text
    // wraps; only a screen too small for both gives up the minimum width.
    const int screenWidth = screenOf(parent ? parent->window() : nullptr)->availableGeometry().width();
    // Example: on a 1024 px wide screen with a 64 px icon, 819 - 64 - 24 - 2 * 27 gives 677, so
    // the message may be 520 to 677 px wide; on a 600 px screen widest is 338 and both bounds
    // become 338.
    const int widest = int(screenWidth * kMaximumScreenShare) - m_icon->sizeHint().width() - kSpacing -
                       2 * (kMargin + KioskPanel::kBorder);
    m_message->setMinimumWidth(std::min(kMinimumMessageWidth, widest));
    // A negative widest is clamped to zero for the maximum width.
    m_message->setMaximumWidth(std::max(widest, 0));

    auto* buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(kSpacing);
    buttonRow->addStretch();
    if (buttons == Buttons::YesNo) {
        QPushButton* yes = KioskPanel::newButton(QStringLiteral("YA"), QStringLiteral("cmdYa"), panel);
        // In a question TIDAK becomes m_default, the button given default status and focus below,
        // and it rejects; YA is added first, so it stands to TIDAK's left.
        m_default = KioskPanel::newButton(QStringLiteral("TIDAK"), QStringLiteral("cmdTidak"), panel);
        connect(yes, &QPushButton::clicked, this, &QDialog::accept);
        connect(m_default, &QPushButton::clicked, this, &QDialog::reject);
        buttonRow->addWidget(yes);
    } else {
        m_default = KioskPanel::newButton(QStringLiteral("OK"), QStringLiteral("cmdOK"), panel);
        connect(m_default, &QPushButton::clicked, this, &QDialog::accept);
    }
    m_default->setDefault(true);
    buttonRow->addWidget(m_default);
    buttonRow->addStretch();

    auto* content = new QHBoxLayout;
    content->setSpacing(kSpacing);
    // The icon keeps its own size at the top while the message takes all the spare width.
    content->addWidget(m_icon, 0, Qt::AlignTop);
    content->addWidget(m_message, 1);

    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    panelLayout->setSpacing(kSpacing);
    panelLayout->addLayout(content);
    panelLayout->addLayout(buttonRow);

    auto* layout = new QVBoxLayout(this);
    // Sized when shown, to the wrapped text's full height (see centreOnParentWindow).
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);

    m_default->setFocus();
}

QString KioskMessageBox::text() const
{
    return m_message->text();
}

void KioskMessageBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The base show runs first, so the dialog is already visible when it is sized and centred.
    centreOnParentWindow(*this);
}
