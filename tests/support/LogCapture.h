/*
 * Records Qt log messages for as long as a capture object lives. The constructor installs a static
 * handler that appends to the instance held in s_current, and the destructor reinstalls the
 * handler it replaced. s_current holds only the latest capture, so only one capture at a time
 * records.
 */
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// Collects what the code under test logs while it lives, then hands the
// handler back.
class LogCapture
{
public:
    struct Line
    {
        QtMsgType type;
        QString category;
        QString text;
    };

    // The previous handler is kept only to be put back; captured messages are not passed on to it.
    LogCapture() : m_previous(qInstallMessageHandler(&LogCapture::handle)) { s_current = this; }
    ~LogCapture()
    {
        s_current = nullptr;
        qInstallMessageHandler(m_previous);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QList<Line> lines(const QString& category) const
    {
        QList<Line> found;
        for (const Line& line : m_lines) {
            if (line.category == category)
                found.append(line);
        }
        return found;
    }

    bool anyContains(const QString& text) const
    {
        for (const Line& line : m_lines) {
            // A match in the category name counts too.
            if (line.text.contains(text) || line.category.contains(text))
                return true;
        }
        return false;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (s_current)
            s_current->m_lines.append({type, QString::fromLatin1(context.category), text});
    }

    static inline LogCapture* s_current = nullptr;
    QtMessageHandler m_previous;
    QList<Line> m_lines;
};
