// SPDX-License-Identifier: GPL-3.0-or-later
// The window's operator interface as a device command's worker reaches it:
// every call on the window's thread, answers carried back, and a shut-down
// window that answers no more never leaves the worker waiting.

#include "base/workerthread.h"
#include "ui/operatoradapter.h"

#include "support/recordingui.h"

#include <QSemaphore>
#include <QTest>
#include <QThread>

namespace vv {
namespace {

// Records each call with whether it ran on the test's (the window's) thread.
class ThreadRecordingUi : public test::RecordingUi {
public:
    QStringList offThreadCalls;

    bool askYesNo(const QString &text, const QString &caption) override
    {
        note(QStringLiteral("question"));
        return RecordingUi::askYesNo(text, caption);
    }
    WaitEnd modalWait() override
    {
        note(QStringLiteral("wait"));
        return RecordingUi::modalWait();
    }
    std::optional<QString> editedInfoLine() override
    {
        note(QStringLiteral("edited"));
        return RecordingUi::editedInfoLine();
    }
    void setInfoLine(const QString &line) override
    {
        note(QStringLiteral("line"));
        RecordingUi::setInfoLine(line);
    }
    void deviceWorkStarts() override
    {
        note(QStringLiteral("starts"));
        events << QStringLiteral("starts");
    }

private:
    void note(const QString &call)
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            offThreadCalls << call;
    }
};

} // namespace

class OperatorAdapterTest : public QObject {
    Q_OBJECT

private slots:
    // Questions wait for their answer on the window's thread; display
    // changes queued meanwhile arrive in the order they were made.
    void callsFromTheWorkerRunOnTheWindowThread()
    {
        QObject window;
        ThreadRecordingUi ui;
        ui.yesNoAnswers = {true};
        ui.waitAnswers = {WaitEnd::Ok};
        ui.editedLine = QStringLiteral("17:45");
        OperatorAdapter adapter(window, ui);

        bool yes = false;
        WaitEnd wait = WaitEnd::Pending;
        std::optional<QString> edited;
        WorkerThread worker([&] {
            adapter.setInfoLine(QStringLiteral("one"));
            yes = adapter.askYesNo(QStringLiteral("Go?"), QStringLiteral("T"));
            adapter.setInfoLine(QStringLiteral("two"));
            wait = adapter.modalWait();
            edited = adapter.editedInfoLine();
        });
        worker.start();
        worker.joinWithEvents();

        QVERIFY(yes);
        QCOMPARE(wait, WaitEnd::Ok);
        QCOMPARE(edited, std::optional<QString>(QStringLiteral("17:45")));
        QCOMPARE(ui.offThreadCalls, QStringList());
        QCOMPARE(ui.events, QStringList({QStringLiteral("line:one"), QStringLiteral("question:Go?:T"),
                                         QStringLiteral("line:two"), QStringLiteral("wait")}));
    }

    // Once the window is shut down its thread may answer no more: a call
    // made afterwards, and one already waiting whose turn has not come,
    // get the cancel answer instead of waiting for ever, and the abandoned
    // question is never shown. A display change still arrives in order.
    void shutDownAnswersCancelInsteadOfWaiting_data()
    {
        QTest::addColumn<bool>("shutDownFirst");
        QTest::newRow("call after the shutdown") << true;
        QTest::newRow("call waiting at the shutdown") << false;
    }
    void shutDownAnswersCancelInsteadOfWaiting()
    {
        QFETCH(bool, shutDownFirst);
        QObject window;
        ThreadRecordingUi ui;
        ui.yesNoAnswers = {true};
        ui.waitAnswers = {WaitEnd::Ok};
        OperatorAdapter adapter(window, ui);
        if (shutDownFirst)
            adapter.shutDown();

        QSemaphore asking;
        bool yes = true;
        WaitEnd wait = WaitEnd::Pending;
        WorkerThread worker([&] {
            asking.release();
            yes = adapter.askYesNo(QStringLiteral("Go?"), QStringLiteral("T"));
            wait = adapter.modalWait();
            adapter.deviceWorkStarts();
        });
        worker.start();
        asking.acquire();
        adapter.shutDown();
        // This thread handles no events until the worker has ended: the
        // worker must not wait for it.
        worker.join();

        QVERIFY(!yes);
        QCOMPARE(wait, WaitEnd::Exit);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(ui.events, QStringList{QStringLiteral("starts")});
        QCOMPARE(ui.offThreadCalls, QStringList());
    }

    // On the window's thread itself a call goes straight through, also
    // after the shutdown (nothing waits there).
    void callOnTheWindowThreadGoesStraightThrough()
    {
        QObject window;
        ThreadRecordingUi ui;
        ui.yesNoAnswers = {true};
        OperatorAdapter adapter(window, ui);
        adapter.shutDown();
        QVERIFY(adapter.askYesNo(QStringLiteral("Go?"), QStringLiteral("T")));
        adapter.setInfoLine(QStringLiteral("now"));
        QCOMPARE(ui.events, QStringList({QStringLiteral("question:Go?:T"), QStringLiteral("line:now")}));
    }
};

} // namespace vv

QTEST_GUILESS_MAIN(vv::OperatorAdapterTest)
#include "operatoradapter_test.moc"
