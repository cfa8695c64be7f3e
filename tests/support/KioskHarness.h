#pragma once

#include "FixedClock.h"
#include "RecordingPrinter.h"
#include "ScriptedMessageSeam.h"
#include "core/KioskParts.h"
#include "ui/common/DatabaseThread.h"
#include "ui/main/MainWindow.h"

#include <functional>
#include <memory>

class InputPinDialog;
class QDialog;
class QPushButton;

// A kiosk on the test database: the main window with a scripted message seam,
// a fixed clock and a recording printer, started and ready for a card.
class KioskHarness
{
public:
    KioskHarness();
    ~KioskHarness();

    // Resets the data, builds the kiosk's parts and the main window, and runs
    // its start-up.
    bool start();

    static const QStringList& allButtons();
    int enabledButtonCount() const;
    QPushButton* button(const char* name) const;
    QString text(const char* name) const;

    // Clicks `buttonName` and, once a modal window is up, runs `whileOpen` on
    // it; closes it if still open afterwards. False when none came up.
    bool withModal(const char* buttonName, const std::function<void(QDialog*)>& whileOpen);

    // Clicks `buttonName` (START or PAY) and, once the card dialog is up, runs
    // `whileOpen` on it; closes it with KELUAR if still open afterwards.
    // False when no card dialog came up.
    bool withCardDialog(const char* buttonName, const std::function<void(InputPinDialog*)>& whileOpen);

    // START, the card typed, the PIN answered; true when a session opened.
    bool login(const QString& card = QStringLiteral("CARD000001"), const QString& pin = QStringLiteral("123456"));

    // Runs `work` on the kiosk's database thread, as the windows do: the
    // connection belongs to that thread.
    template <typename Work> auto onDatabase(Work work) -> decltype(work()) { return parts->onDatabase(work); }

    // Declared first, so that it outlives the connection it serves.
    DatabaseThread databaseThread;
    KioskConfig config;
    FixedClock clock;
    RecordingPrinter printer;
    ScriptedMessageSeam messages;
    std::unique_ptr<Database> db;
    std::unique_ptr<KioskParts> parts;
    std::unique_ptr<MainWindow> window;

    KioskSession& session() { return parts->session(); }

private:
    void releaseDatabase();
};
