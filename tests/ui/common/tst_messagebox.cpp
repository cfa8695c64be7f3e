/*
 * Tests the kiosk's own message box and input dialog, both directly and through QtMessageSeam.
 * Direct tests check text, plain-text format, the icon, minimum sizes for reading and touch, fit
 * on the screen, and centring over the parent window or the screen. Seam tests start a message,
 * input or question call through answerModal, which queues a zero-delay timer before the blocking
 * call. The answer then runs inside the dialog's modal loop, and the test compares the seam's
 * result with the button or key used. nearestStandardIcon identifies the shown icon by its pixel
 * distance to the style's three standard message icons.
 */
#include "ui/common/KioskInputDialog.h"
#include "ui/common/KioskMessageBox.h"
#include "ui/common/QtMessageSeam.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <functional>
#include <limits>

namespace {

// The dialog's centre may be off the expected centre by up to this many pixels on each axis,
// checked separately.
constexpr int kCentreTolerance = 3;

// A short message and a long one, which must wrap within the screen instead of widening the box.
const QString kShortText = QStringLiteral("Transaksi Sukses");
// Has an explicit line break as well as a sentence too long for one row, so the box must wrap it.
const QString kLongText = QStringLiteral(
    "Terjadi kesalahan pada server, tidak ada data yang diproses.\nLost connection to MySQL server during query "
    "while reading the result of the call to the posting routine of the ledger (error 2013)");

QStyle::StandardPixmap standardPixmap(MessageSeam::Icon icon)
{
    // Maps each seam icon to the style's standard pixmap. SP_CustomBase is reached only for a
    // value outside the three cases.
    switch (icon) {
    case MessageSeam::Icon::Information:
        return QStyle::SP_MessageBoxInformation;
    case MessageSeam::Icon::Warning:
        return QStyle::SP_MessageBoxWarning;
    case MessageSeam::Icon::Critical:
        return QStyle::SP_MessageBoxCritical;
    }
    return QStyle::SP_CustomBase;
}

// The message icon the shown picture looks most alike, compared at a common small size.
MessageSeam::Icon nearestStandardIcon(const QPixmap& shown, QStyle& style)
{
    // Both pictures are scaled to 32 by 32 ARGB, so images of different sizes and formats compare
    // pixel for pixel.
    constexpr QSize kCompared(32, 32);
    const auto normalised = [&](const QPixmap& pixmap) {
        return pixmap.toImage()
            .scaled(kCompared, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_ARGB32);
    };
    const QImage picture = normalised(shown);
    MessageSeam::Icon nearest = MessageSeam::Icon::Information;
    // Starts at the largest qint64, so the first candidate always becomes the nearest.
    qint64 nearestDistance = std::numeric_limits<qint64>::max();
    for (const MessageSeam::Icon candidate :
         {MessageSeam::Icon::Information, MessageSeam::Icon::Warning, MessageSeam::Icon::Critical}) {
        const QImage other = normalised(style.standardIcon(standardPixmap(candidate)).pixmap(kCompared));
        qint64 distance = 0;
        for (int y = 0; y < kCompared.height(); ++y) {
            for (int x = 0; x < kCompared.width(); ++x) {
                const QRgb a = picture.pixel(x, y);
                const QRgb b = other.pixel(x, y);
                // Adds the absolute difference of all four channels over the 1024 pixels. Each
                // pixel adds 0 to 1020; for example, opaque red against opaque white adds
                // 0+255+255+0 = 510.
                distance += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b)) +
                            qAbs(qAlpha(a) - qAlpha(b));
            }
        }
        // Strict less-than keeps the earlier candidate on a tie, so ties go to Information, then
        // Warning.
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = candidate;
        }
    }
    return nearest;
}

int pixelSize(const QWidget* widget)
{
    // Returns the pixel size the font actually resolved to, which is also known when the font was
    // given in points.
    return QFontInfo(widget->font()).pixelSize();
}

