/*
 * Draws and drives the kiosk's own push or toggle button: face styles numbered 0 to 10, an
 * optional icon, a wrapped caption and a tooltip window of its own. Setters store a value and then
 * call relayout(), which caches the caption rectangle and text flags, or only update(). paintEvent
 * resolves every colour into a Face, hands it to one face painter, then draws the icon, the cached
 * caption and the focus rectangle. Pointer, mouse, Space and access-key events move m_state
 * between Normal, Hover and Pressed, and every click path runs clickHandling, which flips a
 * toggle's value before any clicked signal. readProperties and writeProperties move the whole
 * state to and from a QVariantMap under fixed keys.
 */
#include "ui/widgets/KioskButton.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <algorithm>
#include <array>
#include <qdrawutil.h>

namespace {

using State = KioskButton::State;

// The caption is measured and drawn inside the client area less this border.
constexpr int kCaptionInset = 4;
// The style painted by the platform style through paintThemed; fallbackStyle refuses it, so a
// missing QStyle can never lead back to it.
constexpr int kThemeStyle = 6;
// Used whenever a stored style number is out of range; paintFace has no case for 3, so it gets the
// etched face.
constexpr int kPlainStyle = 3;
// The highest valid style number; iconMargin's table has kMaxStyle + 1 entries, one per style.
constexpr int kMaxStyle = 10;

// Runs one of the control's procedures. A failure ends that procedure quietly: the button must never
// take the window that holds it down with it.
template <typename Procedure> void guarded(Procedure&& procedure) noexcept
{
    // Every exception type is caught and dropped, which is what lets the function be noexcept and
    // be called from the destructor and event handlers; fields the procedure changed before
    // throwing stay changed.
    try {
        procedure();
    } catch (...) {
    }
}

// Each part is the rounded half of the two parts' sum.
QColor mid(const QColor& a, const QColor& b)
{
    // The +1 makes halves round up, for example red 10 and 11 give (10 + 11 + 1) / 2 = 11, and
    // blue 255 and 0 give 128.
    return QColor((a.red() + b.red() + 1) / 2, (a.green() + b.green() + 1) / 2, (a.blue() + b.blue() + 1) / 2);
}

// Moves each part a share k/255 of the way towards white.
QColor light(const QColor& c, int k)
{
    // Integer division truncates: with k = 128 a part of 0 becomes 128, 255 stays 255, and 100
    // becomes 128 + 127 * 100 / 255 = 177.
    const auto part = [k](int x) {
        return std::min(255, k + (255 - k) * x / 255);
    };
    return QColor(part(c.red()), part(c.green()), part(c.blue()));
}

// A one-by-one fill sets exactly one device pixel, with no pen width or antialiasing involved.
void setPixel(QPainter& p, int x, int y, const QColor& c)
{
    p.fillRect(QRect(x, y, 1, 1), c);
}

// A one-pixel outline whose corners are inclusive pixel coordinates, so no pen rounding can shift it.
void outline(QPainter& p, const QRect& r, const QColor& c)
{
    // QRect built from two points is inclusive, so each of these four rectangles is one pixel
    // thick; for a rect from (0,0) to (9,4) the top edge covers x 0 to 9 on row 0.
    p.fillRect(QRect(r.topLeft(), r.topRight()), c);
    p.fillRect(QRect(r.bottomLeft(), r.bottomRight()), c);
    p.fillRect(QRect(r.topLeft(), r.bottomLeft()), c);
    p.fillRect(QRect(r.topRight(), r.bottomRight()), c);
}

// What a face painter needs to know, with every colour already resolved.
struct Face
{
    // The whole widget rectangle; the etched painter assumes it starts at (0,0).
    QRect rect;
    State state = State::Normal;
    // Mirrors m_useCustomColors: chooses between the button's own back and highlight colours and
    // the system face colour.
    bool custom = false;
    QColor back;      // BackColor, or the face colour without custom colours
    QColor highlight; // HighlightColor, or the system highlight without custom colours
    QColor face;
    // Filled from QPalette::Dark in paintEvent, and used as the dark edge by most styles.
    QColor shadow;
    // Filled from QPalette::Base in paintEvent, and used as the light edge of the etched face and
    // the top of the soft gradient.
    QColor window;
    // Handed to Qt's bevel helpers (qDrawWinButton, qDrawShadePanel) so their light and dark lines
    // follow the widget's palette.
    QPalette palette;
    // True only while the button has focus and ShowFocus is on; only the classic face reads it.
    bool focusOutline = false;
    // In the soft face this chooses a 3-pixel corner radius or square corners.
    bool rounded = true;
};

// The fill shared by the thin-edged styles: the highlight only while the pointer works the button.
QColor thinFill(const Face& f)
{
    // Without custom colours the fill stays the system face in every state, so hover and press
    // show only through the edges.
    if (!f.custom)
        return f.face;
    return (f.state == State::Hover || f.state == State::Pressed) ? f.highlight : f.back;
}

void paintClassic(QPainter& p, const Face& f)
{
    // Disabled counts as normal here: a greyed button should not light up in the highlight colour.
    const bool quiet = f.state == State::Normal || f.state == State::Disabled;
    // With custom colours Normal and Disabled use BackColor and Hover and Pressed use the
    // highlight.
    const QColor fill = !f.custom ? f.face : (quiet ? f.back : f.highlight);
    p.fillRect(f.rect, fill);
    QRect edge = f.rect;
    // The black frame takes the outer pixel ring, so the bevel is drawn one pixel further in
    // rather than over it.
    if (f.focusOutline) {
        outline(p, edge, Qt::black);
        edge.adjust(1, 1, -1, -1);
    }
    // The bevel is drawn sunken only for Pressed; a toggle that is on reaches here as Pressed
    // through paintState.
    qDrawWinButton(&p, edge, f.palette, f.state == State::Pressed, nullptr);
}

void paintThin(QPainter& p, const Face& f, bool plainUntilHovered)
{
    p.fillRect(f.rect, thinFill(f));
    // Disabled always gets the flat shadow outline; with plainUntilHovered (style 2) the resting
    // button does too, so the raised panel appears only under the pointer.
    const bool plain = f.state == State::Disabled || (plainUntilHovered && f.state == State::Normal);
    if (plain)
        outline(p, f.rect, f.shadow);
    else
        qDrawShadePanel(&p, f.rect, f.palette, f.state == State::Pressed, 1, nullptr);
}

// The flat, etched look of the kiosk's own buttons.
void paintEtched(QPainter& p, const Face& f)
{
    // Hover takes the halfway blend and Pressed the full highlight or shadow, so the face darkens
    // in two steps.
    QColor fill = f.custom ? f.back : f.face;
    if (f.state == State::Hover)
        fill = f.custom ? mid(f.highlight, f.back) : mid(f.shadow, f.face);
    else if (f.state == State::Pressed)
        fill = f.custom ? f.highlight : f.shadow;

    const int w = f.rect.width();
    const int h = f.rect.height();
    p.fillRect(f.rect, fill);
    // The shadow outline runs from (0,0) to (w-2,h-2) and the window outline from (1,1) to
    // (w-1,h-1); with a 75 by 23 button these are (0,0)-(73,21) and (1,1)-(74,22). The second is
    // drawn after the first, so where they cross the light colour wins.
    outline(p, QRect(QPoint(0, 0), QPoint(w - 2, h - 2)), f.shadow);
    outline(p, QRect(QPoint(1, 1), QPoint(w - 1, h - 1)), f.window);
    // Softened corners: the outer two return to the fill, the inner two blend the outlines.
    setPixel(p, 0, h - 1, fill);
    setPixel(p, w - 1, 0, fill);
    // For a white window colour and a shadow of 160 grey the blend is (255 + 160 + 1) / 2 = 208
    // grey.
    const QColor blend = mid(f.window, f.shadow);
    setPixel(p, 1, h - 2, blend);
    setPixel(p, w - 2, 1, blend);
}

void paintLight(QPainter& p, const Face& f)
{
    // A larger k is nearer white, so hover (176) is paler than pressed (128); Normal and Disabled
    // both take the lightly tinted back colour with no outline.
    switch (f.state) {
    case State::Hover:
        p.fillRect(f.rect, light(f.highlight, 176));
        outline(p, f.rect, f.highlight);
        break;
    case State::Pressed:
        p.fillRect(f.rect, light(f.highlight, 128));
        outline(p, f.rect, f.highlight);
        break;
    default:
        p.fillRect(f.rect, light(f.back, 32));
        break;
    }
}

QPainterPath roundedPath(const QRect& r, qreal radius)
{
    QPainterPath path;
    // The half-pixel inset puts a 1-pixel stroke through the centres of the outermost pixels:
    // QRect(0,0,75,23) becomes a path from 0.5,0.5 of size 74 by 22, so the edge stays inside the
    // widget.
    path.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    return path;
}

// A soft, gradient face on system colours, or a solid one on the button's own colours.
void paintSoft(QPainter& p, const Face& f)
{
    // The dialog colour fills the corners that the rounded path leaves uncovered.
    p.fillRect(f.rect, f.palette.color(QPalette::Active, QPalette::Window));
    const qreal radius = f.rounded ? 3.0 : 0.0;
    const QPainterPath path = roundedPath(f.rect, radius);
    p.setRenderHint(QPainter::Antialiasing, true);
    if (f.custom) {
        const QColor fill = thinFill(f);
        p.fillPath(path, fill);
        // The custom face is solid, edged with its own fill darkened by 140 percent.
        p.strokePath(path, QPen(fill.darker(140), 1));
        return;
    }
    QLinearGradient gradient(f.rect.topLeft(), f.rect.bottomLeft());
    // Disabled gets face at both ends, which makes the gradient a flat face colour.
    const QColor top = f.state == State::Disabled ? f.face : f.window;
    const QColor bottom = f.state == State::Hover ? mid(f.face, f.highlight) : f.face;
    // Pressed swaps the two ends so the light part sits at the bottom and the face looks sunk.
    gradient.setColorAt(0.0, f.state == State::Pressed ? bottom : top);
    gradient.setColorAt(1.0, f.state == State::Pressed ? top : bottom);
    p.fillPath(path, gradient);
    p.strokePath(path, QPen(f.state == State::Hover ? f.highlight : f.shadow, 1));
}

void paintFlat(QPainter& p, const Face& f)
{
    // The edge appears only while the pointer works the button; at rest the face has no outline at
    // all.
    p.fillRect(f.rect, thinFill(f));
    if (f.state == State::Hover || f.state == State::Pressed)
        outline(p, f.rect, f.shadow);
}

void paintRoundedOutline(QPainter& p, const Face& f)
{
    p.fillRect(f.rect, f.palette.color(QPalette::Active, QPalette::Window));
    p.setRenderHint(QPainter::Antialiasing, true);
    const QPainterPath path = roundedPath(f.rect, 4.0);
    // Without custom colours thinFill would give the face colour in every state, so Pressed is
    // darkened to the shadow here.
    p.fillPath(path, f.state == State::Pressed && !f.custom ? f.shadow : thinFill(f));
    p.strokePath(path, QPen(f.state == State::Hover ? f.highlight : f.shadow, 1));
}

void paintGradient(QPainter& p, const Face& f)
{
    // The same darkened press as the rounded outline style, used as the gradient's dark end.
    const QColor base = f.state == State::Pressed && !f.custom ? f.shadow : thinFill(f);
    QLinearGradient gradient(f.rect.topLeft(), f.rect.bottomLeft());
    // The light end is the base moved 96/255 towards white, for black base giving 96 grey; Pressed
    // puts it at the bottom instead of the top.
    gradient.setColorAt(f.state == State::Pressed ? 1.0 : 0.0, light(base, 96));
    gradient.setColorAt(f.state == State::Pressed ? 0.0 : 1.0, base);
    p.fillRect(f.rect, gradient);
    outline(p, f.rect, f.shadow);
}

void paintUnderlined(QPainter& p, const Face& f)
{
    p.fillRect(f.rect, thinFill(f));
    outline(p, f.rect, f.shadow);
    if (f.state == State::Hover || f.state == State::Pressed)
        p.fillRect(QRect(f.rect.left() + 1, f.rect.bottom() - 2, f.rect.width() - 2, 2), f.highlight);
}

// The platform style's own push button; false when there is no style to ask.
bool paintThemed(QPainter& p, const Face& f, const KioskButton* button)
{
    // A false return makes paintEvent paint the fallback style instead.
    QStyle* style = button->style();
    if (!style)
        return false;
    QStyleOptionButton option;
    option.initFrom(button);
    option.rect = f.rect;
    if (f.custom) {
        // Themes shade their bevel from the button colour; give them ours so custom captions stay legible.
        option.palette.setColor(QPalette::Button, thinFill(f));
    }
    // Clears whatever hover and press bits initFrom copied from the widget so only those implied
    // by f.state remain.
    option.state &= ~(QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On | QStyle::State_Raised);
    switch (f.state) {
    case State::Hover:
        option.state |= QStyle::State_MouseOver | QStyle::State_Raised;
        break;
    case State::Pressed:
        option.state |= QStyle::State_Sunken | QStyle::State_On;
        break;
    case State::Disabled:
        option.state &= ~QStyle::State_Enabled;
        break;
    case State::Normal:
        option.state |= QStyle::State_Raised;
        break;
    }
    style->drawControl(QStyle::CE_PushButtonBevel, &option, &p, button);
    return true;
}

// Style 3 and any unknown number fall to the etched face; paintEvent never passes 6 here because
// it swaps in fallbackStyle first.
void paintFace(QPainter& p, const Face& f, int style)
{
    switch (style) {
    case 0:
        paintClassic(p, f);
        break;
    case 1:
        paintThin(p, f, false);
        break;
    case 2:
        paintThin(p, f, true);
        break;
    case 4:
        paintLight(p, f);
        break;
    case 5:
        paintSoft(p, f);
        break;
    case 7:
        paintFlat(p, f);
        break;
    case 8:
        paintRoundedOutline(p, f);
        break;
    case 9:
        paintGradient(p, f);
        break;
    case 10:
        paintUnderlined(p, f);
        break;
    default:
        paintEtched(p, f);
        break;
    }
}

// The sixteen greys of the classic sixteen-colour palette; a greyed icon keeps them so its
// outlines and highlights survive. 0x909090 is not one of them.
bool isPaletteGrey(QRgb rgb)
{
    // A grey needs equal channels; then 0xFF or a multiple of 0x10 other than 0x90 is kept, so
    // 0x80 grey stays as it is while 0x88 grey is converted.
    const int r = qRed(rgb);
    if (r != qGreen(rgb) || r != qBlue(rgb))
        return false;
    return r == 0xFF || (r % 0x10 == 0 && r != 0x90);
}

QImage maskedImage(const QIcon& icon, const QSize& size, const QColor& mask)
{
    // ARGB32 is unpremultiplied, so each scan line is an array of QRgb and writing 0 makes that
    // pixel fully transparent.
    QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
    // Alpha is masked off on both sides, so a matching colour is made transparent whatever its
    // alpha.
    const QRgb key = mask.rgb() & RGB_MASK;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & RGB_MASK) == key)
                line[x] = 0;
        }
    }
    return image;
}

