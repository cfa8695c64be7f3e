/*
 * Drives the kiosk's main screen. Every control is laid out in design twips and scaled to pixels
 * by one factor fixed at construction, and place() records each design rectangle so the resize
 * rules and the running text can move controls later. start() opens the database and loads the
 * start-up data, retrying on a timer until completeStartup() puts the kiosk in service. From then
 * on onStart() opens a session through the card dialog, the service buttons go through
 * openService(), and finishSession() or the idle watch ends the session. The keypad and the copy
 * button are re-evaluated by updateKeypad and updateReprintButton, which the state-changing
 * methods call.
 */
#include "ui/main/MainWindow.h"

#include "core/KioskLog.h"
#include "core/KioskParts.h"
#include "core/data/AccountQueries.h"
#include "core/data/ProductQueries.h"
#include "core/print/ReceiptReprint.h"
#include "core/services/quickpayment/QuickPaymentService.h"
#include "ui/common/AmountBox.h"
#include "ui/common/ErrorMessage.h"
#include "ui/common/KioskFonts.h"
#include "ui/common/KioskTexts.h"
#include "ui/common/MessageSeam.h"
#include "ui/common/ReceiptNotice.h"
#include "ui/main/MainLayout.h"
#include "ui/services/dues/DuesWindow.h"
#include "ui/services/payment/PaymentWindow.h"
#include "ui/services/pinblock/PinBlockWindow.h"
#include "ui/services/pinchange/PinChangeWindow.h"
#include "ui/services/quickpayment/QuickPaymentWindow.h"
#include "ui/services/shop/ShopWindow.h"
#include "ui/services/statement/StatementWindow.h"
#include "ui/services/transfer/TransferWindow.h"
#include "ui/session/InputPinDialog.h"
#include "ui/widgets/NumericKeypad.h"
#include "ui/widgets/WrappingButton.h"

#include <AppVersion.h>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>

namespace {
// Once in service, the running text is this prefix followed by the application's version text.
const QString kRunningPrefix = QStringLiteral("CASHLESS APPLICATION - SELF TRANSACTION - Version ");
const QString kTitlePrefix = QStringLiteral("SELF TRANSACTION - ");
// Five seconds between start-up attempts unless setRetryInterval changes it; the login record is
// tried again a minute after each failed or deferred attempt.
constexpr int kDefaultRetryMs = 5000;
constexpr int kLoginLogRetryMs = 60 * 1000;

// Customer numbers of eight characters or fewer have no photo.
constexpr int kPhotoCustomerLength = 8;
} // namespace

// m_idleWatch is built from the clock and the configured idle timeout before the body runs, so it
// exists when the body installs it as an application-wide event filter.
MainWindow::MainWindow(KioskParts& parts, MessageSeam& messages, QWidget* parent)
    : QWidget(parent), m_parts(parts), m_messages(messages),
      m_idleWatch(parts.clock(), parts.config().idleTimeoutSeconds)
{
    setObjectName(QStringLiteral("frmTransaksi"));
    setWindowTitle(kAppTitle);

    // Scale the design's client area to the screen, keeping its proportions.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const bool windowed = m_parts.config().windowed;
    // Without a screen a 1366 x 768 area is assumed; a windowed kiosk uses the area left free by
    // the desktop's panels, and a full-screen one uses the whole screen.
    const QRect available = !screen    ? QRect(0, 0, 1366, 768)
                            : windowed ? screen->availableGeometry()
                                       : screen->geometry();
    // Taking the smaller ratio makes the design fit both ways. Example on a full 1366 x 768
    // screen: 1366 / 20400 = 0.06696 and 768 / 11250 = 0.06827, so the scale is 0.06696 and the
    // window becomes 1366 x 753 px; a windowed kiosk gets 0.9 of that.
    m_scale = qMin(available.width() / double(MainLayout::kDesignWidth),
                   available.height() / double(MainLayout::kDesignHeight));
    if (windowed)
        m_scale *= 0.9;

    // The controls must exist before connectServices wires their clicks and before the first
    // resize event runs applyResizeRules.
    buildControls();
    connectServices();
    resize(toPixels(MainLayout::kDesignWidth), toPixels(MainLayout::kDesignHeight));

    m_runningTimer.setObjectName(QStringLiteral("Timer3"));
    m_runningTimer.setInterval(MainLayout::kRunningTextIntervalMs);
    connect(&m_runningTimer, &QTimer::timeout, this, &MainWindow::advanceRunningText);

    // Each timeout calls start() again, which stops this timer; it runs only while the kiosk is
    // out of service.
    m_retryTimer.setInterval(kDefaultRetryMs);
    connect(&m_retryTimer, &QTimer::timeout, this, &MainWindow::start);

    m_loginLogRetryTimer.setObjectName(QStringLiteral("loginLogRetryTimer"));
    // Single-shot, because writeLoginLog decides each time whether another attempt is needed.
    m_loginLogRetryTimer.setSingleShot(true);
    m_loginLogRetryTimer.setInterval(kLoginLogRetryMs);
    connect(&m_loginLogRetryTimer, &QTimer::timeout, this, &MainWindow::writeLoginLog);

    // The printer is asked in the background: the screen never waits for it.
    m_printerTimer.setObjectName(QStringLiteral("printerStatusTimer"));
    m_printerTimer.setInterval(kPrinterCheckMs);
    // Each tick only asks for a refresh; the answer comes back later through statusChanged.
    connect(&m_printerTimer, &QTimer::timeout, &m_parts.printerWatch(), &PrinterWatch::refresh);
    connect(&m_parts.printerWatch(), &PrinterWatch::statusChanged, this, &MainWindow::showPrinterStatus);

    // Every change to the session refills the holder's boxes and re-evaluates the copy button and
    // the keypad through showSession.
    connect(&m_parts.session(), &KioskSession::changed, this, &MainWindow::showSession);
    qApp->installEventFilter(&m_idleWatch);
    connect(&m_idleWatch, &IdleWatch::idle, this, &MainWindow::onIdle);

    // Only KELUAR is usable until completeStartup() puts the kiosk in service.
    setOutOfService(QStringLiteral("MENGHUBUNGKAN KE SERVER..."));
}

