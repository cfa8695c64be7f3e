/*
 * Exercises KioskButton through Qt Test data-driven slots: each *_data function fills a table, and
 * the slot of the same name fetches one row, builds a fresh button, drives it with synthesized
 * mouse, key, enter and leave events, and checks signals, focus or pixels grabbed from the widget.
 * Tables name expected colours by palette role or blend, and resolve turns each name into a real
 * colour from the button's own palette. Both sides are then compared as eight-digit hex strings,
 * so a failure prints readably. init parks the cursor before every test, so hover comes only from
 * a test's own enter call or mouse move. The static paintIconGrayscale helpers and the
 * readProperties/writeProperties round trip are checked without showing a window.
 */
#include "ui/widgets/KioskButton.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <functional>

namespace {

// The colour roles the button draws with, resolved from its own palette.
QColor face(const QWidget& w)
{
    // The Active group is read even when the button is disabled, so the "disabled" rows expect the
    // same plain face colour as the "normal" rows.
    return w.palette().color(QPalette::Active, QPalette::Button);
}

QColor shadow(const QWidget& w)
{
    return w.palette().color(QPalette::Active, QPalette::Dark);
}

// The Base role, expected in the light inner frame lines of style 3.
QColor window(const QWidget& w)
{
    return w.palette().color(QPalette::Active, QPalette::Base);
}

// Averages each channel and rounds halves up through the +1. For example, 0x33 and 0xFF give (51 +
// 255 + 1) / 2 = 153 = 0x99. Alpha is not blended, so the result is opaque.
QColor mid(const QColor& a, const QColor& b)
{
    return QColor((a.red() + b.red() + 1) / 2, (a.green() + b.green() + 1) / 2, (a.blue() + b.blue() + 1) / 2);
}

// A named colour of a table row: a palette role of the button, a blend of two, or a literal colour.
QColor resolve(const KioskButton& b, const QString& name)
{
    // Only these five exact spellings are treated as palette names. Anything else goes to
    // QColor(name), so "#336699" is parsed as a literal colour.
    if (name == QLatin1String("face"))
        return face(b);
    if (name == QLatin1String("shadow"))
        return shadow(b);
    if (name == QLatin1String("window"))
        return window(b);
    if (name == QLatin1String("mid(shadow,face)"))
        return mid(shadow(b), face(b));
    if (name == QLatin1String("mid(window,shadow)"))
        return mid(window(b), shadow(b));
    return QColor(name);
}

// Writes '#' followed by eight zero-padded hex digits, alpha first, so qRgb(0x20, 0x40, 0x60)
// reads as #ff204060.
QString hex(QRgb rgb)
{
    return QStringLiteral("#%1").arg(rgb, 8, 16, QLatin1Char('0'));
}

// Colours compared as plain 8-bit ARGB, however each side stores them internally.
QString hex(const QColor& colour)
{
    return hex(colour.rgba());
}

// The point that init moves the real cursor to before each test.
const QPoint kParked(5000, 5000);

// Builds a single-colour square icon so its pixels can be found by exact colour in a grab. The
// default size of 16 matches the icon size that the placement and disabled checks assume.
QIcon solidIcon(const QColor& colour, int size = 16)
{
    QPixmap pixmap(size, size);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// Delivers an enter event at the widget's centre without moving the real cursor. This forces the
// hover state while the cursor stays parked.
void enter(QWidget* w)
{
    const QPointF local = w->rect().center();
    QEnterEvent event(local, local, w->mapToGlobal(local));
    QCoreApplication::sendEvent(w, &event);
}

// The synthetic counterpart to enter. sendEvent hands it to the widget synchronously, so the hover
// state is gone before the next line runs.
void leave(QWidget* w)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(w, &event);
}

// Returns the smallest rectangle covering every pixel of area that match accepts, scanning area
// inclusively. A default QRect is null, and |= with a null side yields the other side, so the
// result stays null when no pixel matches.
QRect boundsOf(const QImage& image, const std::function<bool(QRgb)>& match, const QRect& area)
{
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (match(image.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace

// Each private slot is a test function, and a slot named X_data supplies the rows that slot X runs
// once each.
class TestKioskButton : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void mouseClick_data();
    void mouseClick();
    void keyboard_data();
    void keyboard();
    void toggleStaysPressed_data();
    void toggleStaysPressed();
    void pointerTrackingAndToolTip();
    void styleThreeFill_data();
    void styleThreeFill();
    void styleThreeFrame_data();
    void styleThreeFrame();
    void disabledLook();
    void everyStyleShowsPressed_data();
    void everyStyleShowsPressed();
    void iconPlacement_data();
    void iconPlacement();
    void captionPlacement_data();
    void captionPlacement();
    void grayscale_data();
    void grayscale();
    void grayscalePainterKeepsMask();
    void savedProperties_data();
    void savedProperties();
};

// Qt Test calls init before every test function and before each of its data rows.
void TestKioskButton::init()
{
    // Park the pointer where no test window opens, so a window shown under it starts out hovered only
    // when a test puts the pointer there.
    QCursor::setPos(kParked);
}

// Only a left press and release over an enabled button counts as a click. Releasing outside, using
// the right button or disabling the button gives none. The last row expects one click from the
// plain press/release and a second from the double-click and its release.
void TestKioskButton::mouseClick_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("releaseInside");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("thenDoubleClick");
    QTest::addColumn<int>("clicks");

    QTest::newRow("left, released inside") << Qt::LeftButton << true << true << false << 1;
    QTest::newRow("left, released outside") << Qt::LeftButton << false << true << false << 0;
    QTest::newRow("right button") << Qt::RightButton << true << true << false << 0;
    QTest::newRow("disabled") << Qt::LeftButton << true << false << false << 0;
    QTest::newRow("double click is two presses") << Qt::LeftButton << true << true << true << 2;
}

void TestKioskButton::mouseClick()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, releaseInside);
    QFETCH(bool, enabled);
    QFETCH(bool, thenDoubleClick);
    QFETCH(int, clicks);

