#pragma once

#include "ui/common/MessageSeam.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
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
    };

    // The next input box gets this answer (nullopt: cancelled). Unscripted input
    // boxes are cancelled.
    void answerNextInput(const std::optional<QString>& answer)
    {
        m_answers.emplace_back(answer.has_value(), answer.value_or(QString()));
    }

    void message(const QString& text, Icon icon, const QString& caption) override;
    void info(const QString& text) override;
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& prefill,
                                 bool masked) override;

    const QList<Shown>& shown() const { return m_shown; }
    QList<Shown> messages() const; // message boxes and notices, not input boxes
    QStringList infos() const;     // texts of the small notices
    void clear() { m_shown.clear(); }

private:
    std::deque<std::pair<bool, QString>> m_answers; // (answered, text)
    QList<Shown> m_shown;
};
