// SPDX-License-Identifier: GPL-3.0-or-later
// The worker thread's join: it ends only when the work has ended, lets the
// work call the joining thread meanwhile, and carries a failure back.

#include "base/workerthread.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace vv {
namespace {

int g_argc = 1;
char g_name[] = "workerthread_test";
char *g_argv[] = {g_name, nullptr};

TEST(WorkerThread, JoinWithEventsOutlastsAnApplicationExitWhileTheWorkCallsBack)
{
    QCoreApplication app(g_argc, g_argv);
    std::atomic<bool> exitCalled{false};
    bool calledBack = false;
    bool onHomeThread = false;
    WorkerThread worker(
        [&] {
            while (!exitCalled.load())
                QThread::yieldCurrentThread();
            // A question to the joining thread after the application was
            // told to exit: a join that took the exit for the work's end
            // would wait for this thread while it waits for the answer.
            QMetaObject::invokeMethod(
                &app,
                [&] {
                    calledBack = true;
                    onHomeThread = QThread::currentThread() == app.thread();
                },
                Qt::BlockingQueuedConnection);
        },
        QStringLiteral("worker"));
    QTimer::singleShot(0, &app, [&] {
        QCoreApplication::exit(0);
        exitCalled = true;
    });
    worker.start();
    worker.joinWithEvents();
    EXPECT_TRUE(worker.ended());
    EXPECT_TRUE(calledBack);
    EXPECT_TRUE(onHomeThread);
    EXPECT_EQ(worker.thread()->objectName(), QStringLiteral("worker"));
}

TEST(WorkerThread, CarriesTheWorksFailureBackToTheJoin)
{
    for (const bool withEvents : {false, true}) {
        SCOPED_TRACE(withEvents ? "with events" : "plain");
        QCoreApplication app(g_argc, g_argv);
        bool ranOnWorker = false;
        WorkerThread worker([&] {
            ranOnWorker = QThread::currentThread() != app.thread();
            throw std::runtime_error("the port went away");
        });
        worker.start();
        try {
            if (withEvents)
                worker.joinWithEvents();
            else
                worker.join();
            ADD_FAILURE() << "no failure carried back";
        } catch (const std::runtime_error &error) {
            EXPECT_STREQ(error.what(), "the port went away");
        }
        EXPECT_TRUE(ranOnWorker);
        // Carried back once: a second join has nothing to throw.
        EXPECT_NO_THROW(worker.join());
    }
}

} // namespace
} // namespace vv
