/*
 * Implements the message seam for tests. Every call appends a Shown record to one list in call
 * order. input and question also take the next answer from their own queue, so answers are used in
 * the order the boxes appear. An unscripted input returns nullopt and an unscripted question
 * returns false.
 */
#include "ScriptedMessageSeam.h"

void ScriptedMessageSeam::message(const QString& text, Icon icon, const QString& caption)
{
    Shown shown;
    shown.text = text;
    shown.icon = icon;
    shown.caption = caption;
    m_shown.append(shown);
}

void ScriptedMessageSeam::info(const QString& text)
{
    Shown shown;
    shown.text = text;
    shown.isInfo = true;
    m_shown.append(shown);
}

QStringList ScriptedMessageSeam::infos() const
{
    QStringList result;
    for (const Shown& shown : m_shown) {
        if (shown.isInfo)
            result.append(shown.text);
    }
    return result;
}

std::optional<QString> ScriptedMessageSeam::input(const QString& prompt, const QString& title, const QString& prefill,
                                                  bool masked)
{
    Shown shown;
    shown.text = prompt;
    shown.caption = title;
    shown.isInput = true;
    shown.masked = masked;
    shown.prefill = prefill;
    m_shown.append(shown);
    if (m_answers.empty())
        return std::nullopt;
    // The answer is popped before it runs, so another input raised while it runs takes the next
    // answer.
    const InputAnswer answer = std::move(m_answers.front());
    m_answers.pop_front();
    return answer(prompt, title, prefill, masked);
}

QList<ScriptedMessageSeam::Shown> ScriptedMessageSeam::messages() const
{
    QList<Shown> result;
    for (const Shown& shown : m_shown) {
        // Questions and small notices are kept; only input boxes are left out.
        if (!shown.isInput)
            result.append(shown);
    }
    return result;
}

bool ScriptedMessageSeam::question(const QString& text, Icon icon, const QString& caption)
{
    Shown shown;
    shown.text = text;
    shown.icon = icon;
    shown.caption = caption;
    shown.isQuestion = true;
    m_shown.append(shown);
    if (m_questionAnswers.empty())
        return false;
    const bool yes = m_questionAnswers.front();
    m_questionAnswers.pop_front();
    return yes;
}
