#pragma once

#include "core/print/PrinterStatus.h"
#include "core/session/IdleWatch.h"

#include <QHash>
#include <QList>
#include <QTimer>
#include <QWidget>
#include <functional>

class AmountBox;
class KioskParts;
class MessageSeam;
class NumericKeypad;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The kiosk's main screen: holder details on the left, the service buttons in
// the middle, the quick payment on the right with its keypad and the receipt
// copy below it, the printer's notice at the top right, a running text along
// the bottom. It stays open for
// the whole run and only the operator's password closes it.
class MainWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    MainWindow(KioskParts& parts, MessageSeam& messages, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Runs the start-up: connect, load the parameters and the product list, put
    // the menu in its idle state. When the server cannot be reached the window
    // stays out of service and tries again every few seconds.
    void start();
    bool inService() const { return m_inService; }
    void setRetryInterval(int milliseconds);

    // Writes this start's login record unless it is written already or a
    // holder is at the kiosk; after a failure it is tried again every minute.
    void writeLoginLog();
    bool loginLogWritten() const { return m_loginLogWritten; }
    bool loginLogRetryPending() const { return m_loginLogRetryTimer.isActive(); }

    // The menu rule: every command button off (or on), then START, FINISH,
    // BLOCK ACCOUNT and KELUAR on.
    void menuDisable();
    void menuEnable();

    // Clears the card session from the screen.
    void clearSession();
    // Refreshes the shown balance from the server; false when it could not.
    bool refreshBalance();
    // Ends the session as FINISH TRANSACTION does.
    void finishSession();

    IdleWatch& idleWatch() { return m_idleWatch; }

    // Pixels per twip at the current screen scale.
    double scale() const { return m_scale; }
    int toTwips(int pixels) const;
    int toPixels(int twips) const;

    // One step of the running text (the 100 ms timer calls this).
    void advanceRunningText();
    int runningTextLeftTwips() const { return m_runningTextLeft; }

    // How often the printer is asked in the background for the main screen's notice.
    static constexpr int kPrinterCheckMs = 30 * 1000;
    void setPrinterCheckInterval(int milliseconds);

signals:
    void startupCompleted();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // One button of the service menu: whether the balance is refreshed before
    // its window opens, whether the window moves money (then the printer is
    // asked first), the window it opens, and a check of the main screen's own
    // input that must pass before anything else (none for most).
    struct ServiceEntry
    {
        QPushButton* button;
        bool refreshBalanceFirst;
        bool movesMoney;
        std::function<void()> openWindow;
        std::function<bool()> inputAccepted = {};
    };

    void buildControls();
    void connectServices();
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
    void openService(const ServiceEntry& service);
    void chooseProduct();
    void onResetAmount();
    bool quickPaymentChoiceAccepted();
    void openQuickPayment();
    void onReprint();
    void updateReprintButton();
    void updateKeypad();
    void placeKeypad();
    void showPrinterStatus(const PrinterStatus& status);
    void onIdle();
    void showSession();
    void showPhoto();

    KioskParts& m_parts;
    MessageSeam& m_messages;
    IdleWatch m_idleWatch;
    double m_scale = 1.0 / 15.0;
    bool m_inService = false;
    bool m_startupMessageShown = false;
    bool m_exitAuthorised = false;
    bool m_loginLogWritten = false;
    QString m_photoShownFor;
    QHash<QWidget*, QRect> m_designGeometry;
    QHash<QWidget*, double> m_designPoints;
    int m_runningTextLeft = 0;
    QTimer m_runningTimer;
    QTimer m_retryTimer;
    QTimer m_loginLogRetryTimer;
    QTimer m_printerTimer;

    // Every command button, in the order they were built: the menu rule's reach.
    QList<QPushButton*> m_commandButtons;
    // The buttons that stay usable between sessions.
    QList<QPushButton*> m_alwaysEnabled;
    QList<ServiceEntry> m_services;

    QFrame* m_shape1 = nullptr;
    QFrame* m_shape2 = nullptr;
    QFrame* m_shape3 = nullptr;
    QLabel* m_lblJudul = nullptr;
    QLabel* m_picFoto = nullptr;
    QLabel* m_lblRunningText = nullptr;
    QPushButton* m_cmdKeluar = nullptr;
    QPushButton* m_cmdStart = nullptr;
    QPushButton* m_cmdFinish = nullptr;
    QPushButton* m_cmdSchool = nullptr;
    QPushButton* m_cmdMeal = nullptr;
    QPushButton* m_cmdInfaq = nullptr;
    QPushButton* m_cmdWaqf = nullptr;
    QPushButton* m_cmdBlock = nullptr;
    QPushButton* m_cmdGantiPin = nullptr;
    QPushButton* m_cmdMutasi = nullptr;
    QPushButton* m_cmdVoucher = nullptr;
    QPushButton* m_cmdTunggakan = nullptr;
    QPushButton* m_cmdPelnu = nullptr;
    QPushButton* m_cmdBayar = nullptr;
    QPushButton* m_cmdCetakUlang = nullptr;
    QLabel* m_lblStatusPrinter = nullptr;
    QComboBox* m_cboJenis = nullptr;
    AmountBox* m_txtNominal = nullptr;
    QPushButton* m_cmdReset = nullptr;
    NumericKeypad* m_keypad = nullptr;
    QLineEdit* m_txtNama = nullptr;
    QLineEdit* m_txtAlamat = nullptr;
    QLineEdit* m_txtKelas = nullptr;
    QLineEdit* m_txtNorek = nullptr;
    QLineEdit* m_txtSaldo = nullptr;
    QLineEdit* m_txtQuota1 = nullptr;
    QLineEdit* m_txtQuota2 = nullptr;
    QLineEdit* m_txtCif = nullptr;
    QLineEdit* m_txtRfid = nullptr;
    QLineEdit* m_txtRekTujuan = nullptr;
};