MainWindow::~MainWindow()
{
    // The filter was installed on qApp, which outlives this window, so it is taken out before the
    // watch is destroyed.
    qApp->removeEventFilter(&m_idleWatch);
}

void MainWindow::setRetryInterval(int milliseconds)
{
    m_retryTimer.setInterval(milliseconds);
}

void MainWindow::setPrinterCheckInterval(int milliseconds)
{
    m_printerTimer.setInterval(milliseconds);
}

int MainWindow::toTwips(int pixels) const
{
    // toTwips and toPixels round independently, so a round trip can drift. At scale 0.067, 100
    // twips become 7 px, and 7 px become 104 twips.
    return qRound(pixels / m_scale);
}

int MainWindow::toPixels(int twips) const
{
    return qRound(twips * m_scale);
}

void MainWindow::buildControls()
{

    // Siblings stack in creation order, so the background is created first to lie under every
    // later control.
    m_shape3 = new QFrame(this);
    m_shape3->setObjectName(QStringLiteral("Shape3"));
    m_shape3->setStyleSheet(QStringLiteral("background-color: #0b3d6e;"));
    m_shape1 = new QFrame(this);
    m_shape1->setObjectName(QStringLiteral("Shape1"));
    m_shape1->setStyleSheet(QStringLiteral("background-color: #082c50;"));
    m_shape2 = new QFrame(this);
    m_shape2->setObjectName(QStringLiteral("Shape2"));
    m_shape2->setStyleSheet(QStringLiteral("background-color: #f0b400;"));
    place(m_shape3, QRect(0, 0, MainLayout::kDesignWidth, MainLayout::kDesignHeight));
    // The bands reach 1000 twips past the design's right edge, and applyResizeRules keeps that
    // margin at any width.
    place(m_shape1, QRect(0, 0, MainLayout::kDesignWidth + 1000, 975));
    place(m_shape2, QRect(0, 975, MainLayout::kDesignWidth + 1000, 90));

    m_lblJudul = addLabel("lblJudul", kTitlePrefix, QRect(240, 120, 13095, 735), QStringLiteral("Arial"), 26.25);
    m_cmdKeluar = addButton("cmdKeluar", QStringLiteral("KELUAR"), QRect(14640, 120, 1335, 615),
                            QStringLiteral("MS Sans Serif"), 8.25, "#FFC0C0");

    m_picFoto = new QLabel(this);
    m_picFoto->setObjectName(QStringLiteral("picFoto"));
    m_picFoto->setStyleSheet(QStringLiteral("background-color: #ffffff; border: 1px solid #7f7f7f;"));
    m_picFoto->setScaledContents(true); // stretched to the box, proportions not kept
    place(m_picFoto, QRect(360, 1440, 4695, 6375));

    const QString narrow = QStringLiteral("Arial Narrow");
    m_cmdStart = addButton("cmdStart", QStringLiteral("START TRANSACTION"), QRect(360, 8040, 4695, 1215), narrow, 23.25,
                           "#FFFF00");
    m_cmdFinish = addButton("cmdFinish", QStringLiteral("FINISH TRANSACTION"), QRect(360, 9480, 4695, 1215), narrow,
                            23.25, "#FF8080");

    // Captions of the holder's boxes; each shares its top with the matching box below, so they
    // line up.
    const struct
    {
        const char* name;
        const char* caption;
        int top;
    } labels[] = {{"lblNama", "Name", 1440},
                  {"lblAlamat", "Address", 2040},
                  {"lblKelas", "Class", 3120},
                  {"lblNorek", "Account", 3720},
                  {"lblSaldo", "Saldo Rp.", 4320}};
    for (const auto& label : labels)
        addLabel(label.name, QString::fromLatin1(label.caption), QRect(5400, label.top, 1500, 420),
                 QStringLiteral("Arial"), 15.75);
    addLabel("lblQuota1", QStringLiteral("Quota-1"), QRect(9840, 3720, 1300, 420), QStringLiteral("Arial"), 15.75);
    addLabel("lblQuota2", QStringLiteral("Quota-2"), QRect(9840, 4320, 1300, 420), QStringLiteral("Arial"), 15.75);
    addLabel("lblTransactionList", QStringLiteral("Transaction List"), QRect(13440, 1440, 5415, 420),
             QStringLiteral("Arial"), 15.75);
    addLabel("lblNominal", QStringLiteral("Nominal Rp."), QRect(13440, 2880, 5415, 420), QStringLiteral("Arial"),
             15.75);

    // The holder's boxes are all read-only, and only showSession fills them.
    m_txtNama = addTextBox("txtNama", QString(), QRect(6960, 1440, 5895, 420), true);
    m_txtAlamat = addTextBox("txtAlamat", QString(), QRect(6960, 2040, 5895, 960), true);
    m_txtKelas = addTextBox("txtKelas", QString(), QRect(6960, 3120, 1215, 420), true);
    m_txtNorek = addTextBox("txtNorek", QString(), QRect(6960, 3720, 2295, 420), true);
    m_txtSaldo = addTextBox("txtSaldo", QStringLiteral("0"), QRect(6960, 4320, 2295, 420), true);
    m_txtQuota1 = addTextBox("txtQuota1", QStringLiteral("0"), QRect(11160, 3720, 1695, 420), true);
    m_txtQuota2 = addTextBox("txtQuota2", QStringLiteral("0"), QRect(11160, 4320, 1695, 420), true);

    m_cmdSchool = addButton("cmdSchool", QStringLiteral("SCHOOL PAYMENT"), QRect(5400, 5160, 3615, 975), narrow, 20.25,
                            "#C0C0FF");
    m_cmdMeal =
        addButton("cmdMeal", QStringLiteral("MEAL PAYMENT"), QRect(5400, 6360, 3615, 975), narrow, 20.25, "#FFFF80");
    m_cmdInfaq = addButton("cmdInfaq", QStringLiteral("INFAQ"), QRect(5400, 7560, 3615, 975), narrow, 20.25, "#FF8000");
    m_cmdWaqf = addButton("cmdWaqf", QStringLiteral("WAQF"), QRect(5400, 8760, 3615, 975), narrow, 20.25, "#00FF00");
    m_cmdBlock =
        addButton("cmdBlock", QStringLiteral("BLOCK ACCOUNT"), QRect(5400, 9960, 3615, 855), narrow, 18, "#FF0000");
    m_cmdGantiPin =
        addButton("cmdGantiPin", QStringLiteral("CHANGE PIN"), QRect(9240, 5160, 3615, 975), narrow, 20.25, "#C0FFC0");
    m_cmdMutasi = addButton("cmdMutasi", QStringLiteral("SAVING MUTATION"), QRect(9240, 6360, 3615, 975), narrow, 18.75,
                            "#8080FF");
    m_cmdVoucher = addButton("cmdVoucher", QStringLiteral(" TRANSFER TO MY FRIENDS"), QRect(9240, 7560, 3615, 975),
                             narrow, 18, "#FFC0FF");
    m_cmdTunggakan = addButton("cmdTunggakan", QStringLiteral("MONTHLY CHARGE INFORMATION"),
                               QRect(9240, 8760, 3615, 975), narrow, 18, "#00C0C0");
    m_cmdPelnu =
        addButton("cmdPelnu", QStringLiteral("PELNU ORDER"), QRect(9240, 9960, 3615, 855), narrow, 18, "#80FF80");

    m_cboJenis = new QComboBox(this);
    m_cboJenis->setObjectName(QStringLiteral("cboJenis"));
    m_cboJenis->setEditable(false);
    // The combo box and the amount box are not made by addButton or addTextBox, so their point
    // size and family are registered by hand before place() reads them.
    m_designPoints.insert(m_cboJenis, 23.25);
    m_cboJenis->setProperty("designFamily", narrow);
    place(m_cboJenis, QRect(13440, 1920, 5415, 660));

    m_txtNominal = new AmountBox(m_parts.config().amountFormat, this);
    m_txtNominal->setObjectName(QStringLiteral("txtNominal"));
    m_txtNominal->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_txtNominal->setProperty("designFamily", QStringLiteral("Arial Narrow"));
    m_designPoints.insert(m_txtNominal, 23.25);
    place(m_txtNominal, QRect(13440, 3360, 3255, 615));
    // Passed no colour, so it keeps the default button style. As a command button it is switched
    // with the menu, and chooseProduct hides it for a fixed price.
    m_cmdReset = addButton("cmdReset", QStringLiteral("<>"), QRect(16800, 3600, 375, 375),
                           QStringLiteral("MS Sans Serif"), 8.25, nullptr);
    // Keeping the focus off this button leaves it in the amount box while the amount is emptied.
    m_cmdReset->setFocusPolicy(Qt::NoFocus);
    m_cmdBayar = addButton("cmdBayar", QStringLiteral("PAY"), QRect(13440, 4440, 5415, 1095), QStringLiteral("Arial"),
                           27.75, "#00C0C0");

    // The printer's notice (shown only while there is something to say) in the
    // top band over the right column, between the title and KELUAR: the space
    // below PAY is the keypad's.
    m_lblStatusPrinter = addLabel("lblStatusPrinter", QString(), QRect(13440, 120, 5055, 735), narrow, 18);
    m_lblStatusPrinter->setAlignment(Qt::AlignCenter);
    m_lblStatusPrinter->setWordWrap(true);
    m_lblStatusPrinter->hide();
    // The receipt copy, which follows the session rather than the menu rule,
    // at the foot of the right column just clear of the running text.
    m_cmdCetakUlang =
        addButton("cmdCetakUlang", KioskTexts::reprintCaption, QRect(13440, 9740, 5415, 975), narrow, 20.25, "#FFE0A0");
    // addButton put it among the command buttons. Taking it out keeps menuEnable, menuDisable and
    // setOutOfService from touching it, so only updateReprintButton sets its state.
    m_commandButtons.removeOne(m_cmdCetakUlang);
    m_cmdCetakUlang->setEnabled(false);

    // The amount's keypad between PAY and the receipt copy, shown while it has
    // an amount to type (updateKeypad). Its keys never take the focus; the
    // first key gives it to the amount box, as a tap on the box would.
    m_keypad = new NumericKeypad(this, NumericKeypad::Shape::Wide);
    m_keypad->serve(m_txtNominal);
    m_keypad->hide();

    // Out of sight beyond the right edge; the resize rules keep them there.
    m_txtCif = addTextBox("txtCif", QString(), QRect(30400, 0, 1000, 300), true);
    m_txtRfid = addTextBox("txtRfid", QString(), QRect(30400, 400, 1000, 300), true);
    m_txtRekTujuan = addTextBox("txtRekTujuan", QString(), QRect(30400, 800, 1000, 300), true);

    m_lblRunningText = addLabel("lblRunningText", QStringLiteral("Running Text"), QRect(2880, 10920, 8775, 255),
                                QStringLiteral("Verdana"), 12);
    // The label stays on one line as it slides across the window.
    m_lblRunningText->setWordWrap(false);

    // Any text of the account number longer than a real account number closes
    // the menu until the card check re-opens it.
    connect(m_txtNorek, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.size() > 8)
            menuDisable();
    });
    connect(m_txtCif, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.size() > kPhotoCustomerLength)
            showPhoto();
    });
    connect(m_cmdKeluar, &QPushButton::clicked, this, &MainWindow::onKeluar);
    // Every choice of the holder, the same entry again included; filling the
    // list at start-up needs no lookup.
    connect(m_cboJenis, &QComboBox::activated, this, &MainWindow::chooseProduct);
    // Index changes, including the programmatic ones in completeStartup, only re-evaluate the
    // keypad.
    connect(m_cboJenis, &QComboBox::currentIndexChanged, this, &MainWindow::updateKeypad);
    connect(m_cmdReset, &QPushButton::clicked, this, &MainWindow::onResetAmount);
    connect(m_cmdCetakUlang, &QPushButton::clicked, this, &MainWindow::onReprint);
    connect(m_cmdStart, &QPushButton::clicked, this, &MainWindow::onStart);
    connect(m_cmdFinish, &QPushButton::clicked, this, &MainWindow::finishSession);
    // menuDisable re-enables these four, so without a session a holder can still start, finish or
    // open the block window, and the operator can still leave.
    m_alwaysEnabled = {m_cmdStart, m_cmdFinish, m_cmdBlock, m_cmdKeluar};
}