bool centresMatch(const QPoint& a, const QPoint& b)
{
    // Both axes must be within kCentreTolerance.
    return qAbs(a.x() - b.x()) <= kCentreTolerance && qAbs(a.y() - b.y()) <= kCentreTolerance;
}

// Runs `answer` on the modal dialog once `open` has shown it and is waiting in its own event loop. Should
// `answer` leave the dialog open, it is closed anyway so a failing test does not hang; `closedByAnswer`
// tells whether the answer alone closed it.
template <typename Dialog>
bool answerModal(const std::function<void(Dialog*)>& answer, const std::function<void()>& open)
{
    bool answered = false;
    bool closedByAnswer = false;
    // The timer's context is qApp, so it fires in the next event loop, which is the modal loop
    // open() starts for the dialog.
    QTimer::singleShot(0, qApp, [&] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        // Another modal widget, or none: close any other one so open() can return. answered stays
        // false, so the caller fails.
        if (!dialog) {
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        answered = true;
        // Keys go to the focused widget, which only an active window has.
        if (!QTest::qWaitFor([dialog] { return dialog->isActiveWindow(); }))
            qWarning("the dialog never became active");
        answer(dialog);
        // Recorded before the forced reject, so a dialog the answer failed to close still reports
        // false.
        closedByAnswer = !dialog->isVisible();
        // The forced reject ends the modal loop, so open() returns and the test goes on.
        if (dialog->isVisible())
            dialog->reject();
    });
    open();
    // True only when the expected dialog type appeared and the answer alone closed it.
    return answered && closedByAnswer;
}

} // namespace

class TestMessageBox : public QObject
{
    Q_OBJECT

private slots:
    void showsLargeReadableMessage_data();
    void showsLargeReadableMessage();
    void centresOnItsParentWindow_data();
    void centresOnItsParentWindow();
    void seamMessageCloses_data();
    void seamMessageCloses();
    void seamInput_data();
    void seamInput();
    void seamQuestion_data();
    void seamQuestion();
};

void TestMessageBox::showsLargeReadableMessage_data()
{
    QTest::addColumn<MessageSeam::Icon>("icon");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");

    QTest::newRow("information") << MessageSeam::Icon::Information << kAppTitle << kShortText;
    QTest::newRow("warning") << MessageSeam::Icon::Warning << QStringLiteral("Peringatan")
                             << QStringLiteral("PIN Tidak sesuai");
    // The long critical text checks wrapping within 80% of the screen width.
    QTest::newRow("critical, long text") << MessageSeam::Icon::Critical << QStringLiteral("Error") << kLongText;
    // Plain text: markup the server sends back is shown as it is, never interpreted.
    QTest::newRow("markup stays text") << MessageSeam::Icon::Warning << kAppTitle
                                       << QStringLiteral("<b>Saldo</b> tidak mencukupi!");
}

