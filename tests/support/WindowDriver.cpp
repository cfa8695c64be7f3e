#include "WindowDriver.h"

#include "TestDatabase.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace WindowDriver {

int count(const QString& sql, const QVariantList& values)
{
    return TestDatabase::scalar(sql, values).toInt();
}

int ledgerRows()
{
    return count(QStringLiteral("SELECT COUNT(*) FROM `vovizado-dev`.data_tabungan_trans WHERE trans_id LIKE 'LMR%'"));
}

int journalRows()
{
    return count(QStringLiteral("SELECT COUNT(*) FROM `lumora`.data_transaksi"));
}

int activityRows()
{
    return count(QStringLiteral("SELECT COUNT(*) FROM log_transaksi"));
}

void click(QDialog* window, const char* name)
{
    QTest::mouseClick(child<QPushButton>(window, name), Qt::LeftButton);
}

void typeInto(QLineEdit* box, const QString& keys)
{
    QTest::mouseClick(box, Qt::LeftButton);
    QCoreApplication::processEvents();
    for (const QChar key : keys) {
        if (key == QLatin1Char('\b'))
            QTest::keyClick(box, Qt::Key_Backspace);
        else
            QTest::keyClicks(box, QString(key));
    }
}

QString focusedName()
{
    QCoreApplication::processEvents();
    const QWidget* focused = QApplication::focusWidget();
    return focused ? focused->objectName() : QString();
}

void moveFocusAwayFrom(QDialog* window, const QString& name)
{
    if (focusedName() != name)
        return;
    const char* elsewhere = name == QLatin1String("txtPin") ? "txtNominal" : "txtPin";
    QTest::mouseClick(child(window, elsewhere), Qt::LeftButton);
    QCoreApplication::processEvents();
}

} // namespace WindowDriver
