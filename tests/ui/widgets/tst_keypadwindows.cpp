#include "KioskHarness.h"
#include "WindowDriver.h"
#include "ui/common/KioskInputDialog.h"
#include "ui/common/KioskTexts.h"
#include "ui/widgets/NumericKeypad.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>
#include <functional>

using namespace WindowDriver;

// The keypad in every window that asks for a PIN or an amount: it fits the
// kiosk's screen beside the window's own controls, with keys a finger hits,
// and shows nothing of the PIN pressed on it.
class TestKeypadWindows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void keypadFitsBesideEveryControl_data();
    void keypadFitsBesideEveryControl();
    void pinPressedIsNotShown_data();
    void pinPressedIsNotShown();
    void mainScreenKeypadFitsBesideEveryControl();

private:
    // Opens the window of `opener` during Ahmad Pratama's session and runs `whileOpen` on it.
    bool withWindow(const QString& opener, const std::function<void(QDialog*)>& whileOpen);

    std::unique_ptr<KioskHarness> m_kiosk;
};

namespace {
// The kiosk's screen.
constexpr QSize kScreen(1366, 768);
constexpr int kSmallestKey = 70;
// The card dialog's PIN prompt is the kiosk's masked input box.
const QString kPinPrompt = QStringLiteral("pin prompt");

NumericKeypad* keypadOf(QWidget* window)
{
    for (NumericKeypad* keypad : window->findChildren<NumericKeypad*>()) {
        if (keypad->window() == window && keypad->isVisible())
            return keypad;
    }
    return nullptr;
}

QRect placeIn(const QWidget* window, const QWidget* widget)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// The window fits the kiosk's screen, and the keypad has its twelve keys, each
// one a finger hits, never taking the focus, whole inside the window.
void checkWindowAndKeys(QWidget* window, NumericKeypad* keypad)
{
    QCOMPARE(keypad->objectName(), QStringLiteral("keypad"));
    QVERIFY2(window->frameGeometry().width() <= kScreen.width() && window->frameGeometry().height() <= kScreen.height(),
             qPrintable(QStringLiteral("%1x%2").arg(window->width()).arg(window->height())));

    QStringList names{QStringLiteral("keypadDelete"), QStringLiteral("keypadClear")};
    for (int digit = 0; digit <= 9; ++digit)
        names << QStringLiteral("keypadKey%1").arg(digit);
    QCOMPARE(keypad->findChildren<QPushButton*>().size(), names.size());
    for (const QString& name : names) {
        auto* key = keypad->findChild<QPushButton*>(name);
        QVERIFY2(key && key->isVisible(), qPrintable(name));
        QVERIFY2(key->width() >= kSmallestKey && key->height() >= kSmallestKey, qPrintable(name));
        QCOMPARE(key->focusPolicy(), Qt::NoFocus);
        QVERIFY2(window->rect().contains(placeIn(window, key)), qPrintable(name));
    }
}

// Every text of `root` and the controls in it, in its own window, that a
// holder or an onlooker could get at: what the controls show and what they
// tell a screen reader or a pointer. A password box gives only what it shows.
QStringList textsOf(QWidget* root)
{
    QStringList texts;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        if (widget->window() != root->window())
            continue;
        const QString name = widget->objectName() + QLatin1Char(' ');
        texts << name + widget->windowTitle() << name + widget->toolTip() << name + widget->statusTip()
              << name + widget->whatsThis() << name + widget->accessibleName()
              << name + widget->accessibleDescription();
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts << name + label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            texts << name + button->text();
        if (auto* box = qobject_cast<QLineEdit*>(widget)) {
            texts << name + box->displayText() << name + box->placeholderText();
            if (box->echoMode() == QLineEdit::Normal)
                texts << name + box->text();
        }
        if (auto* list = qobject_cast<QComboBox*>(widget))
            texts << name + list->currentText();
        if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
            for (int row = 0; row < tree->topLevelItemCount(); ++row) {
                for (int column = 0; column < tree->columnCount(); ++column)
                    texts << name + tree->topLevelItem(row)->text(column);
            }
        }
    }
    return texts;
}