// The icon's outline in flat grey, for the drop shadow of the light style.
QImage silhouette(const QIcon& icon, const QSize& size)
{
    // SourceIn keeps each pixel's alpha and replaces its colour with the flat grey; the
    // premultiplied format suits that composition.
    QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(image.rect(), QColor(0x80, 0x80, 0x80));
    return image;
}

// The system pointer numbers stored with the designs, as far as Qt has a matching shape.
void applyPointer(QWidget* widget, int pointer)
{
    static constexpr std::array<Qt::CursorShape, 16> kShapes = {
        Qt::ArrowCursor,     Qt::ArrowCursor,   Qt::CrossCursor,     Qt::IBeamCursor,
        Qt::ArrowCursor,     Qt::SizeAllCursor, Qt::SizeBDiagCursor, Qt::SizeVerCursor,
        Qt::SizeFDiagCursor, Qt::SizeHorCursor, Qt::UpArrowCursor,   Qt::WaitCursor,
        Qt::ForbiddenCursor, Qt::BusyCursor,    Qt::WhatsThisCursor, Qt::SizeAllCursor,
    };
    // Numbers 1 to 15 index the table; 0, negatives and anything from 16 up unset the cursor, so
    // the widget takes its parent's.
    if (pointer <= 0 || pointer >= static_cast<int>(kShapes.size()))
        widget->unsetCursor();
    else
        widget->setCursor(kShapes[static_cast<std::size_t>(pointer)]);
}