    KioskButton b;
    b.setCaption(QStringLiteral("OK"));
    b.resize(80, 30);
    b.setEnabled(enabled);
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    QSignalSpy spy(&b, &KioskButton::clicked);

    const QPoint inside = b.rect().center();
    // Ten pixels past the right edge, on the same row as the centre.
    const QPoint outside(b.width() + 10, inside.y());
    QTest::mousePress(&b, button, {}, inside);
    QTest::mouseRelease(&b, button, {}, releaseInside ? inside : outside);
    if (thenDoubleClick) {
        QTest::mouseDClick(&b, button, {}, inside);
        QTest::mouseRelease(&b, button, {}, inside);
    }
    QCOMPARE(spy.count(), clicks);
}

// Selects which key input keyboard sends to the middle of three buttons.
enum class KeyAction
{
    Space,
    SpaceHeld,
    AccessKey,
    Right,
    Down,
    Left,
    Up,
    Tab
};

// Space, held space and Alt+L each give one click and leave focus on the middle button. Right and
// Down move focus to "last", and Left and Up move it to "first", all without a click. Tab moves
// focus to "last", and the middle button reports mouseLeft exactly once.
void TestKioskButton::keyboard_data()
{
    QTest::addColumn<KeyAction>("action");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("leaves");
    QTest::addColumn<QString>("focusAfter");

    QTest::newRow("space") << KeyAction::Space << 1 << 0 << "middle";
    QTest::newRow("space held down") << KeyAction::SpaceHeld << 1 << 0 << "middle";
    QTest::newRow("access key") << KeyAction::AccessKey << 1 << 0 << "middle";
    QTest::newRow("right arrow") << KeyAction::Right << 0 << 0 << "last";
    QTest::newRow("down arrow") << KeyAction::Down << 0 << 0 << "last";
    QTest::newRow("left arrow") << KeyAction::Left << 0 << 0 << "first";
    QTest::newRow("up arrow") << KeyAction::Up << 0 << 0 << "first";
    QTest::newRow("tab") << KeyAction::Tab << 0 << 1 << "last";
}