void TestMessageBox::showsLargeReadableMessage()
{
    QFETCH(MessageSeam::Icon, icon);
    QFETCH(QString, caption);
    QFETCH(QString, text);

    KioskMessageBox box(icon, caption, text);
    box.show();
    // Active, not just exposed, so focus and default-button checks see the real state.
    QVERIFY(QTest::qWaitForWindowActive(&box));

    auto* message = box.findChild<QLabel*>(QStringLiteral("lblMessage"));
    auto* iconLabel = box.findChild<QLabel*>(QStringLiteral("lblIcon"));
    auto* ok = box.findChild<QPushButton*>(QStringLiteral("cmdOK"));
    QVERIFY(message);
    QVERIFY(iconLabel);
    QVERIFY(ok);
    QCOMPARE(box.objectName(), QStringLiteral("kioskMessageBox"));
    QVERIFY(box.isModal());
    QCOMPARE(box.windowTitle(), caption);
    QCOMPARE(message->text(), text);
    QCOMPARE(box.text(), text);
    // Plain text format is what keeps the markup row shown literally.
    QCOMPARE(message->textFormat(), Qt::PlainText);

    const QPixmap shown = iconLabel->pixmap();
    // Sizes are in device-independent pixels, so high-DPI scaling neither helps nor hurts the
    // 56-pixel minimum.
    QVERIFY(shown.deviceIndependentSize().width() >= 56 && shown.deviceIndependentSize().height() >= 56);
    // The picture must look most like the style's icon for the requested kind.
    QCOMPARE(nearestStandardIcon(shown, *box.style()), icon);

    // Readable at arm's length and large enough for a finger.
    QVERIFY2(pixelSize(message) >= 22, qPrintable(QString::number(pixelSize(message))));
    // Minimum sizes: the box 520 wide, OK 160 by 64 with 20-pixel text, and message text 22
    // pixels.
    QVERIFY(box.width() >= 520);
    QVERIFY(ok->width() >= 160 && ok->height() >= 64);
    QVERIFY(pixelSize(ok) >= 20);
    // OK is default and focused, so Return and Space close the box.
    QVERIFY(ok->isDefault());
    QCOMPARE(QApplication::focusWidget(), ok);

    // Within the screen, every line in view, OK below the text.
    const QRect screen = box.screen()->availableGeometry();
    // At most 80% of the screen width; on a screen 1280 wide, the box may be up to 1024.
    QVERIFY2(box.width() <= screen.width() * 8 / 10,
             qPrintable(QStringLiteral("%1 of %2").arg(box.width()).arg(screen.width())));
    QVERIFY(screen.contains(box.frameGeometry()));
    // The wrapped text fits the label's height, so no line is cut off, and the label must not
    // overlap OK.
    QVERIFY(message->heightForWidth(message->width()) <= message->height());
    QVERIFY(box.rect().contains(ok->geometry()));
    QVERIFY(!message->geometry().intersects(ok->geometry()));
}

enum class DialogKind
{
    Message,
    Input
};

void TestMessageBox::centresOnItsParentWindow_data()
{
    QTest::addColumn<DialogKind>("kind");
    // The two parent placements differ in both position and size. Each is used for both dialog
    // kinds, along with no parent.
    QTest::addColumn<QRect>("parentGeometry"); // null: no parent, centred on the screen

    const QRect leftTop(40, 30, 660, 480);
    const QRect rightBottom(150, 110, 640, 470);
    QTest::newRow("message over a window at the top left") << DialogKind::Message << leftTop;
    QTest::newRow("message over a window at the bottom right") << DialogKind::Message << rightBottom;
    QTest::newRow("message without a parent") << DialogKind::Message << QRect();
    QTest::newRow("input over a window at the top left") << DialogKind::Input << leftTop;
    QTest::newRow("input over a window at the bottom right") << DialogKind::Input << rightBottom;
    QTest::newRow("input without a parent") << DialogKind::Input << QRect();
}

void TestMessageBox::centresOnItsParentWindow()
{
    QFETCH(DialogKind, kind);
    QFETCH(QRect, parentGeometry);

    // The parent is shown only when a geometry is given. Otherwise it stays hidden and is never
    // passed to the dialog.
    QWidget parent;
    if (!parentGeometry.isNull()) {
        parent.setGeometry(parentGeometry);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
    }
    QWidget* parentWindow = parentGeometry.isNull() ? nullptr : &parent;
    std::unique_ptr<QDialog> dialog;
    if (kind == DialogKind::Message)
        dialog = std::make_unique<KioskMessageBox>(MessageSeam::Icon::Information, kAppTitle, kShortText, parentWindow);
    else
        dialog = std::make_unique<KioskInputDialog>(QStringLiteral("Masukkan PIN!"), QStringLiteral("Input password"),
                                                    QStringLiteral("0"), true, parentWindow);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));

    // With a parent, the target is the parent's frame centre. Without one, it is the centre of the
    // primary screen's available area.
    const QPoint expected =
        parentWindow ? parent.frameGeometry().center() : QApplication::primaryScreen()->availableGeometry().center();
    const QPoint actual = dialog->frameGeometry().center();
    QVERIFY2(centresMatch(actual, expected), qPrintable(QStringLiteral("centre (%1, %2), expected (%3, %4)")
                                                            .arg(actual.x())
                                                            .arg(actual.y())
                                                            .arg(expected.x())
                                                            .arg(expected.y())));
    // Shown a second time it is centred again, not left where it was.
    dialog->hide();
    // Moving to 0,0 while hidden makes the check fail if a second show does not re-centre.
    dialog->move(0, 0);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QVERIFY(centresMatch(dialog->frameGeometry().center(), expected));
}