void MainWindow::connectServices()
{
    // The service menu. The services that show the balance have it refreshed
    // from the server before their window opens.
    const auto payment = [this](SchoolCharge charge) {
        return [this, charge] {
            PaymentWindow(charge, m_parts, m_messages, this).exec();
        };
    };
    // Each entry's flags choose which steps openService takes around its window; entries without
    // inputAccepted skip that check.
    m_services = {
        // PAY pays the product chosen on the right, once the choice is complete.
        {.button = m_cmdBayar,
         .refreshBalanceFirst = false,
         .movesMoney = true,
         .openWindow = [this] { openQuickPayment(); },
         .inputAccepted =
             [this] {
                 return quickPaymentChoiceAccepted();
             }},
        {.button = m_cmdSchool,
         .refreshBalanceFirst = true,
         .movesMoney = true,
         .openWindow = payment(SchoolCharge::SchoolFee)},
        {.button = m_cmdMeal,
         .refreshBalanceFirst = true,
         .movesMoney = true,
         .openWindow = payment(SchoolCharge::Meal)},
        {.button = m_cmdInfaq,
         .refreshBalanceFirst = true,
         .movesMoney = true,
         .openWindow = payment(SchoolCharge::Infaq)},
        {.button = m_cmdWaqf,
         .refreshBalanceFirst = true,
         .movesMoney = true,
         .openWindow = payment(SchoolCharge::Waqf)},
        // The activity log names a transfer by the product chosen on the main screen.
        {.button = m_cmdVoucher,
         .refreshBalanceFirst = true,
         .movesMoney = true,
         .openWindow =
             [this] {
                 TransferWindow(m_cboJenis->currentText(), m_parts, m_messages, this).exec();
             }},
        {.button = m_cmdPelnu,
         .refreshBalanceFirst = true,
         .movesMoney = true,
         .openWindow =
             [this] {
                 ShopWindow(m_parts, m_messages, this).exec();
             }},
        // A changed PIN ends the session: the holder starts again with the new one.
        {.button = m_cmdGantiPin,
         .refreshBalanceFirst = false,
         .movesMoney = false,
         .openWindow =
             [this] {
                 // finishSession runs only when the PIN change window was accepted; a cancelled
                 // change keeps the session.
                 if (PinChangeWindow(m_parts, m_messages, this).exec() == QDialog::Accepted)
                     finishSession();
             }},
        {.button = m_cmdMutasi,
         .refreshBalanceFirst = false,
         .movesMoney = false,
         .openWindow =
             [this] {
                 StatementWindow(m_parts, m_messages, this).exec();
             }},
        {.button = m_cmdTunggakan,
         .refreshBalanceFirst = false,
         .movesMoney = false,
         .openWindow =
             [this] {
                 DuesWindow(m_parts, m_messages, this).exec();
             }},
        {.button = m_cmdBlock,
         .refreshBalanceFirst = false,
         .movesMoney = false,
         .openWindow =
             [this] {
                 PinBlockWindow(m_parts, m_messages, this).exec();
             }},
    };
    // The entry is captured by value, so each click handler holds its own copy of the entry's
    // button and functions.
    for (const ServiceEntry& service : std::as_const(m_services))
        connect(service.button, &QPushButton::clicked, this, [this, service] { openService(service); });
}