// The keypad as it looks, with the pointer away from it.
QImage lookOf(NumericKeypad* keypad)
{
    QTest::mouseMove(keypad->window(), QPoint(1, 1));
    QCoreApplication::processEvents();
    return keypad->grab().toImage();
}

void addWindows()
{
    QTest::addColumn<QString>("opener");    // the main window's button, or the PIN prompt
    QTest::addColumn<QStringList>("boxes"); // the boxes the keypad serves
    QTest::addColumn<QStringList>("pins");  // the boxes that hide what they hold
    QTest::newRow("card dialog's PIN prompt") << kPinPrompt << QStringList{"txtInput"} << QStringList{"txtInput"};
    QTest::newRow("quick payment") << "cmdBayar" << QStringList{"txtRfid"} << QStringList{"txtRfid"};
    QTest::newRow("payment form") << "cmdSchool" << QStringList{"txtNominal", "txtPin"} << QStringList{"txtPin"};
    QTest::newRow("transfer") << "cmdVoucher" << QStringList{"txtPin", "txtRekening", "txtNominal"}
                              << QStringList{"txtPin"};
    QTest::newRow("shop") << "cmdPelnu" << QStringList{"txtPin"} << QStringList{"txtPin"};
    QTest::newRow("PIN change") << "cmdGantiPin" << QStringList{"txtPinLama", "txtPinBaru", "txtUlangiPin"}
                                << QStringList{"txtPinLama", "txtPinBaru", "txtUlangiPin"};
    QTest::newRow("PIN block") << "cmdBlock" << QStringList{"txtReg", "txtPin"} << QStringList{"txtPin"};
}
} // namespace

void TestKeypadWindows::init()
{
    m_kiosk = std::make_unique<KioskHarness>();
    QVERIFY(m_kiosk->start());
    QVERIFY(m_kiosk->login());
    // The quick payment of BUKU TULIS, 15,000.
    auto* products = m_kiosk->window->findChild<QComboBox*>(QStringLiteral("cboJenis"));
    products->setCurrentIndex(products->findText(QStringLiteral("03"), Qt::MatchStartsWith));
    emit products->activated(products->currentIndex());
    m_kiosk->messages.clear();
}

void TestKeypadWindows::cleanup()
{
    m_kiosk.reset();
}

bool TestKeypadWindows::withWindow(const QString& opener, const std::function<void(QDialog*)>& whileOpen)
{
    if (opener != kPinPrompt)
        return m_kiosk->withModal(qPrintable(opener), whileOpen);
    // As the card dialog raises it, over the main window.
    KioskInputDialog prompt(QStringLiteral("Masukkan PIN!"), QStringLiteral("Input password"), QStringLiteral("0"),
                            true, m_kiosk->window.get());
    prompt.show();
    if (!QTest::qWaitForWindowActive(&prompt))
        return false;
    whileOpen(&prompt);
    return true;
}

void TestKeypadWindows::keypadFitsBesideEveryControl_data()
{
    addWindows();
}

void TestKeypadWindows::keypadFitsBesideEveryControl()
{
    QFETCH(QString, opener);
    QFETCH(QStringList, boxes);
    QVERIFY(withWindow(opener, [&](QDialog* window) {
        NumericKeypad* keypad = keypadOf(window);
        QVERIFY(keypad);
        checkWindowAndKeys(window, keypad);
        if (QTest::currentTestFailed())
            return;
        const QRect keypadPlace = placeIn(window, keypad);

        // Every other control is whole inside the window and clear of the keypad.
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            if (widget->window() != window || !widget->isVisible() || widget == keypad ||
                keypad->isAncestorOf(widget) || widget->isAncestorOf(keypad))
                continue;
            const QRect place = placeIn(window, widget);
            const QString what = widget->objectName() + QLatin1Char(' ') + widget->metaObject()->className();
            QVERIFY2(window->rect().contains(place), qPrintable(what));
            QVERIFY2(!place.intersects(keypadPlace), qPrintable(what));
        }

        // Each box the holder types into takes the keypad's keys.
        for (const QString& name : boxes) {
            QLineEdit* box = child(window, qPrintable(name));
            keypadInto(box, QStringLiteral("C7"));
            QCOMPARE(box->text(), QStringLiteral("7"));
        }
    }));
}

