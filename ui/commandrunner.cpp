#include "ui/commandrunner.h"

#include "base/operatorprompts.h"
#include "core/tablenotifier.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <exception>

namespace vv {

namespace {

// Keeps the operator's input from the widgets while a device command takes
// in window events: the command lets the window take a close request, not
// start anything else.
class InputBlocker : public QObject {
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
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

WaitEnd CommandRunner::modalWait(WaitEnd &code)
{
    // A close request has ended every wait; one begun afterwards (by the
    // command that is winding down) ends at once the same way.
    if (m_closePending || m_closed) {
        code = WaitEnd::Exit;
        return code;
    }
    // What the command changed so far is shown while the operator looks.
    m_notifier.noteChanges();
    enterBusy();
    code = WaitEnd::Pending;
    // Sleeps until the next event instead of polling: an idle prompt or
    // list costs no processor time.
    while (code == WaitEnd::Pending)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const WaitEnd answer = code;
    leaveBusy();
    return answer;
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

void CommandRunner::takeWindowEventsWithoutInput()
{
    InputBlocker blocker;
    qApp->installEventFilter(&blocker);
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&blocker);
}

bool CommandRunner::closeMayGoOn(WaitEnd &code)
{
    if (m_busyDepth == 0)
        return true;
    // A command is running (waiting for the operator, or showing a
    // dialog). End its wait as the list's exit button does.
    m_closePending = true;
    code = WaitEnd::Exit;
    return false;
}

void CommandRunner::closed()
{
    m_closed = true;
    m_closePending = false;
}

} // namespace vv