void MainWindow::openService(const ServiceEntry& service)
{
    // The local check comes first, so an incomplete choice stops before the printer is asked or
    // the server is queried.
    if (service.inputAccepted && !service.inputAccepted())
        return;
    // The holder learns that no receipt will come before typing the PIN, and
    // may leave with nothing posted.
    if (service.movesMoney && !holderAcceptsPrinter(m_parts, m_messages))
        return;
    // refreshBalance returns false when there is no open session or the query failed, and the
    // window then does not open.
    if (service.refreshBalanceFirst && !refreshBalance())
        return;
    // Every openWindow runs its window with exec, so the lines below run only after it has closed.
    if (service.openWindow)
        service.openWindow();
    // The window may have printed a receipt, or found the printer out.
    if (service.movesMoney)
        m_parts.printerWatch().refresh();
}

QPushButton* MainWindow::addButton(const char* name, const QString& caption, QRect twips, const QString& family,
                                   double points, const char* colour)
{
    // Every button joins m_commandButtons, so the menu methods switch it on and off unless it is
    // taken out of that list afterwards.
    auto* button = new WrappingButton(caption, this);
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("designFamily", family);
    m_designPoints.insert(button, points);
    // Without a colour the button keeps the default style. With one, the style sheet also greys
    // the caption while the button is disabled.
    if (colour) {
        button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: black; border: 2px outset "
                                             "#808080; border-radius: 3px; }"
                                             "QPushButton:pressed { border-style: inset; }"
                                             "QPushButton:disabled { color: #6f6f6f; }")
                                  .arg(QString::fromLatin1(colour)));
    }
    place(button, twips);
    m_commandButtons.append(button);
    return button;
}

