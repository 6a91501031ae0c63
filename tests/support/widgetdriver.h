// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Drives the window and its screens as the operator does, for the widget
// tests: operator steps (clicks, keys) played into the modal waits, a
// watchdog that ends a wait no step ends, and a finder for named controls.

#include "base/operatorwait.h"

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <deque>
#include <functional>
#include <initializer_list>
#include <utility>

namespace vv::test {

// The control `name` below `parent`; a missing one ends the test program,
// since every later step would act on nothing.
template <class T>
T *FindControl(const QObject *parent, const char *name)
{
    T *control = parent->findChild<T *>(QLatin1String(name));
    if (!control)
        qFatal("no control %s", name);
    return control;
}

// Operator actions that run inside modal waits. A step that ends no wait is
// cut short by the watchdog, which ends the wait with `endWait` (normally:
// set the wait code to Exit) and marks the run as stalled, so that the test
// fails instead of hanging.
class OperatorSteps {
public:
    using Step = std::function<void()>;

    explicit OperatorSteps(std::function<void()> endWait, std::chrono::milliseconds limit = std::chrono::seconds(10))
        : m_endWait(std::move(endWait))
    {
        m_watchdog.setSingleShot(true);
        m_watchdog.setInterval(limit);
        QObject::connect(&m_watchdog, &QTimer::timeout, [this] {
            m_stalled = true;
            m_endWait();
        });
    }

    // For a wait that runs on its own (the window's): each step is queued,
    // and queues the next one before it acts, so a step that opens a nested
    // wait has the following step run inside that wait.
    void play(std::initializer_list<Step> steps)
    {
        m_steps.assign(steps.begin(), steps.end());
        playNext();
    }

    // For a wait that takes one step as it starts (see Wait): the steps to
    // hand out, in order.
    void load(std::initializer_list<Step> steps) { m_steps.assign(steps.begin(), steps.end()); }

    // A modal wait like the window's, fed one step at its start: sets the
    // wait code to Pending, queues the next loaded step (`whenNoneLeft` once
    // they are used up) and processes events until a handler sets the code.
    WaitEnd wait(WaitEnd &code, const Step &whenNoneLeft)
    {
        Step step = whenNoneLeft;
        if (!m_steps.empty()) {
            step = std::move(m_steps.front());
            m_steps.pop_front();
        }
        code = WaitEnd::Pending;
        QTimer::singleShot(0, &m_watchdog, step);
        m_watchdog.start();
        while (code == WaitEnd::Pending)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        m_watchdog.stop();
        return code;
    }

    // Steps wait while this says no: the window's device commands run their
    // exchange beside an event loop of their own, which is no operator wait.
    std::function<bool()> ready = [] { return true; };

    // Whether the watchdog had to end a wait.
    bool stalled() const { return m_stalled; }
    // Whether every step was used.
    bool finished() const { return m_steps.empty(); }

    // What went wrong in the run, empty when nothing did (no wait was ended
    // by the watchdog and every step was used); then forgets the run.
    QString takeVerdict()
    {
        QString verdict;
        if (stalled())
            verdict = QStringLiteral("a wait was ended by the watchdog");
        else if (!finished())
            verdict = QStringLiteral("operator steps left over");
        reset();
        return verdict;
    }

    // Forgets the steps left and the watchdog's verdict.
    void reset()
    {
        m_watchdog.stop();
        m_steps.clear();
        m_stalled = false;
    }

private:
    void playNext()
    {
        QTimer::singleShot(0, &m_watchdog, [this] {
            if (m_steps.empty())
                return;
            if (!ready()) {
                QTimer::singleShot(1, &m_watchdog, [this] { playNext(); });
                return;
            }
            Step step = std::move(m_steps.front());
            m_steps.pop_front();
            playNext();
            m_watchdog.start();
            step();
        });
    }

    std::function<void()> m_endWait;
    std::deque<Step> m_steps;
    QTimer m_watchdog;
    bool m_stalled = false;
};

} // namespace vv::test