// Each pair of numbers gives the same standard icon; SP_CustomBase stands for "no icon" and
// showToolTip tests for it.
QStyle::StandardPixmap toolTipPixmap(int icon)
{
    switch (icon) {
    case 1:
    case 4:
        return QStyle::SP_MessageBoxInformation;
    case 2:
    case 5:
        return QStyle::SP_MessageBoxWarning;
    case 3:
    case 6:
        return QStyle::SP_MessageBoxCritical;
    default:
        return QStyle::SP_CustomBase;
    }
}

// An absent key or a value that will not convert to int gives the default; a string such as "12"
// converts and gives 12.
int intOf(const QVariantMap& saved, const QString& key, int absent)
{
    bool ok = false;
    const int value = saved.value(key).toInt(&ok);
    return ok ? value : absent;
}

bool boolOf(const QVariantMap& saved, const QString& key, bool absent)
{
    const QVariant value = saved.value(key);
    // An absent key gives an invalid QVariant, so the default is used rather than false.
    return value.isValid() && value.canConvert<bool>() ? value.toBool() : absent;
}

// An absent or unreadable colour reads as "follow the system".
QColor colourOf(const QVariantMap& saved, const QString& key)
{
    // A string goes through QColor's name parsing, for example "#c0c0c0"; an unparsable string
    // gives an invalid colour, which the colour getters treat as following the palette.
    const QVariant value = saved.value(key);
    if (value.metaType().id() == QMetaType::QColor)
        return value.value<QColor>();
    if (value.metaType().id() == QMetaType::QString)
        return QColor(value.toString());
    return {};
}

// A string is passed to QIcon as a file or resource name; any other type gives a null icon, which
// the painting code skips.
QIcon iconOf(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::QIcon:
        return value.value<QIcon>();
    case QMetaType::QPixmap:
        return QIcon(value.value<QPixmap>());
    case QMetaType::QImage:
        return QIcon(QPixmap::fromImage(value.value<QImage>()));
    case QMetaType::QString:
        return QIcon(value.toString());
    default:
        return {};
    }
}

void putColour(QVariantMap& saved, const QString& key, const QColor& explicitColour)
{
    // A colour that follows the system is left out, so reading it back keeps following it.
    if (explicitColour.isValid())
        saved.insert(key, explicitColour);
}

} // namespace

// StrongFocus takes focus by Tab and by click; WA_OpaquePaintEvent is kept true by paintEvent
// filling the whole rect before anything else.
KioskButton::KioskButton(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_accessKey = new QShortcut(this);
    // The access key stays off until updateAccessKey finds a mnemonic in the caption.
    m_accessKey->setEnabled(false);
    connect(m_accessKey, &QShortcut::activated, this, &KioskButton::accessKeyPressed);
}

KioskButton::~KioskButton()
{
    // Besides closing the tooltip frame this puts any held-back holder tooltip text back on the
    // widget.
    guarded([this] { hideToolTip(); });
}

void KioskButton::setButtonStyle(int style)
{
    // Each setter here returns early on an unchanged value so no relayout or repaint happens
    // needlessly.
    if (style == m_style)
        return;
    m_style = style;
    relayout();
}

