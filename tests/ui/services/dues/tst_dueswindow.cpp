/*
 * Opens the dues window from the main window of a logged-in holder and checks what it shows
 * against the server's work table. It first checks its title texts, the table's headers,
 * per-column alignment, hidden marker column, touch scrolling, column widths and font size. It
 * then compares every displayed row with temp_spp row for row. Values are copied into locals
 * inside the withModal callback, while the window is up, and compared after it returns. The width
 * checks run inside the callback, because they need the live widgets. init gives each test a fresh
 * started kiosk and cleanup destroys it.
 */
#include "KioskHarness.h"
#include "TestDatabase.h"
#include "WindowDriver.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScroller>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

using namespace WindowDriver;

// The dues window opened from the main window: the list as the server
// computed it, readable and only shown, and its activity row.
class TestDuesWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void listShowsTheServersDues();

private:
    std::unique_ptr<KioskHarness> m_kiosk;
};

void TestDuesWindow::init()
{
    m_kiosk = std::make_unique<KioskHarness>();
    QVERIFY(m_kiosk->start());
}

void TestDuesWindow::cleanup()
{
    m_kiosk.reset();
}

void TestDuesWindow::listShowsTheServersDues()
{
    QVERIFY(m_kiosk->login(QStringLiteral("CARD000001"), QStringLiteral("123456")));
    // This month's school fee paid in full.
    TestDatabase::exec(QStringLiteral("INSERT INTO `vovizado-dev`.data_tabungan_trans (trans_id, trans_tanggal, "
                                      "trans_kode, trans_rekening, trans_jumlah_masuk, trans_ob_rekening, "
                                      "trans_status) VALUES ('DUES1', NOW(), '15', '9000000001', 350000, "
                                      "'0110000001', 0)"));
    // Cleared after login and the inserted payment, so the later check that no message was shown
    // covers only the dues window.
    m_kiosk->messages.clear();

    QStringList headers;
    QList<QStringList> shown;
    QList<int> alignments;
    bool markerHidden = false;
    bool touchScrolls = false;
    int rowFontPixels = 0;
    // Starts true, so the test passes only if the window is proved to lack cmdSimpan.
    bool hasProcessButton = true;
    bool closed = false;
    QVERIFY(m_kiosk->withModal("cmdTunggakan", [&](QDialog* window) {
        QCOMPARE(window->objectName(), QStringLiteral("frmTransaksiSpp"));
        QCOMPARE(child<QLabel>(window, "lblJudul")->text(), QStringLiteral("SCHOOL - MEAL PAYMENT INFORMATION "));
        QCOMPARE(child<QLabel>(window, "lblSubJudul")->text(),
                 QStringLiteral("Form ini untuk melihat informasi pembayaran uang pondok dan uang makan"));
        // The window only shows dues, so no process button may exist at all.
        hasProcessButton = window->findChild<QPushButton*>(QStringLiteral("cmdSimpan")) != nullptr;
        auto* list = child<QTableView>(window, "ListView1");
        const QAbstractItemModel* model = list->model();
        for (int column = 0; column < model->columnCount(); ++column) {
            headers.append(model->headerData(column, Qt::Horizontal).toString());
            // Alignment is read from row 0, so this loop needs at least one row in the model.
            alignments.append(model->index(0, column).data(Qt::TextAlignmentRole).toInt());
        }
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column)
                cells.append(model->index(row, column).data().toString());
            shown.append(cells);
        }
        // Column 0 is the marker column: it must be hidden while column 1 stays the first visual
        // column.
        markerHidden = list->isColumnHidden(0) && list->horizontalHeader()->visualIndex(1) == 1;
        touchScrolls = QScroller::hasScroller(list->viewport());
        // Every column whole within the window: no name or amount cut short.
        const QAbstractItemView* view = list;
        // Starts at column 1 to skip the hidden marker; each visible column must be at least as
        // wide as its contents' size hint.
        for (int column = 1; column < model->columnCount(); ++column)
            QVERIFY2(list->columnWidth(column) >= view->sizeHintForColumn(column), qPrintable(headers.value(column)));
        // The whole header fits in the viewport, so no horizontal scrolling is needed.
        QVERIFY(list->horizontalHeader()->length() <= list->viewport()->width());
        rowFontPixels = list->font().pixelSize();
        click(window, "cmdKeluar");
        // Pressing cmdKeluar must hide the window.
        closed = !window->isVisible();
    }));
    QVERIFY(closed);
    QVERIFY(!hasProcessButton);
    QCOMPARE(headers, QStringList({"V", "Periode", "Bulan", "Pondok", "Makan", "Jumlah", "Ket"}));
    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    const int right = Qt::AlignRight | Qt::AlignVCenter;
    const int centre = Qt::AlignCenter;
    QCOMPARE(alignments, QList<int>({left, centre, left, right, right, right, centre}));
    QVERIFY(markerHidden);
    QVERIFY(touchScrolls);
    QVERIFY2(rowFontPixels >= 20, "too small to read at arm's length");

    // Every row of the work table, in its own order, the amounts grouped.
    QList<QStringList> stored;
    QSqlQuery rows(TestDatabase::admin());
    QVERIFY(rows.exec(QStringLiteral("SELECT temp_periode, temp_nama, FORMAT(temp_angsuran_spp, 0), "
                                     "FORMAT(temp_angsuran_makan, 0), FORMAT(temp_jumlah, 0), temp_keterangan "
                                     "FROM `vovizado-dev`.temp_spp ORDER BY temp_id")));
    while (rows.next()) {
        // The first cell is an empty string, standing for the marker column that shows no text.
        stored.append({QString(), rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toString(),
                       rows.value(3).toString(), rows.value(4).toString(), rows.value(5).toString()});
    }
    // At least one stored row is required, or comparing two empty lists would prove nothing.
    QVERIFY(stored.size() >= 1);
    QCOMPARE(shown, stored);
    if (shown.size() > 1) // in July, July is this month and holds this month's payment
        QCOMPARE(shown.first().mid(2, 4), QStringList({"Juli", "350,000", "450,000", "800,000"}));
    // The last row has no school fee paid: Pondok 0, Makan 450,000, total 450,000, and the remark
    // for unpaid.
    QCOMPARE(shown.last().mid(3, 4), QStringList({"0", "450,000", "450,000", "BELUM LUNAS"}));

    QVERIFY(m_kiosk->messages.messages().isEmpty());
    // Viewing writes exactly one log row, with nominal 0 and no transaction number, and posts
    // nothing to the ledger.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM log_transaksi WHERE log_transaksi = 'INFO SPP DAN MAKAN' "
                                  "AND log_keterangan = 'LIHAT INFO SPP DAN MAKAN SUKSES' AND log_rekening = "
                                  "'0110000001' AND log_nama = 'Ahmad Pratama' AND log_nominal = 0 "
                                  "AND log_transid IS NULL")),
             1);
    QCOMPARE(activityRows(), 1);
    QCOMPARE(ledgerRows(), 0);
    // Looking at the dues leaves the session as it was.
    QCOMPARE(m_kiosk->text("txtNama"), QStringLiteral("Ahmad Pratama"));
}

QTEST_MAIN(TestDuesWindow)
#include "tst_dueswindow.moc"
