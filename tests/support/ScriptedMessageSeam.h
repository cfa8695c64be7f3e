#pragma once

#include "ui/common/MessageSeam.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <utility>

// Answers message and input boxes from a script and records what was shown.
class ScriptedMessageSeam final : public MessageSeam
{
public:
    struct Shown
    {
        QString text;
        Icon icon = Icon::Information;
        QString caption;
        bool isInput = false;
        bool isInfo = false; // the main screen's small notice
        bool masked = false;
        QString prefill;
        bool isQuestion = false; // a YA/TIDAK box
    };

    // Answers one input box given its prompt, title, prefill and masking.
    using InputAnswer = std::function<std::optional<QString>(const QString&, const QString&, const QString&, bool)>;

    // The next input box gets this answer (nullopt: cancelled). Unscripted input
    // boxes are cancelled.
    void answerNextInput(const std::optional<QString>& answer)
    {
        m_answers.push_back([answer](const QString&, const QString&, const QString&, bool) { return answer; });
    }
    // The next input box is answered by `answer`, e.g. one that raises the real
    // box and presses its keypad (WindowDriver::pressOnThePrompt).
    void answerNextInputBy(InputAnswer answer) { m_answers.push_back(std::move(answer)); }

    // The next question gets this answer; unscripted questions are answered TIDAK.
    void answerNextQuestion(bool yes) { m_questionAnswers.push_back(yes); }

    void message(const QString& text, Icon icon, const QString& caption) override;
    bool question(const QString& text, Icon icon, const QString& caption) override;
    void info(const QString& text) override;
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& prefill,
                                 bool masked) override;

    const QList<Shown>& shown() const { return m_shown; }
    QList<Shown> messages() const; // message boxes and notices, not input boxes
    QStringList infos() const;     // texts of the small notices
    void clear() { m_shown.clear(); }

private:
    std::deque<InputAnswer> m_answers;
    std::deque<bool> m_questionAnswers;
    QList<Shown> m_shown;
};