enum class CloseBy
{
    Mouse,
    Space,
    Return,
    Enter,
    Escape
};

void TestMessageBox::seamMessageCloses_data()
{
    QTest::addColumn<CloseBy>("how");

    QTest::newRow("mouse on OK") << CloseBy::Mouse;
    QTest::newRow("space") << CloseBy::Space;
    QTest::newRow("return") << CloseBy::Return;
    QTest::newRow("keypad enter") << CloseBy::Enter;
    QTest::newRow("escape") << CloseBy::Escape;
}

void TestMessageBox::seamMessageCloses()
{
    QFETCH(CloseBy, how);

    QWidget window;
    window.setGeometry(100, 60, 600, 480);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // No parent is given to the seam. The shownOver check below shows that it raises the box over
    // the active window.
    QtMessageSeam seam;
    QString shownText;
    QString shownCaption;
    QWidget* shownOver = nullptr;
    const bool closed = answerModal<KioskMessageBox>(
        [&](KioskMessageBox* box) {
            shownText = box->text();
            shownCaption = box->windowTitle();
            shownOver = box->parentWidget();
            // If OK is missing, the answer does nothing, the box is rejected by answerModal and
            // the test fails on closed.
            auto* ok = box->findChild<QPushButton*>(QStringLiteral("cmdOK"));
            if (!ok)
                return;
            switch (how) {
            case CloseBy::Mouse:
                QTest::mouseClick(ok, Qt::LeftButton);
                break;
            case CloseBy::Space:
                // Keys go to whatever holds focus, as a real keyboard's would.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
                break;
            case CloseBy::Return:
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                break;
            case CloseBy::Enter:
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
                break;
            case CloseBy::Escape:
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                break;
            }
        },
        [&] { seam.message(kShortText, MessageSeam::Icon::Information, kAppTitle); });

    // Every way of closing, Escape included, must end the box through the answer alone.
    QVERIFY(closed);
    QCOMPARE(shownText, kShortText);
    QCOMPARE(shownCaption, kAppTitle);
    // Raised over the active window, so it is centred there.
    QCOMPARE(shownOver, &window);
}

enum class Answer
{
    ClickOk,
    PressReturn,
    ClickBatal,
    PressEscape
};

void TestMessageBox::seamInput_data()
{
    QTest::addColumn<bool>("masked");
    QTest::addColumn<QString>("prefill");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<std::optional<QString>>("expected");

    // The first key replaces the prefilled text instead of adding to it.
    QTest::newRow("PIN, OK") << true << QStringLiteral("0") << QStringLiteral("246810") << Answer::ClickOk
                             << std::optional<QString>(QStringLiteral("246810"));
    QTest::newRow("PIN, Enter") << true << QStringLiteral("0") << QStringLiteral("123456") << Answer::PressReturn
                                << std::optional<QString>(QStringLiteral("123456"));
    QTest::newRow("plain text, OK") << false << QStringLiteral("Budi") << QStringLiteral("Sari") << Answer::ClickOk
                                    << std::optional<QString>(QStringLiteral("Sari"));
    // Nothing typed: OK returns the prefill unchanged.
    QTest::newRow("prefill kept") << false << QStringLiteral("0") << QString() << Answer::ClickOk
                                  << std::optional<QString>(QStringLiteral("0"));
    // Cancelling returns no value, even after the PIN was typed.
    QTest::newRow("BATAL after typing") << true << QStringLiteral("0") << QStringLiteral("246810") << Answer::ClickBatal
                                        << std::optional<QString>();
    QTest::newRow("escape") << true << QStringLiteral("0") << QStringLiteral("24") << Answer::PressEscape
                            << std::optional<QString>();
}