void KioskButton::setNonThemeStyle(int style)
{
    if (style == m_nonThemeStyle)
        return;
    m_nonThemeStyle = style;
    relayout();
}

// A caption change alters the mnemonic, the size hint and the caption rectangle, so all three are
// redone.
void KioskButton::setCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    updateAccessKey();
    updateGeometry();
    relayout();
}

// With no equality check here, setting an icon always triggers a relayout and a new size hint.
void KioskButton::setIcon(const QIcon& icon)
{
    m_icon = icon;
    updateGeometry();
    relayout();
}

void KioskButton::setIconAlign(int align)
{
    if (align == m_iconAlign)
        return;
    m_iconAlign = align;
    relayout();
}

void KioskButton::setIconSize(int size)
{
    if (size == m_iconSize)
        return;
    m_iconSize = size;
    updateGeometry();
    relayout();
}

void KioskButton::setCaptionAlign(int align)
{
    if (align == m_captionAlign)
        return;
    m_captionAlign = align;
    relayout();
}

void KioskButton::setShowFocus(bool show)
{
    m_showFocus = show;
    update();
}

void KioskButton::setUseCustomColors(bool use)
{
    m_useCustomColors = use;
    update();
}

// An invalid stored colour means "follow the palette", so setting QColor() returns to the system
// Button colour.
QColor KioskButton::backColor() const
{
    return m_backColor.isValid() ? m_backColor : palette().color(QPalette::Active, QPalette::Button);
}

void KioskButton::setBackColor(const QColor& colour)
{
    m_backColor = colour;
    update();
}

QColor KioskButton::highlightColor() const
{
    return m_highlightColor.isValid() ? m_highlightColor : palette().color(QPalette::Active, QPalette::Highlight);
}

void KioskButton::setHighlightColor(const QColor& colour)
{
    m_highlightColor = colour;
    update();
}

QColor KioskButton::fontColor() const
{
    return m_fontColor.isValid() ? m_fontColor : palette().color(QPalette::Active, QPalette::ButtonText);
}

void KioskButton::setFontColor(const QColor& colour)
{
    m_fontColor = colour;
    update();
}

// Without its own colour the highlight caption falls back to the same ButtonText as fontColor.
QColor KioskButton::fontHighlightColor() const
{
    return m_fontHighlightColor.isValid() ? m_fontHighlightColor
                                          : palette().color(QPalette::Active, QPalette::ButtonText);
}

void KioskButton::setFontHighlightColor(const QColor& colour)
{
    m_fontHighlightColor = colour;
    update();
}

// The tooltip setters only repaint the button; an open tooltip keeps its content until it is built
// again on the next enter.
void KioskButton::setToolTipText(const QString& text)
{
    m_toolTipText = text;
    update();
}

void KioskButton::setToolTipTitle(const QString& title)
{
    m_toolTipTitle = title;
    update();
}

void KioskButton::setToolTipIcon(int icon)
{
    m_toolTipIcon = icon;
    update();
}

void KioskButton::setToolTipType(int type)
{
    m_toolTipType = type;
    update();
}

QColor KioskButton::toolTipBackColor() const
{
    return m_toolTipBackColor.isValid() ? m_toolTipBackColor : palette().color(QPalette::Active, QPalette::ToolTipBase);
}

void KioskButton::setToolTipBackColor(const QColor& colour)
{
    m_toolTipBackColor = colour;
    update();
}

QColor KioskButton::toolTipForeColor() const
{
    return m_toolTipForeColor.isValid() ? m_toolTipForeColor : palette().color(QPalette::Active, QPalette::ToolTipText);
}

void KioskButton::setToolTipForeColor(const QColor& colour)
{
    m_toolTipForeColor = colour;
    update();
}

void KioskButton::setButtonType(int type)
{
    m_buttonType = type;
    update();
}

// valueChanged fires only on a real change; readProperties also goes through here, so loading a
// different value emits it.
void KioskButton::setValue(bool value)
{
    if (value == m_value)
        return;
    m_value = value;
    update();
    emit valueChanged(m_value);
}

void KioskButton::setMaskColor(const QColor& colour)
{
    m_maskColor = colour;
    update();
}

void KioskButton::setUseMaskColor(bool use)
{
    m_useMaskColor = use;
    update();
}

// The cursor is applied at once, and an exception from it is swallowed.
void KioskButton::setMousePointer(int pointer)
{
    m_mousePointer = pointer;
    guarded([this] { applyPointer(this, m_mousePointer); });
}

void KioskButton::setRoundedBordersByTheme(bool rounded)
{
    m_roundedBordersByTheme = rounded;
    update();
}

void KioskButton::setRightToLeft(bool rightToLeft)
{
    if (rightToLeft == m_rightToLeft)
        return;
    m_rightToLeft = rightToLeft;
    relayout();
}

void KioskButton::refresh()
{
    update();
}

