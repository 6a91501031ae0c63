// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/operatoradapter.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <condition_variable>
#include <mutex>

namespace vv {

// What the worker waiting for a call and the window's thread running it
// share: the shutdown, and whose turn it is.
struct OperatorAdapter::Shared {
    // Guards shutDown and also the flags of every CallState, so that "has it begun" and "are we
    // shutting down" are decided together.
    std::mutex mutex;
    // Signalled when a call finishes and at shutdown. Several callers may wait on it, so each
    // wakes and tests the flags of its own call.
    std::condition_variable changed;
    bool shutDown = false;
};

namespace {

// Made anew for each runAndWait and owned by both the caller and the queued work, so work that
// arrives late can still read abandoned after the caller has left.
struct CallState {
    bool began = false;     // the window's thread has taken the call
    bool done = false;      // ... and finished it
    bool abandoned = false; // the caller stopped waiting: it must not run
};

} // namespace

OperatorAdapter::OperatorAdapter(QObject &window, OperatorUi &target)
    : m_window(&window)
    , m_target(target)
    , m_shared(std::make_shared<Shared>())
{
}

OperatorAdapter::~OperatorAdapter()
{
    // Wakes callers whose work has not begun; they return false from runAndWait.
    shutDown();
}

// The flag is never reset: later runAndWait calls return false at once, and calling this again
// changes nothing.
void OperatorAdapter::shutDown()
{
    {
        const std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->shutDown = true;
    }
    m_shared->changed.notify_all();
}

// Also true once the window is gone, when no thread is left to hand work to.
bool OperatorAdapter::onWindowThread() const
{
    return !m_window || QThread::currentThread() == m_window->thread();
}

// Returns true only if the work ran to its end, false if the window was gone or shutdown came
// before it began. Must not be called on the window's thread: the wait would block the event loop
// that has to run the queued work.
bool OperatorAdapter::runAndWait(std::function<void()> work)
{
    // An own reference keeps the mutex and the condition alive for this wait even if the adapter
    // goes meanwhile.
    const std::shared_ptr<Shared> shared = m_shared;
    const auto call = std::make_shared<CallState>();
    {
        const std::lock_guard<std::mutex> lock(shared->mutex);
        if (shared->shutDown || !m_window)
            return false;
    }
    // The work refers to the waiting caller's locals: it runs only while
    // the caller waits for it, never after the caller gave up.
    QMetaObject::invokeMethod(
        m_window.data(),
        [shared, call, &work] {
            {
                // began and abandoned are both set under this lock, so only one of them can win:
                // either the work runs and the caller waits, or the caller leaves and the work is
                // skipped.
                const std::lock_guard<std::mutex> lock(shared->mutex);
                if (call->abandoned)
                    return;
                call->began = true;
            }
            // Runs without the lock, since a dialog may stay open for long and shutDown needs the
            // mutex in the meantime.
            work();
            {
                const std::lock_guard<std::mutex> lock(shared->mutex);
                call->done = true;
            }
            shared->changed.notify_all();
        },
        Qt::QueuedConnection);
    // The predicate is tested before the first sleep, so work that finished before this line is
    // not missed.
    std::unique_lock<std::mutex> lock(shared->mutex);
    // A call the window's thread has begun is waited for to its end: that
    // thread is answering.
    shared->changed.wait(lock, [&] { return call->done || (shared->shutDown && !call->began); });
    // Tested before giving up: work that finished while a shutdown was under way still counts as
    // answered.
    if (call->done)
        return true;
    // Still under the lock that the wait took back. The queued lambda then returns before touching
    // work, whose reference is dead once this function has returned.
    call->abandoned = true;
    return false;
}

// Does not wait, so the work must own what it uses. Without a window it is dropped silently.
void OperatorAdapter::post(std::function<void()> work)
{
    if (m_window)
        QMetaObject::invokeMethod(m_window.data(), std::move(work), Qt::QueuedConnection);
}

void OperatorAdapter::showMessage(const QString &text)
{
    // The message has no answer; the lambda returns true only to give ask a value of the same type
    // as its fallback.
    ask(
        [this, &text] {
            m_target.showMessage(text);
            return true;
        },
        false);
}

bool OperatorAdapter::askYesNo(const QString &text, const QString &title)
{
    return ask([this, &text, &title] { return m_target.askYesNo(text, title); }, false);
}

std::optional<QString> OperatorAdapter::chooseSaveFile(const QString &filter)
{
    return ask([this, &filter] { return m_target.chooseSaveFile(filter); }, std::optional<QString>());
}

std::optional<QString> OperatorAdapter::chooseOpenFile(const QString &filter)
{
    return ask([this, &filter] { return m_target.chooseOpenFile(filter); }, std::optional<QString>());
}

std::optional<QString> OperatorAdapter::chooseSaveFileAndFilter(const QString &filter, int &chosenFilter)
{
    // Set before asking, so the caller reads -1 rather than an old value if the dialog never runs.
    chosenFilter = -1;
    return ask([this, &filter, &chosenFilter] { return m_target.chooseSaveFileAndFilter(filter, chosenFilter); },
               std::optional<QString>());
}

void OperatorAdapter::setWindowTitle(const QString &title)
{
    // The title is captured by value, unlike the references in the ask calls, so the work does not
    // need the caller's string to exist when it runs.
    tell([this, title] { m_target.setWindowTitle(title); });
}

void OperatorAdapter::showInfoQuestion(const QString &label, const QString &line)
{
    queue([this, label, line] { m_target.showInfoQuestion(label, line); });
}

void OperatorAdapter::keepInfoLineCurrent(std::function<QString()> line)
{
    tell([this, line = std::move(line)] { m_target.keepInfoLineCurrent(line); });
}

std::optional<QString> OperatorAdapter::editedInfoLine()
{
    return ask([this] { return m_target.editedInfoLine(); }, std::optional<QString>());
}

void OperatorAdapter::showInfoTransfer(bool hideList, const QString &label, const QString &line)
{
    queue([this, hideList, label, line] { m_target.showInfoTransfer(hideList, label, line); });
}

void OperatorAdapter::setInfoLine(const QString &line)
{
    queue([this, line] { m_target.setInfoLine(line); });
}

void OperatorAdapter::showInfoEnd()
{
    queue([this] { m_target.showInfoEnd(); });
}

void OperatorAdapter::transferProgress(int done, int total)
{
    queue([this, done, total] { m_target.transferProgress(done, total); });
}

void OperatorAdapter::transferAttempt(int attempt, int of)
{
    queue([this, attempt, of] { m_target.transferAttempt(attempt, of); });
}

void OperatorAdapter::commandPhase(int phase, int of, const QString &name)
{
    queue([this, phase, of, name] { m_target.commandPhase(phase, of, name); });
}

void OperatorAdapter::firstHalfAcknowledged()
{
    queue([this] { m_target.firstHalfAcknowledged(); });
}

void OperatorAdapter::firstHalfInDoubt(bool inDoubt)
{
    queue([this, inDoubt] { m_target.firstHalfInDoubt(inDoubt); });
}

void OperatorAdapter::deviceWorkStarts()
{
    tell([this] { m_target.deviceWorkStarts(); });
}

void OperatorAdapter::deviceWorkEnds()
{
    queue([this] { m_target.deviceWorkEnds(); });
}

WaitEnd OperatorAdapter::modalWait()
{
    // Exit is the fallback because it ends a loop such as the one in
    // ProgramListScreen::OpenProgramList; another code would make it wait again.
    return ask([this] { return m_target.modalWait(); }, WaitEnd::Exit);
}

} // namespace vv