void TestKioskButton::keyboard()
{
    QFETCH(KeyAction, action);
    QFETCH(int, clicks);
    QFETCH(int, leaves);
    QFETCH(QString, focusAfter);

    // Three buttons side by side with the tested one in the middle, so focus can be seen moving in
    // either direction.
    QWidget holder;
    auto* layout = new QHBoxLayout(&holder);
    const auto add = [&](const char* name, const QString& caption) {
        auto* b = new KioskButton(&holder);
        b->setObjectName(QLatin1String(name));
        b->setCaption(caption);
        layout->addWidget(b);
        return b;
    };
    add("first", QStringLiteral("Kembali"));
    // The & in the caption marks L as the access key, which the AccessKey case presses together
    // with Alt.
    KioskButton* middle = add("middle", QStringLiteral("&Lanjut"));
    add("last", QStringLiteral("Selesai"));
    holder.show();
    holder.activateWindow();
    // Focus can only be set and checked once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&holder));
    middle->setFocus();
    QCOMPARE(QApplication::focusWidget(), middle);
    QSignalSpy clickSpy(middle, &KioskButton::clicked);
    QSignalSpy leaveSpy(middle, &KioskButton::mouseLeft);

    switch (action) {
    case KeyAction::Space:
        QTest::keyClick(middle, Qt::Key_Space);
        break;
    case KeyAction::SpaceHeld:
        // Held keys repeat as release/press pairs marked as auto-repeat.
        QTest::simulateEvent(middle, true, Qt::Key_Space, {}, QStringLiteral(" "), false);
        for (int i = 0; i < 3; ++i) {
            QTest::simulateEvent(middle, false, Qt::Key_Space, {}, QStringLiteral(" "), true);
            QTest::simulateEvent(middle, true, Qt::Key_Space, {}, QStringLiteral(" "), true);
        }
        QCOMPARE(clickSpy.count(), 0); // nothing until the key really comes up
        QTest::simulateEvent(middle, false, Qt::Key_Space, {}, QStringLiteral(" "), false);
        break;
    case KeyAction::AccessKey:
        QTest::keyClick(middle, Qt::Key_L, Qt::AltModifier);
        break;
    case KeyAction::Right:
        QTest::keyClick(middle, Qt::Key_Right);
        break;
    case KeyAction::Down:
        QTest::keyClick(middle, Qt::Key_Down);
        break;
    case KeyAction::Left:
        QTest::keyClick(middle, Qt::Key_Left);
        break;
    case KeyAction::Up:
        QTest::keyClick(middle, Qt::Key_Up);
        break;
    case KeyAction::Tab:
        QTest::keyClick(middle, Qt::Key_Tab);
        break;
    }
    QCOMPARE(clickSpy.count(), clicks);
    QCOMPARE(leaveSpy.count(), leaves);
    // Guards against a null focus widget before its objectName is read.
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), focusAfter);
}

void TestKioskButton::toggleStaysPressed_data()
{
    QTest::addColumn<bool>("byKeyboard");
    QTest::addColumn<int>("clicksWhenOn");
    QTest::addColumn<int>("clicksWhenOff");

    // With the mouse, switching on only changes Value; Click comes with switching off.
    QTest::newRow("mouse") << false << 0 << 1;
    // By keyboard, switching on and switching off both emit a click, so the running count goes 1
    // and then 2.
    QTest::newRow("space") << true << 1 << 2;
}

void TestKioskButton::toggleStaysPressed()
{
    QFETCH(bool, byKeyboard);
    QFETCH(int, clicksWhenOn);
    QFETCH(int, clicksWhenOff);

    KioskButton b;
    // Type 1 makes the button latch: value flips on each press, and the centre stays in the shadow
    // colour while the button is on.
    b.setButtonType(1);
    b.resize(60, 30);
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    QSignalSpy clicks(&b, &KioskButton::clicked);
    // Wraps each press in enter and leave, so the grab that follows shows the latched fill and not
    // the hover blend.
    const auto press = [&] {
        enter(&b);
        if (byKeyboard)
            QTest::keyClick(&b, Qt::Key_Space);
        else
            QTest::mouseClick(&b, Qt::LeftButton);
        leave(&b);
    };
    const QPoint centre = b.rect().center();

    press();
    QVERIFY(b.value());
    QCOMPARE(clicks.count(), clicksWhenOn);
    QCOMPARE(hex(b.grab().toImage().pixel(centre)), hex(shadow(b)));

    press();
    QVERIFY(!b.value());
    QCOMPARE(clicks.count(), clicksWhenOff);
    QCOMPARE(hex(b.grab().toImage().pixel(centre)), hex(face(b)));
}