// Most fields are assigned directly so the per-setter relayouts are skipped and done once at the
// end; setValue, setMousePointer, setFont and setEnabled go through their functions for the
// signal, cursor and change events they cause. Keys are read with exactly the spelling
// writeProperties uses.
void KioskButton::readProperties(const QVariantMap& saved)
{
    guarded([&] {
        m_style = intOf(saved, QStringLiteral("Style"), 3);
        m_nonThemeStyle = intOf(saved, QStringLiteral("iNonThemeStyle"), 5);
        // An absent Caption keeps the current caption, while absent tooltip texts below become
        // empty.
        if (saved.contains(QStringLiteral("Caption")))
            m_caption = saved.value(QStringLiteral("Caption")).toString();
        m_icon = iconOf(saved.value(QStringLiteral("Icon")));
        m_iconAlign = intOf(saved, QStringLiteral("IconAlign"), 1);
        m_iconSize = intOf(saved, QStringLiteral("IconSize"), 16);
        m_captionAlign = intOf(saved, QStringLiteral("CaptionAlign"), 0);
        m_showFocus = boolOf(saved, QStringLiteral("ShowFocus"), false);
        m_useCustomColors = boolOf(saved, QStringLiteral("USeCustomColors"), false);
        m_backColor = colourOf(saved, QStringLiteral("BackColor"));
        m_highlightColor = colourOf(saved, QStringLiteral("HighlightColor"));
        m_fontColor = colourOf(saved, QStringLiteral("FontColor"));
        m_fontHighlightColor = colourOf(saved, QStringLiteral("FontHighlightColor"));
        m_toolTipText = saved.value(QStringLiteral("ToolTipText")).toString();
        m_toolTipTitle = saved.value(QStringLiteral("Tooltiptitle")).toString();
        m_toolTipIcon = intOf(saved, QStringLiteral("ToolTipIcon"), 0);
        m_toolTipType = intOf(saved, QStringLiteral("ToolTipType"), 1);
        m_toolTipBackColor = colourOf(saved, QStringLiteral("ttBackColor"));
        m_toolTipForeColor = colourOf(saved, QStringLiteral("ttForeColor"));
        m_buttonType = intOf(saved, QStringLiteral("ButtonType"), 0);
        setValue(boolOf(saved, QStringLiteral("Value"), false));
        const QColor mask = colourOf(saved, QStringLiteral("MaskColor"));
        // With no readable mask colour the mask becomes 0xC0 grey, not an invalid colour.
        m_maskColor = mask.isValid() ? mask : QColor(0xC0, 0xC0, 0xC0);
        m_useMaskColor = boolOf(saved, QStringLiteral("UseMaskColor"), false);
        setMousePointer(intOf(saved, QStringLiteral("MousePointer"), 0));
        m_roundedBordersByTheme = boolOf(saved, QStringLiteral("RoundedBordersByTheme"), true);
        m_rightToLeft = boolOf(saved, QStringLiteral("bRTLText"), false);

        // The font may be stored as a QFont or as the string QFont::toString gives; a string that
        // fails to parse leaves the current font.
        const QVariant font = saved.value(QStringLiteral("Font"));
        if (font.metaType().id() == QMetaType::QFont) {
            setFont(font.value<QFont>());
        } else if (font.metaType().id() == QMetaType::QString) {
            QFont parsed;
            if (parsed.fromString(font.toString()))
                setFont(parsed);
        }
        // Enabled defaults to true; a real change reaches changeEvent as EnabledChange, which
        // resets the state and tooltip.
        setEnabled(boolOf(saved, QStringLiteral("Enabled"), true));

        // Hover or press from before the load is stale, so the state is reset before the access
        // key, size hint and caption layout are redone for the new caption, icon and font.
        m_state = State::Normal;
        updateAccessKey();
        updateGeometry();
        relayout();
    });
}

QVariantMap KioskButton::writeProperties() const
{
    QVariantMap saved;
    saved.insert(QStringLiteral("Style"), m_style);
    saved.insert(QStringLiteral("iNonThemeStyle"), m_nonThemeStyle);
    saved.insert(QStringLiteral("Caption"), m_caption);
    // A null icon is left out, and iconOf reads the absent key back as a null icon.
    if (!m_icon.isNull())
        saved.insert(QStringLiteral("Icon"), m_icon);
    saved.insert(QStringLiteral("IconAlign"), m_iconAlign);
    saved.insert(QStringLiteral("IconSize"), m_iconSize);
    saved.insert(QStringLiteral("CaptionAlign"), m_captionAlign);
    // WA_Disabled is set only by an explicit disable, so a button greyed only through a disabled
    // parent is saved as enabled.
    saved.insert(QStringLiteral("Enabled"), !testAttribute(Qt::WA_Disabled));
    saved.insert(QStringLiteral("ShowFocus"), m_showFocus);
    saved.insert(QStringLiteral("USeCustomColors"), m_useCustomColors);
    putColour(saved, QStringLiteral("BackColor"), m_backColor);
    putColour(saved, QStringLiteral("HighlightColor"), m_highlightColor);
    putColour(saved, QStringLiteral("FontColor"), m_fontColor);
    putColour(saved, QStringLiteral("FontHighlightColor"), m_fontHighlightColor);
    saved.insert(QStringLiteral("ToolTipText"), m_toolTipText);
    saved.insert(QStringLiteral("Tooltiptitle"), m_toolTipTitle);
    saved.insert(QStringLiteral("ToolTipIcon"), m_toolTipIcon);
    saved.insert(QStringLiteral("ToolTipType"), m_toolTipType);
    putColour(saved, QStringLiteral("ttBackColor"), m_toolTipBackColor);
    putColour(saved, QStringLiteral("ttForeColor"), m_toolTipForeColor);
    saved.insert(QStringLiteral("Font"), font());
    saved.insert(QStringLiteral("ButtonType"), m_buttonType);
    saved.insert(QStringLiteral("Value"), m_value);
    // MaskColor is always written, unlike the colours above that follow the system.
    saved.insert(QStringLiteral("MaskColor"), m_maskColor);
    saved.insert(QStringLiteral("UseMaskColor"), m_useMaskColor);
    saved.insert(QStringLiteral("MousePointer"), m_mousePointer);
    saved.insert(QStringLiteral("RoundedBordersByTheme"), m_roundedBordersByTheme);
    saved.insert(QStringLiteral("bRTLText"), m_rightToLeft);
    return saved;
}

// Palette greys pass unchanged; every other pixel becomes a grey level with its alpha kept.
QImage KioskButton::paintIconGrayscale(const QImage& source)
{
    if (source.isNull())
        return {};
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            if (isPaletteGrey(pixel))
                continue;
            // Whole-number arithmetic so halves round up exactly; the weights add up to 1.03,
            // so light colours can overshoot white.
            const int weighted = 59 * qGreen(pixel) + 33 * qRed(pixel) + 11 * qBlue(pixel);
            // For (200,100,50): 59*100 + 33*200 + 11*50 = 13050, plus 50 is 13100, giving level
            // 131. For (250,250,240) the sum is 25640, giving 256, which is capped at 255.
            const int level = std::min(255, (weighted + 50) / 100);
            line[x] = qRgba(level, level, level, qAlpha(pixel));
        }
    }
    return image;
}

QImage KioskButton::paintIconGrayscale(const QIcon& icon, const QSize& size)
{
    // An empty size gives a null image rather than asking the icon for a zero-sized pixmap.
    if (icon.isNull() || size.isEmpty())
        return {};
    return paintIconGrayscale(icon.pixmap(size).toImage());
}

// Height comes before width in the parameters; false means nothing was drawn.
bool KioskButton::paintIconGrayscale(QPainter* painter, const QIcon& icon, int destX, int destY, int destHeight,
                                     int destWidth)
{
    if (!painter || !painter->isActive() || icon.isNull() || destWidth <= 0 || destHeight <= 0)
        return false;
    // The pixmap is requested at the device's pixel ratio so a high-density screen gets a sharp
    // grey icon.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QImage grey = paintIconGrayscale(icon.pixmap(QSize(destWidth, destHeight), ratio).toImage());
    if (grey.isNull())
        return false;
    painter->drawImage(QRect(destX, destY, destWidth, destHeight), grey);
    return true;
}

