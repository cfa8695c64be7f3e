#include "ui/common/DatabaseThread.h"

#include "ui/common/KioskFonts.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <atomic>

namespace {
bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
        return true;
    default:
        return false;
    }
}

// "Mohon tunggu..." across the whole of `window`, large enough to read at
// arm's length.
QLabel* showWaitNotice(QWidget* window, const QString& text)
{
    auto* notice = new QLabel(text, window);
    notice->setObjectName(QStringLiteral("lblMohonTunggu"));
    notice->setAlignment(Qt::AlignCenter);
    notice->setFont(kioskPixelFont(40, true));
    notice->setStyleSheet(QStringLiteral("background-color: rgba(8, 44, 80, 200); color: white;"));
    notice->setGeometry(window->rect());
    notice->show();
    notice->raise();
    return notice;
}
// The window the holder looks at: the modal one on top, else the active one;
// without a window manager nothing is active, so the visible top-level window
// shown last stands in.
QWidget* windowToCover()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    QWidget* shown = nullptr;
    for (QWidget* candidate : QApplication::topLevelWidgets()) {
        if (candidate->isVisible() && !candidate->isMinimized() && !(candidate->windowType() == Qt::Popup) &&
            !(candidate->windowType() == Qt::ToolTip))
            shown = candidate;
    }
    return shown;
}
} // namespace

DatabaseThread::DatabaseThread()
{
    m_thread.setObjectName(QStringLiteral("database"));
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

DatabaseThread::~DatabaseThread()
{
    m_thread.quit();
    m_thread.wait();
}

void DatabaseThread::run(const std::function<void()>& work)
{
    if (QThread::currentThread() == &m_thread) {
        work();
        return;
    }
    ++m_depth;
    if (m_depth == 1)
        qApp->installEventFilter(this);

    QEventLoop loop;
    std::atomic<bool> done = false;
    QMetaObject::invokeMethod(
        m_worker,
        [&] {
            work();
            done = true;
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);

    QPointer<QWidget> noticeOn = windowToCover();
    QPointer<QLabel> notice;
    QTimer noticeTimer;
    noticeTimer.setSingleShot(true);
    connect(&noticeTimer, &QTimer::timeout, &loop, [&] {
        if (noticeOn && !done)
            notice = showWaitNotice(noticeOn, kWaitText);
    });
    noticeTimer.start(kNoticeDelayMs);
    // Always entered: the worker's quit is on its way, and the loop must
    // outlive it.
    loop.exec();
    noticeTimer.stop();
    delete notice.data();

    --m_depth;
    if (m_depth == 0)
        qApp->removeEventFilter(this);
}

bool DatabaseThread::eventFilter(QObject* watched, QEvent* event)
{
    // Held back while the server works: a second tap must not start a second action.
    if (m_depth > 0 && isInput(event->type()))
        return true;
    return QObject::eventFilter(watched, event);
}