void TestKioskButton::pointerTrackingAndToolTip()
{
    KioskButton b;
    // The tooltip's title, text, icon and background are all set before the button is shown.
    b.setToolTipTitle(QStringLiteral("Saldo"));
    b.setToolTipText(QStringLiteral("Tempelkan kartu"));
    b.setToolTipIcon(1);
    b.setToolTipBackColor(QColor(0x20, 0x40, 0x60));
    b.setGeometry(100, 100, 80, 30);
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    QSignalSpy entered(&b, &KioskButton::mouseEntered);
    QSignalSpy left(&b, &KioskButton::mouseLeft);

    // Real pointer moves, so the platform's own enter and leave reach the button.
    QTest::mouseMove(&b, QPoint(40, 15));
    QTest::mouseMove(&b, QPoint(10, 10)); // moving about inside is not a second entry
    QCOMPARE(entered.count(), 1);
    QCOMPARE(left.count(), 0);
    // The tooltip is looked up as a child QFrame by object name, and its labels are named "title"
    // and "text".
    auto* tip = b.findChild<QFrame*>(QStringLiteral("isButtonToolTip"));
    QVERIFY(tip);
    QVERIFY(tip->isVisible());
    QCOMPARE(tip->findChild<QLabel*>(QStringLiteral("title"))->text(), QStringLiteral("Saldo"));
    QCOMPARE(tip->findChild<QLabel*>(QStringLiteral("text"))->text(), QStringLiteral("Tempelkan kartu"));
    // Row 1, halfway across, lies near the tip's top edge and shows the background colour set
    // through setToolTipBackColor.
    QCOMPARE(hex(tip->grab().toImage().pixel(tip->width() / 2, 1)), hex(qRgb(0x20, 0x40, 0x60)));

    // The point (300, 300) is outside the 80 x 30 button, so leave fires. The tip must then no
    // longer exist as a child, not merely be hidden, and the button must paint its plain face
    // again.
    QTest::mouseMove(&b, QPoint(300, 300));
    QCOMPARE(left.count(), 1);
    QVERIFY(!b.findChild<QFrame*>(QStringLiteral("isButtonToolTip")));
    QCOMPARE(hex(b.grab().toImage().pixel(40, 15)), hex(face(b)));
}

void TestKioskButton::styleThreeFill_data()
{
    // The button keeps its default style, which the savedProperties table gives as 3.
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("custom");
    QTest::addColumn<QString>("fill");

    QTest::newRow("normal") << "normal" << false << "face";
    QTest::newRow("hover") << "hover" << false << "mid(shadow,face)";
    QTest::newRow("pressed") << "pressed" << false << "shadow";
    QTest::newRow("disabled") << "disabled" << false << "face";
    // Custom colours: BackColor #336699, HighlightColor #FFCC00.
    QTest::newRow("custom normal") << "normal" << true << "#336699";
    // Hover blends HighlightColor and BackColor with mid: (0xFF+0x33+1)/2 = 0x99, (0xCC+0x66+1)/2
    // = 0x99 and (0x00+0x99+1)/2 = 0x4D.
    QTest::newRow("custom hover") << "hover" << true << "#99994D";
    QTest::newRow("custom pressed") << "pressed" << true << "#FFCC00";
    QTest::newRow("custom disabled") << "disabled" << true << "#336699";
}

void TestKioskButton::styleThreeFill()
{
    QFETCH(QString, state);
    QFETCH(bool, custom);
    QFETCH(QString, fill);

    KioskButton b;
    b.setUseCustomColors(custom);
    b.setBackColor(QColor(0x33, 0x66, 0x99));
    b.setHighlightColor(QColor(0xFF, 0xCC, 0x00));
    b.resize(60, 30);
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    // The press is never released, so the grab captures the held-down look.
    if (state == QLatin1String("hover"))
        enter(&b);
    else if (state == QLatin1String("pressed"))
        QTest::mousePress(&b, Qt::LeftButton);
    else if (state == QLatin1String("disabled"))
        b.setEnabled(false);

    const QImage image = b.grab().toImage();
    // The fill is checked at the centre and again at (2, 2), just inside the two-pixel frame, so
    // it must reach right up to the frame.
    QCOMPARE(hex(image.pixel(b.rect().center())), hex(resolve(b, fill)));
    QCOMPARE(hex(image.pixel(2, 2)), hex(resolve(b, fill)));
}