// For a caption 50 by 15 with a 16-pixel icon in the etched style (margin 3): width 50 + 19 + 16 =
// 85 and height 15 + 8 = 23, so 85 by 23.
QSize KioskButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    QSize text = metrics.size(Qt::TextShowMnemonic, m_caption);
    if (!m_icon.isNull() && m_iconSize > 0)
        text.rwidth() += m_iconSize + iconMargin();
    // The classic minimum push-button size keeps short captions easy to hit.
    return text.grownBy(QMargins(2 * kCaptionInset, kCaptionInset, 2 * kCaptionInset, kCaptionInset))
        .expandedTo(QSize(75, 23));
}

QSize KioskButton::minimumSizeHint() const
{
    // 9 by 9 leaves one pixel inside the 4-pixel caption inset on each side.
    return QSize(2 * kCaptionInset + 1, 2 * kCaptionInset + 1);
}

bool KioskButton::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Tab moves the focus away before the key handler runs; for the holder it is as if the
        // pointer had left.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            guarded([this] { emit mouseLeft(); });
    } else if (event->type() == QEvent::ToolTip && m_toolTip) {
        // Swallowing the event keeps Qt's own tooltip from showing beside ours.
        return true; // ours is already up
    }
    return QWidget::event(event);
}

KioskButton::State KioskButton::paintState() const
{
    // Disabled wins over everything, and a toggle that is on paints as Pressed whatever the
    // pointer does.
    if (!isEnabled())
        return State::Disabled;
    if (isToggle() && m_value)
        return State::Pressed;
    return m_state;
}

int KioskButton::effectiveStyle() const
{
    // The theme style needs a QStyle; without one the fallback is used, and numbers outside 0 to
    // 10 become the plain style.
    if (m_style == kThemeStyle && !style())
        return fallbackStyle();
    return m_style >= 0 && m_style <= kMaxStyle ? m_style : kPlainStyle;
}

int KioskButton::fallbackStyle() const
{
    // The fallback may not be the theme style itself, so effectiveStyle always ends on a face
    // paintFace can draw.
    const bool usable = m_nonThemeStyle >= 0 && m_nonThemeStyle <= kMaxStyle && m_nonThemeStyle != kThemeStyle;
    return usable ? m_nonThemeStyle : kPlainStyle;
}

int KioskButton::iconMargin() const
{
    // Space between the frame and the icon: each style's edge width plus a small gap.
    static constexpr std::array<int, kMaxStyle + 1> kMargins = {4, 3, 3, 3, 3, 3, 4, 4, 4, 6, 7};
    // effectiveStyle always gives 0 to 10, so the index stays inside the eleven entries.
    return kMargins[static_cast<std::size_t>(effectiveStyle())];
}

// The icon starts centred; align 1 and 2 move it to the left or right edge and 3 and 4 to the top
// or bottom. With width 75, size 16, margin 3 and align 2 it lands at x = 56, y = (23 - 16) / 2 =
// 3.
QRect KioskButton::iconRect(State state) const
{
    const int size = m_iconSize;
    const int margin = iconMargin();
    int x = (width() - size) / 2;
    int y = (height() - size) / 2;
    switch (m_iconAlign) {
    case 1:
        x = margin;
        break;
    case 2:
        x = width() - margin - size;
        break;
    case 3:
        y = margin;
        break;
    case 4:
        y = height() - margin - size;
        break;
    default:
        break;
    }
    // The one-pixel shift down and right makes the icon follow the sunk face.
    if (state == State::Pressed)
        return QRect(x + 1, y + 1, size, size);
    return QRect(x, y, size, size);
}

QColor KioskButton::captionColour(State state) const
{
    if (state == State::Disabled)
        return palette().color(QPalette::Disabled, QPalette::ButtonText);
    if (!m_useCustomColors)
        return palette().color(QPalette::Active, QPalette::ButtonText);
    // With custom colours Normal uses FontColor and Hover and Pressed use FontHighlightColor.
    return state == State::Normal ? fontColor() : fontHighlightColor();
}

void KioskButton::paintIcon(QPainter& painter, State state, int style) const
{
    if (m_icon.isNull() || m_iconSize <= 0)
        return;
    QRect target = iconRect(state);
    const QSize size = target.size();
    // The light style on hover draws a grey silhouette one pixel down-right and the icon one pixel
    // up-left, so they stand two pixels apart like a lifted shadow.
    if (style == 4 && state == State::Hover) {
        painter.drawImage(target.translated(1, 1), silhouette(m_icon, size));
        target.translate(-1, -1);
    }
    // With the mask colour on, the masked image is greyed by the image overload when disabled;
    // otherwise the painter overload greys the plain icon.
    if (m_useMaskColor) {
        const QImage masked = maskedImage(m_icon, size, m_maskColor);
        painter.drawImage(target, state == State::Disabled ? paintIconGrayscale(masked) : masked);
    } else if (state == State::Disabled) {
        paintIconGrayscale(&painter, m_icon, target.x(), target.y(), target.height(), target.width());
    } else {
        painter.drawPixmap(target, m_icon.pixmap(size, devicePixelRatioF()));
    }
}

