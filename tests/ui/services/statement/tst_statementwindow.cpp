/*
 * Opens the holder's statement window from the main window and checks it through its table's model
 * and view, the activity log and the ledger. Each test gets a freshly started KioskHarness in init
 * and logs in itself. cleanup drops the refusing trigger that one test installs, then destroys the
 * harness. Ledger rows are inserted straight into the database before login. They are then read
 * back through the model's display, alignment and background roles and compared with what the
 * window should show. The font test reruns the startup load after changing a setting, so the
 * window picks up the new value.
 */
#include "KioskHarness.h"
#include "TestDatabase.h"
#include "WindowDriver.h"

#include <QAbstractItemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScroller>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

// The statement window opened from the main window's SAVING MUTATION, read
// through its list's model and view as the holder would see it.
class TestStatementWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void listShowsTheStatement();
    void fontSizeFollowsTheParameter_data();
    void fontSizeFollowsTheParameter();
    void accountWithoutRowsSaysSo();
    void databaseErrorLeavesTheListEmpty();

private:
    // Recreated by init for every test function and data row and released in cleanup, so no
    // window, session or captured message carries over between tests.
    std::unique_ptr<KioskHarness> m_kiosk;
};

using namespace WindowDriver;

namespace {
// Account number that every inserted row and every activity-log query here is tied to; the default
// login is expected to reach it, since the list shows these rows.
const QString kAhmad = QStringLiteral("0110000001");

// Columns of the list, in order.
enum Column
{
    Marker,
    Id,
    RegisteredAt,
    Code,
    MoneyIn,
    MoneyOut,
    Balance,
    Description,
    UserAlias,
    Registration,
    // Kept last so its value equals the number of columns, ten, which the tests compare with
    // columnCount() and use as the loop bound.
    ColumnCount
};

// Inserts one posted row (status 1) for kAhmad under a fixed customer number and the alias 'LMR|'.
// time fills the transaction time and both registration fields, so the Tanggal and Reg. columns
// show the same text. Callers set only one of in and out to a non-zero value.
void addRow(const QString& id, const QString& time, const QString& code, Money in, Money out,
            const QString& description)
{
    TestDatabase::exec(QStringLiteral("INSERT INTO `vovizado-dev`.data_tabungan_trans (trans_id, trans_tanggal, "
                                      "trans_kode, trans_rekening, trans_nasabah, trans_jumlah_masuk, "
                                      "trans_jumlah_keluar, trans_uraian, trans_status, trans_reg_date, "
                                      "trans_reg_time, trans_reg_alias) VALUES (?, ?, ?, ?, 'NSB0000001', ?, ?, ?, 1, "
                                      "?, ?, 'LMR|')"),
                       {id, time, code, kAhmad, in, out, description, time, time});
}

QTableView* listOf(QDialog* window)
{
    return child<QTableView>(window, "ListView1");
}

// Reads one model cell as text in the given role, display by default, because rows are compared as
// string lists.
QString cell(const QAbstractItemModel* model, int row, int column, int role = Qt::DisplayRole)
{
    return model->data(model->index(row, column), role).toString();
}

// Counts only successful statement views logged for kAhmad; the tests expect one per opening of
// the window and none when the log insert is refused.
int statementActivityRows()
{
    return count(QStringLiteral("SELECT COUNT(*) FROM log_transaksi WHERE log_rekening = ? AND log_transaksi = "
                                "'LIHAT MUTASI' AND log_keterangan = 'LIHAT MUTASI SUKSES'"),
                 {kAhmad});
}
} // namespace

void TestStatementWindow::init()
{
    m_kiosk = std::make_unique<KioskHarness>();
    // start() has to succeed before any test logs in; a failure here stops the test before it
    // touches the window.
    QVERIFY(m_kiosk->start());
}

void TestStatementWindow::cleanup()
{
    // Runs after every test. IF EXISTS lets it pass when no trigger was created. Dropping the
    // trigger before the harness goes keeps later tests' activity inserts from being refused.
    TestDatabase::exec(QStringLiteral("DROP TRIGGER IF EXISTS `lumora`.test_refuse_log"));
    m_kiosk.reset();
}