QLineEdit* MainWindow::addTextBox(const char* name, const QString& text, QRect twips, bool readOnly)
{
    auto* box = new QLineEdit(text, this);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(readOnly);
    // Read-only boxes never take the focus, so a tap on them leaves the focus where it was.
    if (readOnly)
        box->setFocusPolicy(Qt::NoFocus);
    box->setProperty("designFamily", QStringLiteral("Arial Narrow"));
    m_designPoints.insert(box, 18);
    place(box, twips);
    return box;
}

QLabel* MainWindow::addLabel(const char* name, const QString& text, QRect twips, const QString& family, double points)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(QString::fromLatin1(name));
    label->setProperty("designFamily", family);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    m_designPoints.insert(label, points);
    place(label, twips);
    return label;
}

void MainWindow::place(QWidget* widget, QRect twips)
{
    // Records the design rectangle so that applyResizeRules and advanceRunningText can later move
    // the widget in twips. The pixel size is at least 1, so a tiny rectangle does not vanish at
    // small scales.
    m_designGeometry.insert(widget, twips);
    widget->setGeometry(toPixels(twips.x()), toPixels(twips.y()), qMax(1, toPixels(twips.width())),
                        qMax(1, toPixels(twips.height())));
    if (m_designPoints.contains(widget)) {
        // Points to pixels at the design's scale: 1 pt = 20 twips.
        QFont font = kioskFont(widget->property("designFamily").toString(), m_designPoints.value(widget));
        font.setPixelSize(qMax(6, qRound(m_designPoints.value(widget) * 20 * m_scale)));
        widget->setFont(font);
    }
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    // The base handler runs first, then the size-dependent controls follow the new size.
    QWidget::resizeEvent(event);
    applyResizeRules();
}

void MainWindow::applyResizeRules()
{
    // The running-text label is built after the controls this method moves, so its absence means a
    // resize event arrived before they existed.
    if (!m_lblRunningText)
        return;
    // The pixel size goes back to twips. For the design size, placeFor makes the bands 21400 wide,
    // puts KELUAR at 18800 and the hidden boxes at 30400, and starts the running text at 20400 -
    // 8775 = 11625.
    const int w = toTwips(width());
    const int h = toTwips(height());
    const QRect running = m_designGeometry.value(m_lblRunningText);
    const MainLayout::Placement p = MainLayout::placeFor(w, h, running.width());
    // Keeps m_designGeometry in step with the new twips, as place() does, but leaves fonts alone.
    auto move = [this](QWidget* widget, int left, int top, int width, int height) {
        const QRect twips(left, top, width, height);
        m_designGeometry.insert(widget, twips);
        widget->setGeometry(toPixels(left), toPixels(top), qMax(1, toPixels(width)), qMax(1, toPixels(height)));
    };
    for (QFrame* band : {m_shape1, m_shape2}) {
        const QRect r = m_designGeometry.value(band);
        move(band, r.x(), r.y(), p.bandWidth, r.height());
    }
    const QRect keluar = m_designGeometry.value(m_cmdKeluar);
    move(m_cmdKeluar, p.keluarLeft, keluar.y(), keluar.width(), keluar.height());
    move(m_shape3, 0, 0, p.backgroundWidth, p.backgroundHeight);
    for (QLineEdit* hidden : {m_txtCif, m_txtRfid, m_txtRekTujuan}) {
        const QRect r = m_designGeometry.value(hidden);
        move(hidden, p.hiddenLeft, r.y(), r.width(), r.height());
    }
    // A resize puts the running text back with its right end on the window's right edge, whatever
    // point it had reached.
    m_runningTextLeft = p.runningTextLeft;
    move(m_lblRunningText, p.runningTextLeft, p.runningTextTop, running.width(), running.height());
    // placeKeypad reads the pixel geometry of PAY and of the copy button, which place() has set.
    placeKeypad();
}

void MainWindow::placeKeypad()
{
    // The keys keep their finger size at any scale, so the keypad is placed in
    // pixels: centred in the gap between PAY and the receipt copy.
    const QRect pay = m_cmdBayar->geometry();
    const int gapTop = pay.bottom() + 1;
    // Example at scale 0.06696: PAY's last pixel row is 369, so the gap starts at 370. The copy
    // button's top is at 652, so the gap is 282 px tall. The keypad's size-hint rectangle is then
    // centred in that gap across PAY's width.
    const QRect gap(pay.left(), gapTop, pay.width(), m_cmdCetakUlang->geometry().top() - gapTop);
    QRect place(QPoint(0, 0), m_keypad->sizeHint());
    place.moveCenter(gap.center());
    m_keypad->setGeometry(place);
}

