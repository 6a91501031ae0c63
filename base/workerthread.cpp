// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/workerthread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QThread>

namespace vv {

WorkerThread::WorkerThread(std::function<void()> work, const QString &name)
{
    m_thread.reset(QThread::create([this, work = std::move(work)] {
        try {
            work();
        } catch (...) {
            m_failure = std::current_exception();
        }
        m_ended.store(true, std::memory_order_release);
    }));
    if (!name.isEmpty())
        m_thread->setObjectName(name);
}

WorkerThread::~WorkerThread()
{
    if (m_started)
        waitForEnd();
}

void WorkerThread::waitForEnd()
{
    m_thread->wait();
    // QThread's wait orders the thread's writes before this point inside
    // Qt; the load that sees the end makes that order one the language
    // (and ThreadSanitizer) knows of, before the failure is read or the
    // object goes.
    (void)m_ended.load(std::memory_order_acquire);
}

void WorkerThread::start()
{
    // The thread's end is posted to the starting thread behind every call
    // the work queued there: a join with events returns once those have
    // been handled too.
    m_home = std::make_unique<QObject>();
    QObject::connect(
        m_thread.get(), &QThread::finished, m_home.get(), [this] { m_endSeen = true; }, Qt::QueuedConnection);
    m_started = true;
    m_thread->start();
}

void WorkerThread::joinWithEvents()
{
    while (m_started && !m_endSeen)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    join();
}

void WorkerThread::join()
{
    if (m_started)
        waitForEnd();
    rethrow();
}

void WorkerThread::rethrow()
{
    if (std::exception_ptr failure = std::exchange(m_failure, nullptr))
        std::rethrow_exception(failure);
}

} // namespace vv