void TestStatementWindow::listShowsTheStatement()
{
    // Three rows are added on top of the account's seeded January deposit of 500,000, which is the
    // last expected row: out 15,000, in 1,250,000, and a zero correction.
    addRow(QStringLiteral("LMR202402010001"), QStringLiteral("2024-02-01 10:00:00"), QStringLiteral("14"), 0, 15000,
           QStringLiteral("BUKU TULIS"));
    addRow(QStringLiteral("TAB202402100001"), QStringLiteral("2024-02-10 07:45:00"), QStringLiteral("01"), 1250000, 0,
           QStringLiteral("SETORAN TUNAI"));
    addRow(QStringLiteral("TAB202403010001"), QStringLiteral("2024-03-01 09:30:15"), QStringLiteral("99"), 0, 0,
           QStringLiteral("KOREKSI"));
    QVERIFY(m_kiosk->login());
    // Login may already have queued messages; clearing them makes the final isEmpty check about
    // the statement window alone.
    m_kiosk->messages.clear();
    const QString allLedgerRows = QStringLiteral("SELECT COUNT(*) FROM `vovizado-dev`.data_tabungan_trans");
    // Ledger size is taken after login, so the last check proves that viewing the statement writes
    // no ledger row.
    const int ledgerRowsBefore = count(allLedgerRows);

    // Set inside the modal callback and checked after withModal returns. A failing QCOMPARE only
    // leaves the lambda, so opened proves the callback ran, and closed and result record how the
    // window ended.
    bool opened = false;
    bool closed = false;
    int result = -1;
    QVERIFY(m_kiosk->withModal("cmdMutasi", [&](QDialog* window) {
        opened = true;
        QCOMPARE(window->objectName(), QStringLiteral("frmTransaksiMutasi"));
        QCOMPARE(child<QLabel>(window, "lblJudul")->text(), QStringLiteral("SAVING MUTATION"));
        QCOMPARE(child<QLabel>(window, "lblSubJudul")->text(),
                 QStringLiteral("Form ini untuk melihat mutasi transaksi tabungan"));
        // The window has no save button, no empty-list note while rows exist, and no busy cursor
        // left over from loading.
        QVERIFY(!window->findChild<QPushButton*>(QStringLiteral("cmdSimpan")));
        QVERIFY(!window->findChild<QLabel*>(QStringLiteral("lblKosong")));
        QVERIFY(!QGuiApplication::overrideCursor());

        QTableView* list = listOf(window);
        const QAbstractItemModel* model = list->model();
        QCOMPARE(model->columnCount(), int(ColumnCount));
        QStringList headers;
        for (int column = 0; column < ColumnCount; ++column)
            headers << model->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(headers,
                 QStringList({"V", "ID", "Tanggal", "Kode", "Masuk", "Keluar", "Saldo", "Ket", "User", "Reg."}));

        // Newest first; the balance rolls back from the net sum 1,735,000.
        const QList<QStringList> expected = {
            {"", "TAB202403010001", "2024-03-01 09:30:15", "99", "0", "0", "1,735,000", "KOREKSI", "LMR|",
             "2024-03-01 09:30:15"},
            {"", "TAB202402100001", "2024-02-10 07:45:00", "01", "1,250,000", "0", "1,735,000", "SETORAN TUNAI", "LMR|",
             "2024-02-10 07:45:00"},
            {"", "LMR202402010001", "2024-02-01 10:00:00", "14", "0", "15,000", "485,000", "BUKU TULIS", "LMR|",
             "2024-02-01 10:00:00"},
            {"", "TAB202401050001", "2024-01-05 08:00:00", "01", "500,000", "0", "500,000", "SETORAN TUNAI", "admin",
             "2024-01-05 08:00:00"},
        };
        // Worked: 500,000 + 1,250,000 − 15,000 + 0 = 1,735,000 on the newest row. Each older
        // balance undoes the newer row's movement: 1,735,000 − 0 stays 1,735,000, then 1,735,000 −
        // 1,250,000 = 485,000, then 485,000 + 15,000 = 500,000 on the oldest row. The marker
        // column is blank on every row.
        QCOMPARE(model->rowCount(), int(expected.size()));
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList shown;
            for (int column = 0; column < ColumnCount; ++column)
                shown << cell(model, row, column);
            QCOMPARE(shown, expected.at(row));
        }

        // ID, Kode, User and Reg. are hidden, with their values kept above.
        const QList<int> hidden = {Id, Code, UserAlias, Registration};
        for (int column = 0; column < ColumnCount; ++column)
            QCOMPARE(list->isColumnHidden(column), hidden.contains(column));

        // Expected horizontal alignment per column, the same for the first row's cells and for the
        // headers; the first entry is the marker column.
        const QList<Qt::Alignment> horizontal = {Qt::AlignLeft,  Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignHCenter,
                                                 Qt::AlignRight, Qt::AlignRight,   Qt::AlignRight,   Qt::AlignLeft,
                                                 Qt::AlignLeft,  Qt::AlignLeft};
        for (int column = 0; column < ColumnCount; ++column) {
            const auto alignment = [&](const QVariant& value) {
                // Masked to the horizontal bits so any vertical alignment the model also sets does
                // not affect the comparison.
                return Qt::Alignment(value.toInt()) & Qt::AlignHorizontal_Mask;
            };
            QCOMPARE(alignment(model->data(model->index(0, column), Qt::TextAlignmentRole)), horizontal.at(column));
            QCOMPARE(alignment(model->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole)),
                     horizontal.at(column));
        }

        // White and light blue bands, whole rows alike.
        for (int row = 0; row < model->rowCount(); ++row) {
            // Even rows are white and odd rows light blue, counting from the newest row at 0;
            // every column of a row must share its band.
            const QColor band = row % 2 == 0 ? QColor(0xFF, 0xFF, 0xFF) : QColor(0xC0, 0xC0, 0xFF);
            for (int column = 0; column < ColumnCount; ++column)
                QCOMPARE(model->data(model->index(row, column), Qt::BackgroundRole).value<QColor>(), band);
        }

        // Widths in the designed proportion (twips), and wide enough for what they hold.
        const QList<int> twips = {300, 0, 2300, 0, 1300, 1300, 1500, 7500, 0, 0};
        // Pixels per twip come from the Description column. For example, at 750 pixels that is
        // 0.1, so Tanggal must be 230±1 and Saldo 150±1. Zero twips mark hidden columns, which the
        // loop skips.
        const double perTwip = list->columnWidth(Description) / 7500.0;
        for (int column = 0; column < ColumnCount; ++column) {
            if (twips.at(column) > 0)
                QVERIFY2(qAbs(list->columnWidth(column) - twips.at(column) * perTwip) <= 1.0,
                         qPrintable(headers.at(column)));
        }
        // Room for the text and the cell's margins: ten million in or out, a
        // hundred million on the balance.
        const QFontMetrics metrics(list->font());
        const auto fits = [&](const QString& text, int column) {
            // The text's advance width plus 14 pixels of cell margin must fit inside the column's
            // width.
            return metrics.horizontalAdvance(text) + 14 <= list->columnWidth(column);
        };
        QVERIFY(fits(QStringLiteral("2024-03-01 09:30:15"), RegisteredAt));
        QVERIFY(fits(QStringLiteral("10,000,000"), MoneyIn));
        QVERIFY(fits(QStringLiteral("10,000,000"), MoneyOut));
        QVERIFY(fits(QStringLiteral("100,000,000"), Balance));
        // Rows must be at least one line of the list's font tall, so the text is not clipped.
        QVERIFY(list->rowHeight(0) >= metrics.height());
        QVERIFY(window->width() <= 1366); // the kiosk's screen

        // Shown only, scrolled with a finger.
        QCOMPARE(list->selectionMode(), QAbstractItemView::NoSelection);
        QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(!(model->flags(model->index(0, Description)) & (Qt::ItemIsEditable | Qt::ItemIsSelectable)));
        // A grabbed gesture on the viewport means QScroller drags the list by touch; an unset
        // gesture type would mean none was grabbed.
        QVERIFY(QScroller::grabbedGesture(list->viewport()) != Qt::GestureType{});

        // cmdKeluar closes the window as rejected; visibility and result are read before the
        // callback returns.
        click(window, "cmdKeluar");
        closed = !window->isVisible();
        result = window->result();
    }));
    QVERIFY(opened);
    QVERIFY(closed);
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(m_kiosk->messages.messages().isEmpty());
    // Exactly one successful view is logged, while the ledger count is unchanged.
    QCOMPARE(statementActivityRows(), 1);
    QCOMPARE(count(allLedgerRows), ledgerRowsBefore);
}