void TestMessageBox::seamInput()
{
    QFETCH(bool, masked);
    QFETCH(QString, prefill);
    QFETCH(QString, typed);
    QFETCH(Answer, answer);
    QFETCH(std::optional<QString>, expected);

    QWidget window;
    window.setGeometry(100, 60, 600, 480);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    const QString prompt = QStringLiteral("Masukkan PIN!");
    const QString title = QStringLiteral("Input password");
    QString shownPrompt;
    QString shownTitle;
    QString displayed;
    QWidget* shownOver = nullptr;
    bool entryHasFocus = false;
    QStringList tooSmall;
    QtMessageSeam seam;
    std::optional<QString> result;
    // The checks are gathered into locals, so they are compared after the dialog has closed.
    // Comparing them inside the timer would only leave the lambda.
    const bool closed = answerModal<KioskInputDialog>(
        [&](KioskInputDialog* dialog) {
            auto* promptLabel = dialog->findChild<QLabel*>(QStringLiteral("lblPrompt"));
            auto* entry = dialog->findChild<QLineEdit*>(QStringLiteral("txtInput"));
            auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"));
            auto* batal = dialog->findChild<QPushButton*>(QStringLiteral("cmdBatal"));
            if (!promptLabel || !entry || !ok || !batal)
                return;
            shownPrompt = promptLabel->text();
            shownTitle = dialog->windowTitle();
            shownOver = dialog->parentWidget();
            entryHasFocus = QApplication::focusWidget() == entry;
            // Collects every control below its touch or reading size instead of stopping at the
            // first, so one failure names all of them.
            for (const QPushButton* button : {ok, batal}) {
                if (button->width() < 160 || button->height() < 64 || pixelSize(button) < 20)
                    tooSmall << button->objectName();
            }
            if (entry->height() < 56 || pixelSize(entry) < 24)
                tooSmall << entry->objectName();
            if (pixelSize(promptLabel) < 22)
                tooSmall << promptLabel->objectName();
            // A failing QCOMPARE here returns from the answer early. The dialog is then rejected
            // by answerModal and closed is false.
            QCOMPARE(ok->text(), QStringLiteral("OK"));
            QCOMPARE(batal->text(), QStringLiteral("BATAL"));

            QTest::keyClicks(entry, typed);
            // displayText is what the screen shows: mask characters when the entry is masked.
            displayed = entry->displayText();
            switch (answer) {
            case Answer::ClickOk:
                QTest::mouseClick(ok, Qt::LeftButton);
                break;
            case Answer::PressReturn:
                QTest::keyClick(entry, Qt::Key_Return);
                break;
            case Answer::ClickBatal:
                QTest::mouseClick(batal, Qt::LeftButton);
                break;
            case Answer::PressEscape:
                QTest::keyClick(entry, Qt::Key_Escape);
                break;
            }
        },
        [&] { result = seam.input(prompt, title, prefill, masked); });

    QVERIFY(closed);
    QCOMPARE(result, expected);
    QCOMPARE(shownPrompt, prompt);
    QCOMPARE(shownTitle, title);
    QCOMPARE(shownOver, &window);
    QVERIFY(entryHasFocus);
    QVERIFY2(tooSmall.isEmpty(), qPrintable(tooSmall.join(QStringLiteral(", "))));
    // A masked entry never shows what was typed, nor the prefill.
    const QString entered = typed.isEmpty() ? prefill : typed;
    if (masked) {
        // Masked means the same length as the entered text, with none of its characters visible.
        QCOMPARE(displayed.size(), entered.size());
        for (const QChar c : entered)
            QVERIFY(!displayed.contains(c));
    } else {
        QCOMPARE(displayed, entered);
    }
}

