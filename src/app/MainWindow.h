#pragma once

#include "app/Clock.h"
#include "app/IdleWatch.h"
#include "app/KioskContext.h"
#include "app/KioskSession.h"
#include "app/MessageSeam.h"
#include "app/Startup.h"
#include "data/Database.h"
#include "data/KioskConfig.h"
#include "posting/PostingService.h"
#include "print/ReceiptService.h"

#include <QTimer>
#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The kiosk's main screen: holder details on the left, the service buttons in
// the middle, the quick payment on the right, a running text along the bottom.
// It stays open for the whole run and only the operator's password closes it.
class MainWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    MainWindow(const KioskConfig& config, Database& db, MessageSeam& messages, const Clock& clock,
               ReceiptPrinter& printer, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Runs the start-up: connect, load the parameters and the product list, put
    // the menu in its idle state. When the server cannot be reached the window
    // stays out of service and tries again every few seconds.
    void start();
    bool inService() const { return m_inService; }
    void setRetryInterval(int milliseconds);

    // The menu rule: every control named "cmd..." off (or on), then START,
    // FINISH, BLOCK ACCOUNT and KELUAR on.
    void menuDisable();
    void menuEnable();

    // Clears the card session from the screen.
    void bersih();
    // Refreshes the shown balance from the server; false when it could not.
    bool cekSaldoReal();
    // Ends the session as FINISH TRANSACTION does.
    void finishSession();

    KioskSession& session() { return m_session; }
    KioskContext& context() { return m_context; }
    IdleWatch& idleWatch() { return m_idleWatch; }
    const AppParameters& parameters() const { return m_startup.parameters; }
    const StartupData& startupData() const { return m_startup; }

    // Pixels per twip at the current screen scale.
    double scale() const { return m_scale; }
    int toTwips(int pixels) const;
    int toPixels(int twips) const;

    // One step of the running text (the 100 ms timer calls this).
    void advanceRunningText();
    int runningTextLeftTwips() const { return m_runningTextLeft; }

signals:
    void startupCompleted();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    QPushButton* addButton(const char* name, const QString& caption, QRect twips, const QString& family, double points,
                           const char* colour);
    QLineEdit* addTextBox(const char* name, const QString& text, QRect twips, bool readOnly);
    QLabel* addLabel(const char* name, const QString& text, QRect twips, const QString& family, double points);
    void place(QWidget* widget, QRect twips);
    void applyResizeRules();
    void setOutOfService(const QString& reason);
    bool openConnection();
    void completeStartup();
    void onKeluar();
    void onStart();
    void cekProduk();
    void onResetAmount();
    void onBayar();
    void confirmQuickPayment(class InputPinDialog& dialog, const QString& pin, const QString& kind, Money amount);
    void onIdle();
    void showSession();
    void tampilFoto();
    void onNominalEdited(const QString& text);
    QList<QWidget*> commandControls() const;

    const KioskConfig& m_config;
    Database& m_db;
    MessageSeam& m_messages;
    StartupData m_startup;
    KioskSession m_session;
    PostingService m_posting;
    ReceiptService m_receipts;
    KioskContext m_context;
    IdleWatch m_idleWatch;
    double m_scale = 1.0 / 15.0;
    bool m_inService = false;
    bool m_startupMessageShown = false;
    bool m_exitAuthorised = false;
    QString m_photoShownFor;
    QHash<QWidget*, QRect> m_designGeometry;
    QHash<QWidget*, double> m_designPoints;
    int m_runningTextLeft = 0;
    QTimer m_runningTimer;
    QTimer m_retryTimer;

    QFrame* m_shape1 = nullptr;
    QFrame* m_shape2 = nullptr;
    QFrame* m_shape3 = nullptr;
    QLabel* m_lblJudul = nullptr;
    QLabel* m_picFoto = nullptr;
    QLabel* m_lblRunningText = nullptr;
    QPushButton* m_cmdKeluar = nullptr;
    QPushButton* m_cmdPelnu = nullptr;
    QComboBox* m_cboJenis = nullptr;
    QLineEdit* m_txtNominal = nullptr;
    QPushButton* m_cmdReset = nullptr;
    QLineEdit* m_txtNorek = nullptr;
    QLineEdit* m_txtCif = nullptr;
    QLineEdit* m_txtRfid = nullptr;
    QLineEdit* m_txtRekTujuan = nullptr;
};