void TestStatementWindow::fontSizeFollowsTheParameter_data()
{
    QTest::addColumn<QVariant>("parameter"); // null: no such setting
    QTest::addColumn<int>("pixels");
    // Points map to pixels at two per point: 12 gives 24, 14 gives 28, and ' 10.5 ' is trimmed to
    // 10.5 and gives 21.
    QTest::newRow("12 points") << QVariant(QStringLiteral("12")) << 24;
    QTest::newRow("14 points") << QVariant(QStringLiteral("14")) << 28;
    QTest::newRow("10.5 points") << QVariant(QStringLiteral(" 10.5 ")) << 21;
    // Text that is not a positive number, an empty value, a missing row and zero all fall back to
    // 24 pixels, the 12-point result.
    QTest::newRow("not a number") << QVariant(QStringLiteral("besar")) << 24;
    QTest::newRow("empty") << QVariant(QStringLiteral("")) << 24;
    QTest::newRow("missing") << QVariant() << 24;
    QTest::newRow("zero") << QVariant(QStringLiteral("0")) << 24;
    // Values outside the range are clamped: 4 points gives 16 pixels, the smallest allowed, and 72
    // gives 48, the largest.
    QTest::newRow("too small for the kiosk") << QVariant(QStringLiteral("4")) << 16;
    QTest::newRow("too large for the columns") << QVariant(QStringLiteral("72")) << 48;
}