void MainWindow::advanceRunningText()
{
    // Each tick picks a fresh colour and moves the text 100 twips left; at 100 ms per tick that is
    // 1000 twips a second.
    QRandomGenerator* random = QRandomGenerator::global();
    const QColor colour =
        MainLayout::runningTextColor(random->generateDouble(), random->generateDouble(), random->generateDouble());
    m_lblRunningText->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
    const QRect r = m_designGeometry.value(m_lblRunningText);
    // The window width is read in twips on every tick, so the wrap point follows the current size.
    m_runningTextLeft = MainLayout::nextRunningTextLeft(m_runningTextLeft, r.width(), toTwips(width()));
    m_designGeometry.insert(m_lblRunningText, QRect(m_runningTextLeft, r.y(), r.width(), r.height()));
    m_lblRunningText->move(toPixels(m_runningTextLeft), toPixels(r.y()));
}

void MainWindow::menuDisable()
{
    // Everything is disabled first and the always-available buttons are re-enabled after, so a
    // button in both lists ends enabled.
    for (QPushButton* button : std::as_const(m_commandButtons))
        button->setEnabled(false);
    for (QPushButton* button : std::as_const(m_alwaysEnabled))
        button->setEnabled(true);
    // The keypad depends on PAY being enabled, so its visibility is re-evaluated after every menu
    // change.
    updateKeypad();
}

void MainWindow::menuEnable()
{
    for (QPushButton* button : std::as_const(m_commandButtons))
        button->setEnabled(true);
    updateKeypad();
}

void MainWindow::setOutOfService(const QString& reason)
{
    // While m_inService is false, chooseProduct and onIdle do nothing, and the keypad and the copy
    // button stay off until completeStartup.
    m_inService = false;
    for (QPushButton* button : std::as_const(m_commandButtons))
        button->setEnabled(button == m_cmdKeluar);
    updateReprintButton();
    updateKeypad();
    m_lblRunningText->setText(reason);
}

void MainWindow::start()
{
    // Stopping the timer here means it restarts only on a failure below, so the retries end once
    // the kiosk is in service.
    m_retryTimer.stop();
    // The running text starts on the first attempt and keeps running through retries, so the
    // out-of-service reason scrolls too.
    if (!m_runningTimer.isActive())
        m_runningTimer.start();
    if (!openConnection())
        return;
    // A failed load takes the same out-of-service and retry path as a failed connection.
    if (const Result<void> loaded = m_parts.onDatabase([this] { return m_parts.loadStartupData(); }); !loaded) {
        qCWarning(lcKiosk, "Start-up failed: %s", qPrintable(loaded.error().message));
        // Only the first failure in a row shows a message. completeStartup clears the flag, so a
        // later outage is announced once again.
        if (!m_startupMessageShown) {
            m_startupMessageShown = true;
            // A lost connection gets the general connection message, and any other failure names
            // the server's error.
            m_messages.message(
                loaded.error().connectionLost()
                    ? KioskTexts::connectionFailed
                    : QStringLiteral("Data sekolah tidak dapat dibaca dari server: %1").arg(loaded.error().message),
                MessageSeam::Icon::Warning, kAppTitle);
        }
        setOutOfService(QStringLiteral("KIOSK BELUM SIAP - MENCOBA LAGI..."));
        m_retryTimer.start();
        return;
    }
    // The kiosk serves without its login record rather than stay out of
    // service for it: a failure goes to the operator's log and the record is
    // tried again later, never in front of the holder.
    writeLoginLog();
    completeStartup();
}

void MainWindow::writeLoginLog()
{
    // Once the record is written, later calls from the timer return at once.
    if (m_loginLogWritten)
        return;
    // The write may wait for another kiosk's lock: never while a holder is
    // being served.
    const QWidget* modal = QApplication::activeModalWidget();
    // An open session, or any modal dialog other than this window, defers the write by a minute.
    if (m_parts.session().isOpen() || (modal && modal != this)) {
        m_loginLogRetryTimer.start();
        return;
    }
    const Result<QString> written = m_parts.onDatabase([this] { return m_parts.writeLoginLog(); });
    if (!written) {
        qCWarning(lcDatabase, "Login record not written, trying again in %d s: %s", kLoginLogRetryMs / 1000,
                  qPrintable(written.error().message));
        m_loginLogRetryTimer.start();
        return;
    }
    // Success also stops any pending retry, so the record is written once for this window.
    m_loginLogWritten = true;
    m_loginLogRetryTimer.stop();
}

bool MainWindow::openConnection()
{
    // The open runs through onDatabase like every query here; false tells start() to stop.
    const Result<void> opened = m_parts.onDatabase([this] { return m_parts.database().open(); });
    if (opened)
        return true;
    qCWarning(lcDatabase, "Database connection failed: %s", qPrintable(opened.error().message));
    // One message for the operator; after that the kiosk keeps trying quietly.
    if (!m_startupMessageShown) {
        m_startupMessageShown = true;
        m_messages.message(KioskTexts::connectionFailed, MessageSeam::Icon::Warning, kAppTitle);
    }
    // The same out-of-service state and retry as a failed start-up load, with its own reason text.
    setOutOfService(QStringLiteral("TIDAK TERHUBUNG KE SERVER - MENCOBA LAGI..."));
    m_retryTimer.start();
    return false;
}