void TestKioskButton::styleThreeFrame_data()
{
    // Negative coordinates count from the right or bottom edge: -1 is the last pixel.
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("colour");

    // The outer top and left lines are shadow, the second-to-last row and column are shadow, and
    // the last row and column are window. The two off-diagonal corners and their inner neighbours
    // take blends.
    QTest::newRow("outer top-left") << QPoint(0, 0) << "shadow";
    QTest::newRow("outer top edge") << QPoint(30, 0) << "shadow";
    QTest::newRow("outer left edge") << QPoint(0, 15) << "shadow";
    QTest::newRow("shadow bottom edge") << QPoint(30, -2) << "shadow";
    QTest::newRow("shadow right edge") << QPoint(-2, 15) << "shadow";
    QTest::newRow("shadow bottom-right") << QPoint(-2, -2) << "shadow";
    QTest::newRow("inner top-left") << QPoint(1, 1) << "window";
    QTest::newRow("inner top edge") << QPoint(30, 1) << "window";
    QTest::newRow("window bottom edge") << QPoint(30, -1) << "window";
    QTest::newRow("window right edge") << QPoint(-1, 15) << "window";
    QTest::newRow("window bottom-right") << QPoint(-1, -1) << "window";
    QTest::newRow("bottom-left corner") << QPoint(0, -1) << "mid(shadow,face)";
    QTest::newRow("top-right corner") << QPoint(-1, 0) << "mid(shadow,face)";
    QTest::newRow("bottom-left blend") << QPoint(1, -2) << "mid(window,shadow)";
    QTest::newRow("top-right blend") << QPoint(-2, 1) << "mid(window,shadow)";
    QTest::newRow("inside the frame") << QPoint(2, 2) << "mid(shadow,face)";
}

void TestKioskButton::styleThreeFrame()
{
    QFETCH(QPoint, at);
    QFETCH(QString, colour);

    // Hovered, so the fill differs from the face and the corner pixels show which one they take.
    KioskButton b;
    b.resize(60, 30);
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    enter(&b);
    const QImage image = b.grab().toImage();
    // Maps a negative offset onto the far edge: x = -1 becomes 60 - 1 = 59, and y = -2 becomes 30
    // - 2 = 28.
    const QPoint pixel(at.x() < 0 ? image.width() + at.x() : at.x(), at.y() < 0 ? image.height() + at.y() : at.y());
    QCOMPARE(hex(image.pixel(pixel)), hex(resolve(b, colour)));
}

void TestKioskButton::disabledLook()
{
    KioskButton b;
    // Wide bold glyphs give enough grey pixels for the width check below.
    b.setCaption(QStringLiteral("MMMM"));
    QFont big = b.font();
    big.setPixelSize(18);
    big.setBold(true);
    b.setFont(big);
    b.setIcon(solidIcon(Qt::red));
    b.setEnabled(false);
    b.resize(140, 40);
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));

    const QPalette& pal = b.palette();
    const QRgb grey = pal.color(QPalette::Disabled, QPalette::ButtonText).rgb();
    const QRgb text = pal.color(QPalette::Active, QPalette::ButtonText).rgb();
    // The checks below tell text pixels apart by colour alone, so the test stops early if disabled
    // text would match the active text or the face.
    QVERIFY2(grey != text && grey != face(b).rgb(), "the palette cannot tell grey text apart");

    const QImage image = b.grab().toImage();
    // A spot near the top-right corner, to the right of the caption, must stay plain face.
    QCOMPARE(hex(image.pixel(b.width() - 4, 3)), hex(face(b)));
    // The icon sits at the left margin, vertically centred; pure red greys to 0x545454.
    QCOMPARE(hex(image.pixel(3 + 8, 12 + 8)), hex(qRgb(0x54, 0x54, 0x54)));
    // Leaves out the two-pixel frame on every side.
    const QRect interior = image.rect().adjusted(2, 2, -2, -2);
    // Grey caption pixels must span more than 20 pixels across. No pixel may match the active text
    // colour. No pixel anywhere may be reddish, meaning red above green by more than 40, so the
    // red icon must be fully greyed.
    QVERIFY(boundsOf(
                image, [&](QRgb p) { return (p & RGB_MASK) == (grey & RGB_MASK); }, interior)
                .width() > 20);
    QVERIFY(boundsOf(
                image, [&](QRgb p) { return (p & RGB_MASK) == (text & RGB_MASK); }, interior)
                .isNull());
    QVERIFY(boundsOf(
                image, [](QRgb p) { return qRed(p) > qGreen(p) + 40; }, image.rect())
                .isNull());
}