void TestKeypadWindows::pinPressedIsNotShown_data()
{
    addWindows();
}

void TestKeypadWindows::pinPressedIsNotShown()
{
    QFETCH(QString, opener);
    QFETCH(QStringList, pins);
    // Not Ahmad's PIN: the quick payment's PIN box hands six digits over at once, and a wrong one keeps them.
    const QString pin = QStringLiteral("975310");
    QVERIFY(withWindow(opener, [&](QDialog* window) {
        NumericKeypad* keypad = keypadOf(window);
        QVERIFY(keypad);
        const QImage before = lookOf(keypad);
        const QStringList keypadTexts = textsOf(keypad);

        for (const QString& name : pins) {
            QLineEdit* box = child(window, qPrintable(name));
            keypadInto(box, QLatin1Char('C') + pin); // the prompt's prefilled zero goes first
            QCOMPARE(box->text(), pin);
            QCOMPARE(box->echoMode(), QLineEdit::Password);
            QVERIFY2(!box->displayText().contains(QRegularExpression(QStringLiteral("[0-9]"))), qPrintable(name));
        }

        // The keypad looks and reads as before, and nothing in the window holds the PIN.
        QCOMPARE(textsOf(keypad), keypadTexts);
        QVERIFY(lookOf(keypad) == before);
        for (const QString& text : textsOf(window))
            QVERIFY2(!text.contains(pin), qPrintable(text));
    }));
}

void TestKeypadWindows::mainScreenKeypadFitsBesideEveryControl()
{
    MainWindow* window = m_kiosk->window.get();
    QCOMPARE(window->screen()->geometry().size(), kScreen);
    // A product of a free amount, and the printer's notice up.
    WindowDriver::choose(window->findChild<QComboBox*>(QStringLiteral("cboJenis")), QStringLiteral("10 : INFAQ"));
    m_kiosk->printer.state = PrinterStatus::State::PaperNearEnd;
    m_kiosk->parts->printerWatch().refresh();
    auto* notice = window->findChild<QLabel*>(QStringLiteral("lblStatusPrinter"));
    QTRY_VERIFY(notice->isVisible());

    NumericKeypad* keypad = keypadOf(window);
    QVERIFY(keypad);
    checkWindowAndKeys(window, keypad);
    if (QTest::currentTestFailed())
        return;

    // Clear of every control on the screen and of the running text's band
    // across it; the backdrop and the boxes kept out of sight aside.
    const QRect keypadPlace = keypad->geometry();
    const QWidget* runningText = window->findChild<QLabel*>(QStringLiteral("lblRunningText"));
    QVERIFY(keypadPlace.bottom() < runningText->geometry().top());
    for (QWidget* widget : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (widget == keypad || !widget->isVisible() || widget->objectName().startsWith(QLatin1String("Shape")) ||
            !window->rect().intersects(widget->geometry()))
            continue;
        QVERIFY2(!widget->geometry().intersects(keypadPlace), qPrintable(widget->objectName()));
    }

    // Each of the printer's notices is read whole on one line of its place.
    for (const QString& text : {KioskTexts::paperOutNotice, KioskTexts::offlineNotice, KioskTexts::noAnswerNotice,
                                KioskTexts::queueStoppedNotice, KioskTexts::paperNearEndNotice})
        QVERIFY2(notice->fontMetrics().horizontalAdvance(text) <= notice->contentsRect().width(), qPrintable(text));

    // The keypad types into the amount box.
    auto* amount = window->findChild<QLineEdit*>(QStringLiteral("txtNominal"));
    pressKeysInTurn(window, QStringLiteral("125"));
    QCOMPARE(amount->text(), QStringLiteral("125"));
    pressKeysInTurn(window, QStringLiteral("\bC7"));
    QCOMPARE(amount->text(), QStringLiteral("7"));
}

QTEST_MAIN(TestKeypadWindows)
#include "tst_keypadwindows.moc"
