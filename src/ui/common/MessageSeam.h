#pragma once

#include <QString>
#include <optional>

// Every modal message box and input box of the kiosk goes through this seam,
// so tests can answer them and check what the holder would have seen.
class MessageSeam
{
public:
    enum class Icon
    {
        Information,
        Warning,
        Critical
    };

    virtual ~MessageSeam() = default;

    // A modal box with one OK button.
    virtual void message(const QString& text, Icon icon, const QString& caption) = 0;

    // A modal box with YA and TIDAK; true for YA. TIDAK is the default, and
    // a box closed any other way answers it.
    virtual bool question(const QString& text, Icon icon, const QString& caption) = 0;

    // The main screen's own small notice (one large line and an OK button).
    virtual void info(const QString& text) = 0;

    // A modal input box; nullopt when cancelled. `masked` hides what is typed.
    virtual std::optional<QString> input(const QString& prompt, const QString& title, const QString& prefill,
                                         bool masked) = 0;
};

// Caption of every message box of the kiosk.
inline const QString kAppTitle = QStringLiteral("LumoraApp");