// Drawn in order face, icon, caption, focus rectangle; each step is wrapped in save and restore
// because the face painters change render hints and pens.
void KioskButton::paintEvent(QPaintEvent*)
{
    guarded([this] {
        QPainter painter(this);
        const State state = paintState();
        const int drawStyle = effectiveStyle();

        const QPalette& pal = palette();
        Face face;
        face.rect = rect();
        face.state = state;
        face.custom = m_useCustomColors;
        face.face = pal.color(QPalette::Active, QPalette::Button);
        // QPalette::Dark is what the platform themes fill from the system's button-shadow colour;
        // Shadow is the darker outer edge and Mid a blend Qt derives itself.
        face.shadow = pal.color(QPalette::Active, QPalette::Dark);
        // Base, not Window: the system "window" colour is the background of text entry (white),
        // while QPalette::Window is the dialog face.
        face.window = pal.color(QPalette::Active, QPalette::Base);
        // Without custom colours back is the system face, so the face painters need no separate
        // case for it.
        face.back = m_useCustomColors ? backColor() : face.face;
        face.highlight = m_useCustomColors ? highlightColor() : pal.color(QPalette::Active, QPalette::Highlight);
        face.palette = pal;
        face.focusOutline = hasFocus() && m_showFocus;
        face.rounded = m_roundedBordersByTheme;

        // The surface first, so a face painter that leaves gaps never shows stale pixels.
        painter.fillRect(rect(), state == State::Disabled || !m_useCustomColors ? face.face : backColor());

        painter.save();
        if (drawStyle != kThemeStyle || !paintThemed(painter, face, this))
            paintFace(painter, face, drawStyle == kThemeStyle ? fallbackStyle() : drawStyle);
        painter.restore();

        painter.save();
        paintIcon(painter, state, drawStyle);
        painter.restore();

        if (!m_caption.isEmpty()) {
            painter.save();
            painter.setFont(font());
            painter.setPen(captionColour(state));
            painter.setLayoutDirection(m_rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
            // m_captionRect and m_captionFlags come from relayout, so anything that changes the
            // size, font or caption must call it before this paint.
            painter.drawText(m_captionRect, m_captionFlags, m_caption);
            painter.restore();
        }

        // Style 0 already shows focus as its black outline, so it gets no focus rectangle.
        if (m_showFocus && hasFocus() && drawStyle != 0) {
            QStyleOptionFocusRect option;
            option.initFrom(this);
            option.rect = rect().adjusted(3, 3, -3, -3);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
        }
    });
}

void KioskButton::relayout()
{
    guarded([this] {
        // The caption box is the widget inset by 4 pixels on each side.
        const QRect area = rect().adjusted(kCaptionInset, kCaptionInset, -kCaptionInset, -kCaptionInset);
        const bool hasIcon = !m_icon.isNull() && m_iconSize > 0;
        // Room taken by an icon on the side the caption leans to, so the two never overlap there.
        const auto reserved = [&](int side) {
            // Room is kept only when the icon sits on the same side the caption leans to; a
            // centred caption ignores the icon.
            return hasIcon && m_iconAlign == side ? iconMargin() + m_iconSize : 0;
        };

        QRect available = area;
        int alignment = Qt::AlignHCenter | Qt::AlignVCenter;
        switch (m_captionAlign) {
        case 1:
            // Left-aligned text starts at the larger of the inset and the icon margin, plus any
            // icon: with a 16-pixel left icon and margin 3 that is 4 + 19 = 23.
            available.setLeft(std::max(area.left(), iconMargin()) + reserved(1));
            alignment = Qt::AlignLeft | Qt::AlignVCenter;
            break;
        case 2:
            available.setRight(area.right() - reserved(2));
            alignment = Qt::AlignRight | Qt::AlignVCenter;
            break;
        case 3:
            available.setTop(area.top() + reserved(3));
            alignment = Qt::AlignHCenter | Qt::AlignTop;
            break;
        case 4:
            available.setBottom(area.bottom() - reserved(4));
            alignment = Qt::AlignHCenter | Qt::AlignBottom;
            break;
        default:
            break;
        }
        // Absolute alignment: right-to-left changes the reading order, not the side the caption sits on.
        m_captionFlags = alignment | Qt::AlignAbsolute | Qt::TextWordWrap | Qt::TextShowMnemonic;
        const QFontMetrics metrics(font());
        // The bounding rectangle is computed with the same flags paintEvent draws with, so
        // wrapping and mnemonic underlines match.
        m_captionRect = metrics.boundingRect(available, m_captionFlags, m_caption);
    });
    // The repaint is asked for even when the layout step threw.
    update();
}

void KioskButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The caption rectangle depends on the widget size, so each resize and show lays it out again.
    relayout();
}

void KioskButton::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    relayout();
}

void KioskButton::hideEvent(QHideEvent* event)
{
    guarded([this] {
        // Pointer and Space tracking are cleared directly, so a button shown again starts at rest
        // and no mouseLeft is emitted for the hide.
        hideToolTip();
        m_inside = false;
        m_spaceDown = false;
        m_state = State::Normal;
    });
    QWidget::hideEvent(event);
}

void KioskButton::changeEvent(QEvent* event)
{
    guarded([this, event] {
        switch (event->type()) {
        case QEvent::EnabledChange:
            m_state = State::Normal;
            m_spaceDown = false;
            // Disabling drops the tooltip and forgets the pointer without emitting mouseLeft.
            if (!isEnabled()) {
                hideToolTip();
                m_inside = false;
            }
            update();
            break;
        case QEvent::FontChange:
            // A font change alters the size hint as well as the caption layout.
            updateGeometry();
            relayout();
            break;
        case QEvent::PaletteChange:
        case QEvent::StyleChange:
            relayout();
            break;
        default:
            break;
        }
    });
    QWidget::changeEvent(event);
}

void KioskButton::enterEvent(QEnterEvent* event)
{
    // The global position is kept so the tooltip can be placed under the pointer.
    guarded([this, event] { pointerEntered(event->globalPosition().toPoint()); });
    QWidget::enterEvent(event);
}

void KioskButton::leaveEvent(QEvent* event)
{
    guarded([this] { pointerLeft(); });
    QWidget::leaveEvent(event);
}

void KioskButton::pointerEntered(const QPoint& globalPos)
{
    // A disabled button shows no hover look and tells the holder nothing.
    if (m_inside || !isEnabled())
        return;
    m_inside = true;
    m_state = State::Hover;
    update();
    // A mouseEntered handler may delete the button; the guarded pointer keeps a deleted button
    // from opening a tooltip.
    const QPointer<KioskButton> self(this);
    emit mouseEntered();
    if (self)
        showToolTip(globalPos);
}

void KioskButton::pointerLeft()
{
    // mouseLeft is emitted only when a matching enter was recorded.
    if (!m_inside)
        return;
    m_inside = false;
    m_state = State::Normal;
    hideToolTip();
    update();
    emit mouseLeft();
}

void KioskButton::mousePressEvent(QMouseEvent* event)
{
    guarded([this, event] {
        if (event->button() == Qt::LeftButton && isEnabled()) {
            m_state = State::Pressed;
            update();
        }
    });
    // The press is accepted whatever button was used or whether the button is enabled, so it never
    // reaches the parent.
    event->accept();
}

void KioskButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is a press like any other, so a quick double tap clicks twice.
    mousePressEvent(event);
}

void KioskButton::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    guarded([this, event] {
        if (event->button() != Qt::LeftButton || !isEnabled())
            return;
        // A press dragged off and released outside is dropped and handled as the pointer leaving.
        if (!rect().contains(event->position().toPoint())) {
            // Released elsewhere: no click, and the pointer is no longer ours.
            m_state = State::Normal;
            pointerLeft();
            update();
            return;
        }
        // A toggle that is off only switches on here; a push button, or a toggle switching off,
        // tells the holder.
        const bool raiseClick = !isToggle() || m_value;
        m_state = State::Hover;
        clickHandling();
        if (raiseClick)
            emit clicked();
    });
}

void KioskButton::clickHandling()
{
    // Only toggles change value; state is left at Hover, so callers not under the pointer set
    // Normal afterwards.
    if (isToggle())
        setValue(!m_value);
    m_state = State::Hover;
    update();
}

