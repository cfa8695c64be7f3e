/*
 * Builds a full kiosk on the test database and drives it through its named buttons and the modal
 * dialogs they raise. start() tears down any earlier kiosk, restores the fixture, then wires
 * database, parts and main window together. Teardown goes window, then parts, then the database
 * connection, and the connection is released on the database thread. withModal checks for the
 * active modal widget while the click is still running, and withCardDialog and login are built on
 * it.
 */
#include "KioskHarness.h"

#include "TestDatabase.h"
#include "ui/session/InputPinDialog.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

KioskHarness::KioskHarness() : config(TestDatabase::config())
{
    // The amount format is replaced with one built from a comma, whatever the loaded test
    // configuration held.
    config.amountFormat = AmountFormat(QLatin1Char(','));
}

KioskHarness::~KioskHarness()
{
    // The window uses the parts and the parts use the database, so they are destroyed in that
    // order.
    window.reset();
    parts.reset();
    releaseDatabase();
}

void KioskHarness::releaseDatabase()
{
    // The connection belongs to the database thread, so it is released there before the object is
    // destroyed here.
    if (db)
        databaseThread.run([this] { db->release(); });
    db.reset();
}

bool KioskHarness::start()
{
    // The data is restored and the earlier kiosk removed first, so start() can be called more than
    // once on one harness and always begins from the same rows.
    TestDatabase::reset();
    window.reset();
    parts.reset();
    releaseDatabase();
    db = std::make_unique<Database>(config.database);
    parts = std::make_unique<KioskParts>(config, *db, clock, printer);
    // Database work of the parts is sent to databaseThread, the thread that owns the connection.
    parts->setDatabaseRunner(databaseThread);
    window = std::make_unique<MainWindow>(*parts, messages);
    window->show();
    window->start();
    return window->inService();
}

const QStringList& KioskHarness::allButtons()
{
    // Every name here must be a QPushButton in the window; button() stops the test otherwise, so
    // enabledButtonCount() checks them all.
    static const QStringList names = {
        QStringLiteral("cmdKeluar"), QStringLiteral("cmdStart"),   QStringLiteral("cmdFinish"),
        QStringLiteral("cmdSchool"), QStringLiteral("cmdMeal"),    QStringLiteral("cmdInfaq"),
        QStringLiteral("cmdWaqf"),   QStringLiteral("cmdBlock"),   QStringLiteral("cmdGantiPin"),
        QStringLiteral("cmdMutasi"), QStringLiteral("cmdVoucher"), QStringLiteral("cmdTunggakan"),
        QStringLiteral("cmdPelnu"),  QStringLiteral("cmdReset"),   QStringLiteral("cmdBayar")};
    return names;
}

int KioskHarness::enabledButtonCount() const
{
    int count = 0;
    for (const QString& name : allButtons())
        count += button(qPrintable(name))->isEnabled() ? 1 : 0;
    return count;
}

QPushButton* KioskHarness::button(const char* name) const
{
    auto* found = window->findChild<QPushButton*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no button %s", name);
    return found;
}

QString KioskHarness::text(const char* name) const
{
    auto* box = window->findChild<QLineEdit*>(QString::fromLatin1(name));
    if (!box)
        qFatal("no text box %s", name);
    return box->text();
}

bool KioskHarness::withModal(const char* buttonName, const std::function<void(QDialog*)>& whileOpen)
{
    bool opened = false;
    // The window may come up only after the button's call to the server has
    // returned, so the check repeats until one is there or the click is over.
    QTimer poll;
    // An interval of zero fires on each pass of whatever event loop is running, including the
    // dialog's own modal loop, which the click below stays inside.
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, window.get(), [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped before whileOpen runs, so the callback acts only once, even if whileOpen
        // processes events itself.
        poll.stop();
        opened = true;
        whileOpen(dialog);
        // Closing a dialog that whileOpen left open ends its modal loop, which lets the click
        // return.
        if (dialog->isVisible())
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdKeluar")), Qt::LeftButton);
    });
    poll.start();
    QTest::mouseClick(button(buttonName), Qt::LeftButton);
    // Stops the timer when no dialog came up, so it cannot fire during later events.
    poll.stop();
    return opened;
}

bool KioskHarness::withCardDialog(const char* buttonName, const std::function<void(InputPinDialog*)>& whileOpen)
{
    bool isCardDialog = false;
    const bool opened = withModal(buttonName, [&](QDialog* dialog) {
        // Any other modal that comes up is still closed by withModal, but the result is false.
        if (auto* cardDialog = qobject_cast<InputPinDialog*>(dialog)) {
            isCardDialog = true;
            whileOpen(cardDialog);
        }
    });
    return opened && isCardDialog;
}

bool KioskHarness::login(const QString& card, const QString& pin)
{
    // The PIN is scripted before the click because it is asked through the message seam after the
    // card is typed into the dialog.
    messages.answerNextInput(pin);
    withCardDialog("cmdStart", [&](InputPinDialog* dialog) { QTest::keyClicks(dialog->entry(), card); });
    return session().isOpen();
}