void MainWindow::completeStartup()
{
    const AppParameters& p = m_parts.parameters();
    m_lblJudul->setText(kTitlePrefix + p.institutionName);
    // Clearing first keeps a repeated start-up from listing the products twice. These calls
    // trigger no lookup, since chooseProduct follows only activated and m_inService is still false
    // here.
    m_cboJenis->clear();
    m_cboJenis->addItems(m_parts.startupData().productEntries);
    m_inService = true;
    m_startupMessageShown = false;
    // The menu opens closed: the holder must start a session before any service becomes available.
    menuDisable();
    m_txtNominal->setText(QStringLiteral("0"));
    m_lblRunningText->setText(kRunningPrefix + QString::fromLatin1(kAppVersionText));
    // PELNU ORDER is hidden only when selfOrder is exactly "0"; any other value shows it.
    m_cmdPelnu->setVisible(p.selfOrder != QLatin1String("0"));
    updateReprintButton();
    // The printer is asked at once instead of waiting a full interval for the first tick.
    m_parts.printerWatch().refresh();
    m_printerTimer.start();
    // Emitted only after the kiosk is in service and the printer timer is running.
    emit startupCompleted();
}

void MainWindow::onStart()
{
    // The previous session, photo and amount are cleared before the dialog whatever it answers;
    // the menu opens only when the card dialog is accepted.
    clearSession();
    InputPinDialog dialog(m_parts, m_messages, this);
    dialog.setMode(InputPinDialog::Mode::Card);
    if (dialog.exec() == QDialog::Accepted)
        menuEnable();
}

void MainWindow::finishSession()
{
    // The menu closes back to the always-available buttons after the session is cleared.
    clearSession();
    menuDisable();
}

void MainWindow::clearSession()
{
    // Forgetting the shown customer lets showPhoto load the photo again when the same holder
    // returns.
    m_photoShownFor.clear();
    m_picFoto->clear();
    m_parts.session().clear();
    // The amount box becomes editable again, which undoes a fixed price set by chooseProduct, and
    // is emptied.
    m_txtNominal->setReadOnly(false);
    m_txtNominal->setText(QString());
    updateKeypad();
}

void MainWindow::showSession()
{
    const KioskSession& session = m_parts.session();
    const Holder& holder = session.holder();
    const AmountFormat& format = m_parts.config().amountFormat;
    // In the order a card acceptance fills them: the customer number first
    // (it loads the photo), the account before the menu opens.
    m_txtCif->setText(holder.customerNumber);
    m_txtNorek->setText(holder.account);
    m_txtRfid->setText(holder.card);
    m_txtNama->setText(holder.name);
    m_txtAlamat->setText(holder.address);
    m_txtKelas->setText(holder.className);
    m_txtSaldo->setText(format.format(session.balance()));
    m_txtQuota1->setText(format.format(session.spendingQuota()));
    m_txtQuota2->setText(format.format(session.transferLimit()));
    // That handler reacts only to long numbers, so an empty customer number clears the picture
    // here instead.
    if (holder.customerNumber.isEmpty())
        m_picFoto->clear();
    updateReprintButton();
    updateKeypad();
}

bool MainWindow::refreshBalance()
{
    KioskSession& session = m_parts.session();
    // Without an open session there is no account to ask about, and the service does not open.
    if (!session.isOpen())
        return false;
    const QString account = session.holder().account;
    const Result<std::optional<Money>> balance =
        m_parts.onDatabase([&] { return activeBalance(m_parts.database(), account); });
    // A failed query is shown to the holder and stops the service.
    if (!balance) {
        showErrorMessage(m_messages, balance.error());
        return false;
    }
    // When no balance comes back, the session keeps the balance it had and the service still
    // opens.
    if (balance->has_value())
        session.setBalance(**balance);
    return true;
}

void MainWindow::showPhoto()
{
    // A missing or damaged photo leaves the box empty and never disturbs the
    // session. The picture is decoded straight from the server's bytes.
    const QString customer = m_txtCif->text();
    // The same customer again, as when textChanged fires with a new but equal text, costs no
    // second query.
    if (customer == m_photoShownFor)
        return;
    m_picFoto->clear();
    // The customer is recorded before the query, so a failed or missing photo is not asked for
    // again until clearSession resets it.
    m_photoShownFor = customer;
    const Result<std::optional<QByteArray>> bytes =
        m_parts.onDatabase([&] { return holderPhoto(m_parts.database(), customer); });
    if (!bytes) {
        qCWarning(lcDatabase, "Photo of %s not loaded: %s", qPrintable(customer), qPrintable(bytes.error().message));
        return;
    }
    if (!bytes->has_value())
        return;
    QImage image;
    if (!image.loadFromData(**bytes) || image.isNull())
        return;
    m_picFoto->setPixmap(QPixmap::fromImage(image));
}

void MainWindow::chooseProduct()
{
    // Out of service and during start-up, a choice in the list does nothing.
    if (!m_inService)
        return;
    // The product code is the first two characters of the chosen entry's text.
    const QString code = m_cboJenis->currentText().left(2);
    const Result<std::optional<ProductTerms>> terms =
        m_parts.onDatabase([&] { return productTerms(m_parts.database(), code); });
    if (!terms) {
        showErrorMessage(m_messages, terms.error());
        return;
    }
    // The empty entry, or a code no longer in the table, keeps the previous
    // product's account and amount.
    if (!terms->has_value())
        return;
    const ProductTerms& product = **terms;
    // The receiving account goes into the hidden box that openQuickPayment reads.
    m_txtRekTujuan->setText(product.account);
    // A fixed price locks the amount box and hides "<>"; otherwise the box is opened and set to 0
    // for the holder to type.
    if (product.fixedAmount) {
        m_txtNominal->setText(QStringLiteral("0"));
        m_txtNominal->setText(m_parts.config().amountFormat.format(product.amount));
        m_txtNominal->setReadOnly(true);
        m_cmdReset->hide();
    } else {
        m_txtNominal->setReadOnly(false);
        m_txtNominal->setText(QStringLiteral("0"));
        m_cmdReset->show();
    }
    updateKeypad();
}

