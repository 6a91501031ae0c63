// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/commandrunner.h"

#include "base/operatorprompts.h"
#include "base/workerthread.h"
#include "core/tablenotifier.h"
#include "device/seriallink.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QThread>
#include <QWindow>
#include <QWidget>

#include <memory>

#include <exception>

namespace vv {

namespace {

bool IsInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

// Holds the operator's input back while a job runs off the thread: the
// window takes a close request and the stop button (or Escape), nothing
// else. A modal dialog that the job opens, and a modal wait of the job,
// take their input as usual.
class OffThreadInputHold : public QObject {
public:
    explicit OffThreadInputHold(CommandRunner &runner)
        : m_runner(runner)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_runner.inputHeld() || !IsInput(event->type()) || QApplication::activeModalWidget())
            return false;
        // Input from the window system reaches the top-level window first,
        // which hands it on to the widget under the pointer or with the
        // focus; that second delivery passes through here and is judged.
        if (qobject_cast<QWindow *>(watched) && event->type() != QEvent::Shortcut)
            return false;
        QWidget *stop = m_runner.stopButton ? m_runner.stopButton() : nullptr;
        if (stop && stop->isVisible() && stop->isEnabled()) {
            if (watched == stop
                && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
                    || event->type() == QEvent::MouseMove))
                return false;
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
                && watched->isWidgetType()) {
                if (!static_cast<QKeyEvent *>(event)->isAutoRepeat() && m_runner.stopRequested)
                    m_runner.stopRequested();
                return true;
            }
        }
        return true;
    }

private:
    CommandRunner &m_runner;
};

} // namespace

CommandRunner::CommandRunner(QWidget &window, OperatorPrompts &prompts, ProgramTableNotifier &notifier)
    : m_window(window)
    , m_prompts(prompts)
    , m_notifier(notifier)
{
}

void CommandRunner::run(const std::function<void()> &work)
{
    // One device command at a time: none starts while another holds the port.
    if (m_closePending || m_closed || m_deviceWork > 0)
        return;
    enterBusy();
    try {
        work();
    } catch (const std::exception &error) {
        m_prompts.showMessage(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        m_prompts.showMessage(QStringLiteral("Unknown error"));
    }
    m_notifier.noteChanges();
    leaveBusy();
}

WaitEnd CommandRunner::modalWait()
{
    // A close request has ended every wait; one begun afterwards (by the
    // command that is winding down) ends at once the same way.
    if (m_closePending || m_closed) {
        m_waitCode = WaitEnd::Exit;
        return m_waitCode;
    }
    // What the command changed so far is shown while the operator looks.
    m_notifier.noteChanges();
    enterBusy();
    const bool waitingBefore = m_waitingForOperator;
    m_waitingForOperator = true;
    m_waitCode = WaitEnd::Pending;
    // Sleeps until the next event instead of polling: an idle prompt or
    // list costs no processor time.
    while (m_waitCode == WaitEnd::Pending)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const WaitEnd answer = m_waitCode;
    m_waitingForOperator = waitingBefore;
    leaveBusy();
    return answer;
}

void CommandRunner::runOffThread(const std::function<void()> &job, SerialLink &link)
{
    QThread *home = QThread::currentThread();
    // The worker hands the port back before it ends, after a failure too:
    // an object can only be pushed away by the thread that has it.
    WorkerThread worker(
        [&job, &link, home] {
            const auto handBack = qScopeGuard([&link, home] { link.moveToThread(home); });
            job();
        },
        QStringLiteral("device"));
    link.moveToThread(worker.thread());

    OffThreadInputHold hold(*this);
    qApp->installEventFilter(&hold);
    m_offThread = true;
    const auto released = qScopeGuard([this, &hold] {
        m_offThread = false;
        qApp->removeEventFilter(&hold);
    });
    worker.start();
    // Ends with the job only, also after the application was told to exit
    // meanwhile: the job may still be waiting for an answer of this thread.
    worker.joinWithEvents();
}

void CommandRunner::enterBusy()
{
    ++m_busyDepth;
}

void CommandRunner::leaveBusy()
{
    if (--m_busyDepth == 0 && m_closePending)
        QMetaObject::invokeMethod(
            &m_window, [this] { m_window.close(); }, Qt::QueuedConnection);
}

void CommandRunner::deviceWorkStarts()
{
    ++m_deviceWork;
}

void CommandRunner::deviceWorkEnds()
{
    --m_deviceWork;
}

bool CommandRunner::closeMayGoOn()
{
    if (m_busyDepth == 0)
        return true;
    // A command is running (waiting for the operator, or showing a
    // dialog). End its wait as the list's exit button does.
    m_closePending = true;
    m_waitCode = WaitEnd::Exit;
    return false;
}

void CommandRunner::closeTakenBack()
{
    m_closePending = false;
}

void CommandRunner::closed()
{
    m_closed = true;
    m_closePending = false;
}

} // namespace vv