void TestKioskButton::everyStyleShowsPressed_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("custom");

    // Styles 0 to 10, each with and without custom colours, give 22 rows.
    for (int style = 0; style <= 10; ++style) {
        QTest::addRow("style %d", style) << style << false;
        QTest::addRow("style %d, custom colours", style) << style << true;
    }
}

void TestKioskButton::everyStyleShowsPressed()
{
    QFETCH(int, style);
    QFETCH(bool, custom);

    KioskButton b;
    b.setButtonStyle(style);
    b.setUseCustomColors(custom);
    b.setBackColor(QColor(0x33, 0x66, 0x99));
    b.setHighlightColor(QColor(0xFF, 0xCC, 0x00));
    b.setCaption(QStringLiteral("Bayar"));
    b.setIcon(solidIcon(Qt::red));
    b.resize(100, 40);
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));

    const QImage normal = b.grab().toImage();
    QTest::mousePress(&b, Qt::LeftButton);
    const QImage pressed = b.grab().toImage();
    QTest::mouseRelease(&b, Qt::LeftButton);
    // Only checks that the pressed grab differs somewhere from the normal one, whatever each style
    // draws.
    QVERIFY(normal != pressed);
}

void TestKioskButton::iconPlacement_data()
{
    QTest::addColumn<int>("align");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<QPoint>("topLeft");

    // A 100 x 40 button, 16-pixel icon, 3-pixel margin.
    QTest::newRow("centred") << 0 << false << QPoint(42, 12);
    QTest::newRow("left") << 1 << false << QPoint(3, 12);
    QTest::newRow("right") << 2 << false << QPoint(81, 12);
    QTest::newRow("top") << 3 << false << QPoint(42, 3);
    QTest::newRow("bottom") << 4 << false << QPoint(42, 21);
    // Holding the button down moves the icon one pixel right and one pixel down, from (3, 12) to
    // (4, 13).
    QTest::newRow("left, pressed shifts down-right") << 1 << true << QPoint(4, 13);
}

void TestKioskButton::iconPlacement()
{
    QFETCH(int, align);
    QFETCH(bool, pressed);
    QFETCH(QPoint, topLeft);

    KioskButton b;
    b.setIcon(solidIcon(Qt::red));
    b.setIconAlign(align);
    b.resize(100, 40);
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    if (pressed)
        QTest::mousePress(&b, Qt::LeftButton);

    const QImage image = b.grab().toImage();
    const QRect icon = boundsOf(
        image, [](QRgb p) { return (p & RGB_MASK) == (qRgb(255, 0, 0) & RGB_MASK); }, image.rect());
    // The red area must be exactly 16 x 16 at the expected corner, which rules out any scaling or
    // clipping of the icon.
    QCOMPARE(icon, QRect(topLeft, QSize(16, 16)));
}

void TestKioskButton::captionPlacement_data()
{
    QTest::addColumn<int>("align");
    QTest::addColumn<QRect>("zone");

    // A 160 x 80 button; the caption must lie wholly in its zone, inside the frame. The outer
    // bounds allow a glyph's one-pixel overhang past the 4-pixel inset.
    QTest::newRow("centred") << 0 << QRect(QPoint(54, 27), QPoint(105, 52));
    QTest::newRow("left") << 1 << QRect(QPoint(3, 27), QPoint(53, 52));
    QTest::newRow("right") << 2 << QRect(QPoint(106, 27), QPoint(156, 52));
    QTest::newRow("top") << 3 << QRect(QPoint(54, 3), QPoint(105, 26));
    QTest::newRow("bottom") << 4 << QRect(QPoint(54, 53), QPoint(105, 76));
}