void MainWindow::updateKeypad()
{
    // Only while PAY can pay an amount typed for the chosen product: not
    // between sessions, not for a fixed price, not before a product is chosen
    // (choosing one puts the amount back to 0).
    const bool amountWanted = m_inService && m_parts.session().isOpen() && m_cmdBayar->isEnabled() &&
                              !m_txtNominal->isReadOnly() && !m_cboJenis->currentText().isEmpty();
    m_keypad->setVisible(amountWanted);
}

void MainWindow::onResetAmount()
{
    m_txtNominal->reset();
}

bool MainWindow::quickPaymentChoiceAccepted()
{
    // checkChoice judges the chosen entry's text and the parsed amount. Each problem gets its own
    // message and stops openService before the printer question.
    switch (QuickPaymentService::checkChoice(m_cboJenis->currentText(), m_txtNominal->amount())) {
    case QuickPaymentService::ChoiceProblem::NoProduct:
        m_messages.info(QStringLiteral("Jenis Produk harus dipilih!"));
        return false;
    case QuickPaymentService::ChoiceProblem::InvalidAmount:
        m_messages.info(QStringLiteral("Nominal tidak valid!"));
        return false;
    case QuickPaymentService::ChoiceProblem::None:
        break;
    }
    return true;
}

void MainWindow::openQuickPayment()
{
    // The amount is the one openService() checked: the questions since then
    // were modal and the box could not change.
    const std::optional<Money> amount = m_txtNominal->amount();
    // An amount that does not parse ends the step quietly, without a window.
    if (!amount)
        return;
    QuickPaymentService::Choice choice;
    choice.kindText = m_cboJenis->currentText();
    choice.receivingAccount = m_txtRekTujuan->text();
    choice.amountText = m_txtNominal->text();
    choice.amount = *amount;
    // After a payment the amount goes back to 0, so another tap on PAY needs a new amount.
    if (QuickPaymentWindow(m_parts, m_messages, this).exec(choice))
        m_txtNominal->setText(QStringLiteral("0"));
}

void MainWindow::onReprint()
{
    // The whole reprint, its activity row included, runs through onDatabase, and its outcome
    // reports what became of the copy.
    const ReceiptReprint::Outcome outcome = m_parts.onDatabase([this] { return ReceiptReprint(m_parts).reprint(); });
    // A failed activity row is only logged and does not change what the holder is told.
    if (outcome.activityError)
        qCWarning(lcPrinter, "Activity row of the receipt copy %s not written: %s", qPrintable(outcome.transactionId),
                  qPrintable(outcome.activityError->message));
    if (outcome.status == ReceiptReprint::Status::NotPrinted)
        tellPrintOutcome(outcome.print, outcome.transactionId, m_messages);
    // Re-evaluated because the reprint may have changed the session's receiptToReprint.
    updateReprintButton();
    // An attempt to print may have changed the printer's state, so the printer is asked again;
    // NothingToReprint never reached the printer.
    if (outcome.status != ReceiptReprint::Status::NothingToReprint)
        m_parts.printerWatch().refresh();
}

void MainWindow::updateReprintButton()
{
    const KioskSession& session = m_parts.session();
    m_cmdCetakUlang->setEnabled(m_inService && session.isOpen() && session.receiptToReprint().has_value());
}

void MainWindow::showPrinterStatus(const PrinterStatus& status)
{
    const QString notice = printerNotice(status);
    // A printer that cannot print in red; paper running low in the kiosk's gold.
    m_lblStatusPrinter->setStyleSheet(status.canPrint() ? QStringLiteral("color: black; background-color: #f0b400;")
                                                        : QStringLiteral("color: white; background-color: #c00000;"));
    m_lblStatusPrinter->setText(notice);
    // printerNotice is empty when there is nothing to say, and the label then hides instead of
    // showing an empty coloured box.
    m_lblStatusPrinter->setVisible(!notice.isEmpty());
}

void MainWindow::onIdle()
{
    if (!m_inService)
        return; // nothing to end before the start-up has completed
    // Close whatever dialog the holder left open, without posting anything,
    // then end the session so the next person in the queue cannot use it.
    for (int guard = 0; guard < 10; ++guard) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == this)
            break;
        modal->close();
    }
    finishSession();
}

void MainWindow::onKeluar()
{
    const std::optional<QString> answer = m_messages.input(QStringLiteral("Masukkan password"),
                                                           QStringLiteral("Input password"), QStringLiteral("0"), true);
    // A cancelled prompt gives no answer and a wrong password does nothing. Only the right one
    // sets m_exitAuthorised, which closeEvent checks.
    if (answer && *answer == m_parts.config().exitPassword) {
        m_exitAuthorised = true;
        close();
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Only the operator's password ends the kiosk; a windowed kiosk (a
    // developer's or a trial set-up) may also be closed by its window manager.
    if (m_exitAuthorised || m_parts.config().windowed)
        event->accept();
    else
        event->ignore();
}
