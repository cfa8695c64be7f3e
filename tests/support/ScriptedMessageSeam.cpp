#include "ScriptedMessageSeam.h"

void ScriptedMessageSeam::message(const QString& text, Icon icon, const QString& caption)
{
    Shown shown;
    shown.text = text;
    shown.icon = icon;
    shown.caption = caption;
    m_shown.append(shown);
}

std::optional<QString> ScriptedMessageSeam::input(const QString& prompt, const QString& title, const QString& prefill,
                                                  bool masked)
{
    m_shown.append({prompt, Icon::Information, title, true, masked, prefill});
    if (m_answers.empty())
        return std::nullopt;
    const auto [answered, text] = m_answers.front();
    m_answers.pop_front();
    if (!answered)
        return std::nullopt;
    return text;
}

QList<ScriptedMessageSeam::Shown> ScriptedMessageSeam::messages() const
{
    QList<Shown> result;
    for (const Shown& shown : m_shown) {
        if (!shown.isInput)
            result.append(shown);
    }
    return result;
}