void TestKioskButton::captionPlacement()
{
    QFETCH(int, align);
    QFETCH(QRect, zone);

    KioskButton b;
    b.setCaption(QStringLiteral("OK"));
    b.setCaptionAlign(align);
    b.resize(160, 80);
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));

    const QImage image = b.grab().toImage();
    const QRgb background = face(b).rgb();
    // Any interior pixel that differs from the face colour counts as caption, so any other mark
    // inside the frame would also widen these bounds.
    const QRect caption = boundsOf(
        image, [&](QRgb p) { return (p & RGB_MASK) != (background & RGB_MASK); }, image.rect().adjusted(2, 2, -2, -2));
    QVERIFY(!caption.isNull());
    // On failure, the message reports where the caption was actually found.
    QVERIFY2(zone.contains(caption), qPrintable(QStringLiteral("caption at %1,%2 %3x%4")
                                                    .arg(caption.x())
                                                    .arg(caption.y())
                                                    .arg(caption.width())
                                                    .arg(caption.height())));
}

void TestKioskButton::grayscale_data()
{
    QTest::addColumn<QRgb>("in");
    QTest::addColumn<QRgb>("out");

    // Rows marked "kept" must come out unchanged. The others list the exact expected output, and
    // the last row requires alpha to pass through untouched.
    QTest::newRow("black kept") << qRgb(0, 0, 0) << qRgb(0, 0, 0);
    QTest::newRow("0x808080 kept") << qRgb(0x80, 0x80, 0x80) << qRgb(0x80, 0x80, 0x80);
    QTest::newRow("0xA0A0A0 kept") << qRgb(0xA0, 0xA0, 0xA0) << qRgb(0xA0, 0xA0, 0xA0);
    QTest::newRow("0xF0F0F0 kept") << qRgb(0xF0, 0xF0, 0xF0) << qRgb(0xF0, 0xF0, 0xF0);
    QTest::newRow("white kept") << qRgb(0xFF, 0xFF, 0xFF) << qRgb(0xFF, 0xFF, 0xFF);
    QTest::newRow("0x909090 is no palette grey") << qRgb(0x90, 0x90, 0x90) << qRgb(0x94, 0x94, 0x94);
    QTest::newRow("other grey") << qRgb(0x7F, 0x7F, 0x7F) << qRgb(0x83, 0x83, 0x83);
    QTest::newRow("red") << qRgb(0xFF, 0, 0) << qRgb(0x54, 0x54, 0x54);
    QTest::newRow("green") << qRgb(0, 0xFF, 0) << qRgb(0x96, 0x96, 0x96);
    QTest::newRow("blue") << qRgb(0, 0, 0xFF) << qRgb(0x1C, 0x1C, 0x1C);
    QTest::newRow("mixed") << qRgb(0x12, 0x34, 0x56) << qRgb(0x2E, 0x2E, 0x2E);
    QTest::newRow("near white clips") << qRgb(0xF8, 0xF8, 0xF8) << qRgb(0xFF, 0xFF, 0xFF);
    QTest::newRow("alpha kept") << qRgba(0xFF, 0, 0, 0x80) << qRgba(0x54, 0x54, 0x54, 0x80);
}

void TestKioskButton::grayscale()
{
    QFETCH(QRgb, in);
    QFETCH(QRgb, out);

    // A 1 x 1 ARGB32 image lets the single pixel, alpha included, be compared directly.
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, in);
    const QImage grey = KioskButton::paintIconGrayscale(image);
    QCOMPARE(hex(grey.pixel(0, 0)), hex(out));
}

void TestKioskButton::grayscalePainterKeepsMask()
{
    QPixmap pixmap(16, 16);
    // Transparent first, then the left half (x 0–7) filled red, so the result shows both painted
    // and see-through parts.
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        p.fillRect(0, 0, 8, 16, Qt::red);
    }
    QImage canvas(32, 32, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);

    // A null icon or a null painter makes the call return false. The successful call draws at (4,
    // 4), so red lands on canvas x 4–11 and y 4–19.
    QVERIFY(!KioskButton::paintIconGrayscale(&painter, QIcon(), 0, 0, 16, 16));
    QVERIFY(!KioskButton::paintIconGrayscale(nullptr, QIcon(pixmap), 0, 0, 16, 16));
    QVERIFY(KioskButton::paintIconGrayscale(&painter, QIcon(pixmap), 4, 4, 16, 16));
    painter.end();

    // Point (6, 10) lies in the red half, (16, 10) in the transparent half (x 12–19), and (2, 2)
    // outside the drawn square.
    QCOMPARE(hex(canvas.pixel(6, 10)), hex(qRgb(0x54, 0x54, 0x54)));
    QCOMPARE(hex(canvas.pixel(16, 10)), hex(qRgb(0xFF, 0xFF, 0xFF))); // transparent half stays see-through
    QCOMPARE(hex(canvas.pixel(2, 2)), hex(qRgb(0xFF, 0xFF, 0xFF)));
}