enum class Reply
{
    TapYa,
    TapTidak,
    PressReturn,
    PressSpace,
    PressEscape
};

void TestMessageBox::seamQuestion_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<bool>("yes");
    QTest::newRow("YA") << Reply::TapYa << true;
    QTest::newRow("TIDAK") << Reply::TapTidak << false;
    // The keys a card reader or a stray finger sends land on TIDAK.
    QTest::newRow("return") << Reply::PressReturn << false;
    QTest::newRow("space") << Reply::PressSpace << false;
    QTest::newRow("escape") << Reply::PressEscape << false;
}

// A question: the text, a warning icon, and two buttons for a finger, TIDAK
// the default.
void TestMessageBox::seamQuestion()
{
    QFETCH(Reply, reply);
    QFETCH(bool, yes);

    QWidget window;
    window.setGeometry(100, 60, 600, 480);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    const QString text =
        QStringLiteral("Struk tidak dapat dicetak (kertas printer habis). Lanjutkan transaksi tanpa struk?");
    QString shownText;
    QString shownCaption;
    MessageSeam::Icon shownIcon = MessageSeam::Icon::Information;
    QStringList buttons;
    QStringList tooSmall;
    bool tidakIsDefault = false;
    QtMessageSeam seam;
    // Starts opposite to the expected reply, so the comparison passes only if the seam's return
    // value overwrote it.
    bool answer = !yes;
    const bool closed = answerModal<KioskMessageBox>(
        [&](KioskMessageBox* box) {
            auto* ya = box->findChild<QPushButton*>(QStringLiteral("cmdYa"));
            auto* tidak = box->findChild<QPushButton*>(QStringLiteral("cmdTidak"));
            auto* iconLabel = box->findChild<QLabel*>(QStringLiteral("lblIcon"));
            if (!ya || !tidak || !iconLabel)
                return;
            shownText = box->text();
            shownCaption = box->windowTitle();
            // Identifies which standard icon the shown picture most resembles, to compare with
            // Warning below.
            shownIcon = nearestStandardIcon(iconLabel->pixmap(), *box->style());
            // Every push button in the box. After sorting they must be exactly TIDAK and YA, so no
            // third button may exist.
            for (const QPushButton* button : box->findChildren<QPushButton*>())
                buttons << button->text();
            for (const QPushButton* button : {ya, tidak}) {
                if (button->width() < 160 || button->height() < 64 || pixelSize(button) < 20)
                    tooSmall << button->objectName();
            }
            // TIDAK must be the default and focused while YA is not the default. That is why
            // Return and Space answer no.
            tidakIsDefault = tidak->isDefault() && !ya->isDefault() && QApplication::focusWidget() == tidak;
            switch (reply) {
            case Reply::TapYa:
                QTest::mouseClick(ya, Qt::LeftButton);
                break;
            case Reply::TapTidak:
                QTest::mouseClick(tidak, Qt::LeftButton);
                break;
            case Reply::PressReturn:
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                break;
            case Reply::PressSpace:
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
                break;
            case Reply::PressEscape:
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                break;
            }
        },
        [&] { answer = seam.question(text, MessageSeam::Icon::Warning, kAppTitle); });

    QVERIFY(closed);
    QCOMPARE(answer, yes);
    QCOMPARE(shownText, text);
    QCOMPARE(shownCaption, kAppTitle);
    QCOMPARE(shownIcon, MessageSeam::Icon::Warning);
    buttons.sort();
    // The sorted list puts TIDAK before YA.
    QCOMPARE(buttons, QStringList({"TIDAK", "YA"}));
    QVERIFY2(tooSmall.isEmpty(), qPrintable(tooSmall.join(QStringLiteral(", "))));
    QVERIFY(tidakIsDefault);
}

QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
