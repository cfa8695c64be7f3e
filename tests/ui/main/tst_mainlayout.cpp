/*
 * Table-driven checks of the pure layout functions behind the main window. placeFor turns a window
 * size in twips into positions for the exit button, the running text, the band and the background.
 * nextRunningTextLeft steps the scrolling text and wraps it. runningTextColor turns fractions into
 * colour channels. Each test has a _data companion whose rows QTest feeds to it by column name.
 */
#include "ui/main/MainLayout.h"

#include <QTest>

using namespace MainLayout;

class TestMainLayout : public QObject
{
    Q_OBJECT

private slots:
    void placementFollowsTheWindow_data();
    void placementFollowsTheWindow();
    void runningTextWrapsAtTheLeftEdge_data();
    void runningTextWrapsAtTheLeftEdge();
    void runningTextColour_data();
    void runningTextColour();
};

void TestMainLayout::placementFollowsTheWindow_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("keluarLeft");
    QTest::addColumn<int>("runningLeft");
    QTest::addColumn<int>("runningTop");
    // With a text width of 8775, the running text starts at w - 8775 and sits 500 above the
    // bottom: 20400 by 11250 gives 11625 and 10750, while the narrow window puts it off the left
    // edge at -775.
    QTest::newRow("design size") << 20400 << 11250 << 18800 << 11625 << 10750;
    QTest::newRow("enlarged") << 25000 << 12000 << 23400 << 16225 << 11500;
    QTest::newRow("narrow") << 8000 << 6000 << 6400 << -775 << 5500;
}

void TestMainLayout::placementFollowsTheWindow()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, keluarLeft);
    QFETCH(int, runningLeft);
    QFETCH(int, runningTop);
    const Placement p = placeFor(w, h, 8775);
    QCOMPARE(p.keluarLeft, keluarLeft);
    QCOMPARE(w - p.keluarLeft, 1600);
    QCOMPARE(p.runningTextLeft, runningLeft);
    QCOMPARE(p.runningTextTop, runningTop);
    QCOMPARE(p.bandWidth, w + 1000);
    QCOMPARE(p.backgroundWidth, w);
    QCOMPARE(p.backgroundHeight, h);
    QCOMPARE(p.hiddenLeft, w + 10000);
}

void TestMainLayout::runningTextWrapsAtTheLeftEdge_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("next");
    QTest::newRow("after the first resize") << 11625 << 11525;
    QTest::newRow("still partly visible") << -8675 << -8775;
    // The text counts as gone once left plus its width 8775 reaches 0; at -8775 it wraps to the
    // right edge 20400 and still moves 100 in the same step, giving 20300.
    QTest::newRow("just gone: wraps, then moves") << -8775 << 20300;
    QTest::newRow("well past") << -9000 << 20300;
}

void TestMainLayout::runningTextWrapsAtTheLeftEdge()
{
    QFETCH(int, left);
    QFETCH(int, next);
    QCOMPARE(nextRunningTextLeft(left, 8775, 20400), next);
}

void TestMainLayout::runningTextColour_data()
{
    QTest::addColumn<double>("r");
    QTest::addColumn<int>("channel");
    QTest::newRow("zero") << 0.0 << 0;
    // Channels scale by 250 and round half to even: 0.9999999 * 250 = 249.999975, which rounds to
    // 250.
    QTest::newRow("near one") << 0.9999999 << 250;
    QTest::newRow("half to even, down") << 0.25 << 62; // 62.5 -> 62
    QTest::newRow("half to even, up") << 0.75 << 188;  // 187.5 -> 188
    QTest::newRow("ordinary") << 0.5 << 125;
}

void TestMainLayout::runningTextColour()
{
    QFETCH(double, r);
    QFETCH(int, channel);
    const QColor colour = runningTextColor(r, 0.0, r);
    QCOMPARE(colour.red(), channel);
    QCOMPARE(colour.green(), 0);
    QCOMPARE(colour.blue(), channel);
}

// No application object is created, since the tested functions are plain calculations.
QTEST_APPLESS_MAIN(TestMainLayout)
#include "tst_mainlayout.moc"