void TestKioskButton::savedProperties_data()
{
    // Columns are the key as stored in a saved design, the Qt property it maps to, the value when
    // the key is missing and a non-default value to store. Key spellings must match the stored
    // names exactly.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("property");
    // A QPalette::ColorRole stands for "the system colour of that role".
    QTest::addColumn<QVariant>("absent");
    QTest::addColumn<QVariant>("stored");

    // Uses the key itself as the row name.
    const auto row = [](const char* key, const char* property, const QVariant& absent, const QVariant& stored) {
        QTest::newRow(key) << QString::fromLatin1(key) << QByteArray(property) << absent << stored;
    };
    row("Style", "buttonStyle", 3, 0);
    row("iNonThemeStyle", "nonThemeStyle", 5, 2);
    row("IconAlign", "iconAlign", 1, 3);
    row("IconSize", "iconSize", 16, 32);
    row("CaptionAlign", "captionAlign", 0, 4);
    row("Enabled", "enabled", true, false);
    row("ShowFocus", "showFocus", false, true);
    row("USeCustomColors", "useCustomColors", false, true);
    row("BackColor", "backColor", QVariant::fromValue(QPalette::Button), QColor(0x33, 0x66, 0x99));
    row("HighlightColor", "highlightColor", QVariant::fromValue(QPalette::Highlight), QColor(Qt::yellow));
    row("FontColor", "fontColor", QVariant::fromValue(QPalette::ButtonText), QColor(Qt::white));
    row("FontHighlightColor", "fontHighlightColor", QVariant::fromValue(QPalette::ButtonText), QColor(Qt::blue));
    row("ToolTipText", "toolTipText", QString(), QStringLiteral("Bayar"));
    row("Tooltiptitle", "toolTipTitle", QString(), QStringLiteral("Saldo"));
    row("ToolTipIcon", "toolTipIcon", 0, 2);
    row("ToolTipType", "toolTipType", 1, 0);
    row("ttBackColor", "toolTipBackColor", QVariant::fromValue(QPalette::ToolTipBase), QColor(0xFF, 0xFF, 0xE1));
    row("ttForeColor", "toolTipForeColor", QVariant::fromValue(QPalette::ToolTipText), QColor(Qt::darkBlue));
    row("ButtonType", "buttonType", 0, 1);
    row("Value", "value", false, true);
    row("MaskColor", "maskColor", QColor(0xC0, 0xC0, 0xC0), QColor(Qt::magenta));
    row("UseMaskColor", "useMaskColor", false, true);
    row("MousePointer", "mousePointer", 0, 11);
    row("RoundedBordersByTheme", "roundedBordersByTheme", true, false);
    row("bRTLText", "rightToLeft", false, true);
}

void TestKioskButton::savedProperties()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, absent);
    QFETCH(QVariant, stored);

    KioskButton b;
    b.setCaption(QStringLiteral("Bayar"));
    // Reading a design that holds only this key must set the property and write the same value
    // back under the same key.
    b.readProperties({{key, stored}});
    QCOMPARE(b.property(property.constData()), stored);
    QCOMPARE(b.writeProperties().value(key), stored);
    QCOMPARE(b.caption(), QStringLiteral("Bayar")); // an absent caption keeps the current one

    // Reading a design without the key returns the property to its default.
    b.readProperties({});
    // A role default cannot be compared as a QVariant, so the colour is checked against that role
    // in the button's own palette instead.
    if (absent.metaType() == QMetaType::fromType<QPalette::ColorRole>()) {
        const auto role = absent.value<QPalette::ColorRole>();
        QCOMPARE(hex(b.property(property.constData()).value<QColor>()), hex(b.palette().color(QPalette::Active, role)));
        QVERIFY(!b.writeProperties().contains(key)); // still following the system when saved again
    } else {
        QCOMPARE(b.property(property.constData()), absent);
        QCOMPARE(b.writeProperties().value(key), absent);
    }
}

// QTEST_MAIN creates the QApplication that the widgets need and runs every test slot in
// declaration order.
QTEST_MAIN(TestKioskButton)
#include "tst_kioskbutton.moc"