void KioskButton::keyPressEvent(QKeyEvent* event)
{
    // Keys with modifiers other than the keypad flag go to the base class, so combinations such as
    // Alt plus a letter still reach shortcuts.
    if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Space:
        // Holding Space repeats the key; it is still one press.
        if (!event->isAutoRepeat() && isEnabled()) {
            m_spaceDown = true;
            m_state = State::Pressed;
            update();
        }
        event->accept();
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        // Arrow keys move focus to the next or previous widget in the focus chain, so a row of
        // buttons can be walked without Tab.
        focusNextChild();
        event->accept();
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        focusPreviousChild();
        event->accept();
        break;
    default:
        QWidget::keyPressEvent(event);
        break;
    }
}

void KioskButton::keyReleaseEvent(QKeyEvent* event)
{
    // Only a real Space release is handled here; auto-repeat releases and other keys go on.
    if (event->key() != Qt::Key_Space || event->isAutoRepeat()) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    event->accept();
    // Only a Space pressed on this button clicks it, not one carried over from elsewhere.
    if (!m_spaceDown)
        return;
    m_spaceDown = false;
    // A clicked handler may delete the button, so the state is touched afterwards only when it
    // still exists.
    const QPointer<KioskButton> self(this);
    guarded([this] {
        clickHandling();
        emit clicked();
    });
    if (self) {
        m_state = State::Normal;
        update();
    }
}

void KioskButton::accessKeyPressed()
{
    // The shortcut is checked against visibility too, so a hidden button never clicks.
    if (!isEnabled() || !isVisible())
        return;
    guarded([this] {
        clickHandling();
        m_state = State::Normal;
        update();
        emit clicked();
    });
}

void KioskButton::updateAccessKey()
{
    // QKeySequence::mnemonic reads the letter after '&', for example "&Pay" gives Alt+P; a caption
    // without one gives an empty sequence and the shortcut is switched off.
    const QKeySequence key = QKeySequence::mnemonic(m_caption);
    m_accessKey->setKey(key);
    m_accessKey->setEnabled(!key.isEmpty());
}

void KioskButton::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // A repaint is needed for the focus rectangle or classic outline to appear.
    update();
}

void KioskButton::focusOutEvent(QFocusEvent* event)
{
    guarded([this] {
        // A Space pressed here and released after focus left would otherwise leave the face stuck
        // pressed.
        if (m_spaceDown) {
            m_spaceDown = false;
            m_state = State::Normal;
        }
    });
    QWidget::focusOutEvent(event);
    update();
}

void KioskButton::showToolTip(const QPoint& globalPos)
{
    // Any earlier tooltip is closed first, so at most one exists at a time.
    hideToolTip();
    // The holder's own tooltip text becomes ours and is held back meanwhile, so only one tooltip shows.
    if (!toolTip().isEmpty()) {
        m_heldHolderToolTip = toolTip();
        m_toolTipText = m_heldHolderToolTip;
        setToolTip(QString());
    }
    // With nothing to show no frame is created and m_toolTip stays null.
    if (!isEnabled() || !isVisible() || (m_toolTipText.isEmpty() && m_toolTipTitle.isEmpty()))
        return;

    // The frame is a child of the button but a separate tooltip window; WA_ShowWithoutActivating
    // keeps focus on the kiosk window.
    auto* tip = new QFrame(this, Qt::ToolTip | Qt::FramelessWindowHint);
    tip->setObjectName(QStringLiteral("isButtonToolTip"));
    tip->setAttribute(Qt::WA_ShowWithoutActivating);
    QPalette colours = tip->palette();
    colours.setColor(QPalette::Window, toolTipBackColor());
    colours.setColor(QPalette::WindowText, toolTipForeColor());
    tip->setPalette(colours);
    tip->setAutoFillBackground(true);
    // Type 1 is the balloon: no box frame, wider margins and a rounded mask; every other type gets
    // a boxed frame.
    const bool balloon = m_toolTipType == 1;
    tip->setFrameShape(balloon ? QFrame::NoFrame : QFrame::Box);

    auto* grid = new QGridLayout(tip);
    grid->setContentsMargins(balloon ? 10 : 5, balloon ? 8 : 3, balloon ? 10 : 5, balloon ? 8 : 3);
    int row = 0;
    const QStyle::StandardPixmap titleIcon = toolTipPixmap(m_toolTipIcon);
    // The title row appears if there is a title or an icon; the icon takes column 0, the title
    // column 1, and the text spans both below.
    if (!m_toolTipTitle.isEmpty() || titleIcon != QStyle::SP_CustomBase) {
        if (titleIcon != QStyle::SP_CustomBase) {
            auto* iconLabel = new QLabel(tip);
            iconLabel->setPixmap(style()->standardIcon(titleIcon, nullptr, this).pixmap(16, 16));
            grid->addWidget(iconLabel, row, 0);
        }
        auto* title = new QLabel(m_toolTipTitle, tip);
        title->setObjectName(QStringLiteral("title"));
        title->setTextFormat(Qt::PlainText);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        grid->addWidget(title, row++, 1);
    }
    auto* text = new QLabel(m_toolTipText, tip);
    text->setObjectName(QStringLiteral("text"));
    text->setTextFormat(Qt::PlainText);
    // Text longer than 80 characters wraps; shorter text stays on one line.
    text->setWordWrap(m_toolTipText.size() > 80);
    grid->addWidget(text, row, 0, 1, 2);
    tip->adjustSize();
    if (balloon) {
        // The mask is taken from the 8-pixel rounded path, so the balloon's corners are cut away.
        const QPainterPath shape = roundedPath(tip->rect(), 8.0);
        tip->setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }

    // The tip goes 20 pixels below the pointer, clamped across the screen's available area: on a
    // 1920-wide screen a 300-wide tip gets x at most 1619. If it would run past the bottom it
    // moves above the pointer by its height plus 4.
    QPoint at = globalPos + QPoint(0, 20);
    if (const QScreen* screen = this->screen()) {
        const QRect bounds = screen->availableGeometry();
        at.setX(std::clamp(at.x(), bounds.left(), std::max(bounds.left(), bounds.right() - tip->width())));
        if (at.y() + tip->height() > bounds.bottom())
            at.setY(globalPos.y() - tip->height() - 4);
    }
    tip->move(at);
    tip->show();
    m_toolTip = tip;
}

void KioskButton::hideToolTip()
{
    if (m_toolTip) {
        m_toolTip->hide();
        // The frame is deleted at once rather than later, so a new tooltip never overlaps a dying
        // one.
        delete m_toolTip.data();
    }
    m_toolTip = nullptr;
    // The holder's text goes back only if showToolTip held some, and is then cleared so it is put
    // back once.
    if (!m_heldHolderToolTip.isEmpty()) {
        setToolTip(m_heldHolderToolTip);
        m_heldHolderToolTip.clear();
    }
}