void TestStatementWindow::fontSizeFollowsTheParameter()
{
    QFETCH(QVariant, parameter);
    QFETCH(int, pixels);
    // Clears the setting first so each row starts without it; a null parameter then leaves it
    // missing.
    TestDatabase::exec(QStringLiteral("DELETE FROM `lumora`.set_app WHERE app_case = 'MutasiFontSize'"));
    if (!parameter.isNull())
        TestDatabase::exec(
            QStringLiteral("INSERT INTO `lumora`.set_app (app_case, app_text) VALUES ('MutasiFontSize', ?)"),
            {parameter});
    // Startup data is loaded again through onDatabase so the changed setting is read before the
    // window is built; login follows.
    QVERIFY(m_kiosk->onDatabase([&] { return m_kiosk->parts->loadStartupData(); }).ok());
    QVERIFY(m_kiosk->login());

    QVERIFY(m_kiosk->withModal("cmdMutasi", [&](QDialog* window) {
        QTableView* list = listOf(window);
        QCOMPARE(list->font().pixelSize(), pixels);
        // The row height must follow the chosen font at every size in the data.
        QVERIFY(list->rowHeight(0) >= QFontMetrics(list->font()).height());
    }));
}

void TestStatementWindow::accountWithoutRowsSaysSo()
{
    QVERIFY(m_kiosk->login());
    // Status 0 removes every row of the account from the list, seeded rows included; addRow's rows
    // carry 1.
    TestDatabase::exec(QStringLiteral("UPDATE `vovizado-dev`.data_tabungan_trans SET trans_status = 0 "
                                      "WHERE trans_rekening = ?"),
                       {kAhmad});
    QVERIFY(m_kiosk->withModal("cmdMutasi", [&](QDialog* window) {
        QTableView* list = listOf(window);
        QCOMPARE(list->model()->rowCount(), 0);
        // Headers remain even when the model has no rows.
        QCOMPARE(list->model()->headerData(Balance, Qt::Horizontal).toString(), QStringLiteral("Saldo"));
        auto* note = child<QLabel>(window, "lblKosong");
        QCOMPARE(note->text(), QStringLiteral("Belum ada transaksi."));
        // The empty-list note is shown instead of a blank table.
        QVERIFY(note->isVisible());
        QVERIFY(!QGuiApplication::overrideCursor());
    }));
    QVERIFY(m_kiosk->messages.messages().isEmpty());
    // An empty statement still logs one successful view.
    QCOMPARE(statementActivityRows(), 1);
}

void TestStatementWindow::databaseErrorLeavesTheListEmpty()
{
    QVERIFY(m_kiosk->login());
    m_kiosk->messages.clear();
    // Compound statements do not go through the prepared-statement protocol.
    QSqlQuery trigger(TestDatabase::admin());
    // Every insert into log_transaksi now fails with the message 'test fault'. QVERIFY2 prints the
    // driver's error if creating the trigger fails, and cleanup drops the trigger.
    QVERIFY2(trigger.exec(QStringLiteral("CREATE TRIGGER `lumora`.test_refuse_log BEFORE INSERT ON "
                                         "`lumora`.log_transaksi FOR EACH ROW SIGNAL SQLSTATE '45000' "
                                         "SET MESSAGE_TEXT = 'test fault'")),
             qPrintable(trigger.lastError().text()));

    QVERIFY(m_kiosk->withModal("cmdMutasi", [&](QDialog* window) {
        // With the activity insert refused, the list has no rows and the empty-list note is not
        // created, so the error is not shown as an empty account.
        QCOMPARE(listOf(window)->model()->rowCount(), 0);
        QVERIFY(!window->findChild<QLabel*>(QStringLiteral("lblKosong")));
        QVERIFY(!QGuiApplication::overrideCursor());
    }));
    const auto shown = m_kiosk->messages.messages();
    // One warning, carrying the server's own message text after the window's fixed prefix.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().icon, MessageSeam::Icon::Warning);
    QVERIFY(shown.first().text.startsWith(QLatin1String("Terjadi kesalahan pada server")));
    QVERIFY(shown.first().text.contains(QLatin1String("test fault")));
    // The refused insert leaves no activity row.
    QCOMPARE(activityRows(), 0);
}

QTEST_MAIN(TestStatementWindow)
#include "tst_statementwindow.moc"
