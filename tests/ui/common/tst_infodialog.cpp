/*
 * Checks InfoDialog on its own. The first test covers its defaults (object name, title, modality,
 * the starting label text and the OK KioskButton's caption and style) and shows that setText
 * reaches the label. It also checks that the shown text fits without overlapping OK. The second
 * test closes the dialog each way it can be closed: mouse, Space, Return and keypad Enter accept
 * it, and Escape rejects it, each with exactly one finished signal.
 */
#include "ui/common/InfoDialog.h"
#include "ui/widgets/KioskButton.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

class TestInfoDialog : public QObject
{
    Q_OBJECT

private slots:
    void showsTheGivenText();
    void closes_data();
    void closes();
};

void TestInfoDialog::showsTheGivenText()
{
    InfoDialog dialog;
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("lblInfo"));
    auto* ok = dialog.findChild<KioskButton*>(QStringLiteral("cmdOK"));
    QVERIFY(label);
    QVERIFY(ok);
    QCOMPARE(dialog.objectName(), QStringLiteral("frmInfo"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("LumoraApp"));
    QVERIFY(dialog.isModal());
    QCOMPARE(label->text(), QStringLiteral("TEMPELKAN KARTU CASHLESS"));
    QCOMPARE(ok->caption(), QStringLiteral("OK"));
    QCOMPARE(ok->buttonStyle(), 3);

    dialog.setText(QStringLiteral("Jenis Produk harus dipilih!"));
    dialog.show();
    // Layout sizes are only final once the dialog is shown, so the fit checks wait for exposure.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(label->text(), QStringLiteral("Jenis Produk harus dipilih!"));
    QCOMPARE(dialog.text(), label->text());
    // The large message must fit its label without being cut off, and leave OK in view.
    QVERIFY(label->isVisible());
    // heightForWidth at the label's own width is the height the wrapped text needs. It must not be
    // more than the label got.
    QVERIFY(label->heightForWidth(label->width()) <= label->height());
    QVERIFY(dialog.rect().contains(ok->geometry()));
    QVERIFY(!label->geometry().intersects(ok->geometry()));
}

enum class CloseBy
{
    Mouse,
    Space,
    Return,
    Enter,
    Escape
};

void TestInfoDialog::closes_data()
{
    // CloseBy is used directly as a data column type.
    QTest::addColumn<CloseBy>("how");
    QTest::addColumn<int>("result");

    QTest::newRow("mouse on OK") << CloseBy::Mouse << int(QDialog::Accepted);
    QTest::newRow("space on OK") << CloseBy::Space << int(QDialog::Accepted);
    QTest::newRow("return") << CloseBy::Return << int(QDialog::Accepted);
    QTest::newRow("keypad enter") << CloseBy::Enter << int(QDialog::Accepted);
    QTest::newRow("escape") << CloseBy::Escape << int(QDialog::Rejected);
}

void TestInfoDialog::closes()
{
    QFETCH(CloseBy, how);
    QFETCH(int, result);

    InfoDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* ok = dialog.findChild<KioskButton*>(QStringLiteral("cmdOK"));
    // OK holds focus on show, so key clicks sent to it act as a keyboard would.
    QCOMPARE(QApplication::focusWidget(), ok);
    // Counts finished signals, so a dialog that finished twice would show 2.
    QSignalSpy finished(&dialog, &QDialog::finished);

    switch (how) {
    case CloseBy::Mouse:
        QTest::mouseClick(ok, Qt::LeftButton);
        break;
    case CloseBy::Space:
        QTest::keyClick(ok, Qt::Key_Space);
        break;
    case CloseBy::Return:
        QTest::keyClick(ok, Qt::Key_Return);
        break;
    case CloseBy::Enter:
        QTest::keyClick(ok, Qt::Key_Enter, Qt::KeypadModifier);
        break;
    case CloseBy::Escape:
        QTest::keyClick(ok, Qt::Key_Escape);
        break;
    }
    QVERIFY(!dialog.isVisible());
    QCOMPARE(finished.count(), 1);
    // Checks that the result matches the row: Accepted for the four confirming ways, Rejected for
    // Escape.
    QCOMPARE(dialog.result(), result);
}

QTEST_MAIN(TestInfoDialog)
#include "tst_infodialog.moc"
