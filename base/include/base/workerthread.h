// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>

class QObject;
class QThread;

namespace vv {

// One piece of work on a QThread of its own (Qt's objects made there, such
// as a serial port's notifiers, then have the thread they need). Its join
// ends only once the work has ended, whatever else happens meanwhile, and
// rethrows on the joining thread what the work threw.
class WorkerThread {
public:
    explicit WorkerThread(std::function<void()> work, const QString &name = QString());
    // Joins a started worker that was not joined, dropping its failure.
    ~WorkerThread();
    WorkerThread(const WorkerThread &) = delete;
    WorkerThread &operator=(const WorkerThread &) = delete;

    void start();
    QThread *thread() const { return m_thread.get(); }
    bool ended() const { return m_ended.load(std::memory_order_acquire); }

    // Waits for the work's end with the calling thread's events going on,
    // so that the work may call that thread meanwhile and wait for the
    // answer, and returns once the calls the work queued to it have been
    // handled. Called on the thread that started the worker. An
    // application's exit() does not end the wait early: the work would be
    // left waiting for a thread that no longer answers.
    void joinWithEvents();
    // Waits for the work's end without handling events: for a calling
    // thread that the work never waits for.
    void join();

private:
    void waitForEnd();
    void rethrow();

    std::unique_ptr<QThread> m_thread;
    std::unique_ptr<QObject> m_home; // on the starting thread: receives the thread's end
    bool m_endSeen = false;          // ... and has received it
    std::atomic<bool> m_ended{false};
    std::exception_ptr m_failure;
    bool m_started = false;
};

} // namespace vv
