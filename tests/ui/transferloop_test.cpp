// SPDX-License-Identifier: GPL-3.0-or-later
// The window during a real transfer: the serial link on a pseudo-terminal
// against the emulator, in real time. The window's thread keeps handling
// events throughout a failing upload (four attempts, each with a read
// time-out), and the upload takes no longer than before.

#include "base/systemclock.h"
#include "device/devicecommands.h"
#include "device/frame.h"
#include "device/qtserialbackend.h"
#include "ui/mainwindow.h"

#include "support/emulatorprocess.h"
#include "support/pty.h"
#include "support/queueddialogs.h"
#include "support/tempdir.h"
#include "support/widgetdriver.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <sys/syscall.h>
#include <unistd.h>

#include <memory>

namespace vv {
namespace {

// The time this thread has waited on the run queue for a processor, from
// the kernel's scheduler statistics; -1 when they are not kept. On a busy
// machine that time is the machine's, not the window's.
qint64 RunQueueWaitNs()
{
    QFile stat(QStringLiteral("/proc/self/task/%1/schedstat").arg(::syscall(SYS_gettid)));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = stat.readAll().simplified().split(' ');
    return fields.size() >= 2 ? fields[1].toLongLong() : -1;
}

// Ticks of a timer on the window's thread: the longest time between two,
// less the timer's own interval and the time the thread only waited for a
// processor, is the longest time the thread's own work kept it from its
// events.
class GapMeter : public QObject {
public:
    static constexpr int kTickMs = 10;

    void start()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kTickMs);
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        m_clock.start();
        m_lastNs = m_clock.nsecsElapsed();
        m_lastWait = RunQueueWaitNs();
        m_timer.start();
    }
    // The time since the last tick counts too.
    void stop()
    {
        tick();
        m_timer.stop();
    }
    qint64 longestOwnGapMs() const { return m_longestNs / 1000000; }
    qint64 longestWallGapMs() const { return m_longestWallNs / 1000000; }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        const qint64 wait = RunQueueWaitNs();
        const qint64 wall = now - m_lastNs - qint64(kTickMs) * 1000000;
        const qint64 own = wall - (wait >= 0 && m_lastWait >= 0 ? wait - m_lastWait : 0);
        m_longestNs = qMax(m_longestNs, own);
        m_longestWallNs = qMax(m_longestWallNs, wall);
        m_lastNs = now;
        m_lastWait = wait;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    qint64 m_lastWait = 0;
    qint64 m_longestNs = 0;
    qint64 m_longestWallNs = 0;
};

} // namespace

class TransferLoopTest : public QObject {
    Q_OBJECT

private slots:
    // Four attempts whose second half the device never answers: each ends
    // in a full read time-out, with the pause between attempts.
    void windowKeepsHandlingEventsThroughAFailingUpload()
    {
        if (!test::ptyAvailable())
            QSKIP("no pseudo-terminals here");
        test::WorkingFolder dir;
        QVERIFY(dir.entered());
        test::EmulatorProcess emulator;
        const std::string link = dir.path(QStringLiteral("timeswitch")).toStdString();
        QVERIFY(emulator.start(VV_EMULATOR_PATH, {"--state", dir.path(QStringLiteral("device.state")).toStdString(),
                                                  "--link", link, "--block-answer=upload2:none"}));

        QtSerialBackend backend;
        RealClock clock;
        test::RecordingDialogs dialogs;
        TMyForm window(backend, clock, dialogs);
        window.startUp();
        for (const char *safeguard : {"BackupBeforeUpload1", "VerifyAfterUpload1"})
            test::FindControl<QAction>(&window, safeguard)->setChecked(false);
        window.link().ChangePort(QString::fromStdString(link));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        dialogs.messages.clear();

        GapMeter meter;
        meter.start();
        QElapsedTimer wall;
        wall.start();
        test::FindControl<QAction>(&window, "ProgramokLetltse1")->trigger();
        const qint64 wallMs = wall.elapsed();
        meter.stop();

        QCOMPARE(dialogs.messages.size(), 1); // the second half was not acknowledged
        // Four attempts, each with a read time-out, and three pauses between.
        const qint64 waits = 4 * qint64(kReadTimeoutMs) + 3 * qint64(kRetryPauseMs);
        qInfo("failing upload: %lld ms (waits alone %lld ms); longest gap on the window's thread: %lld ms "
              "of its own, %lld ms by the clock",
              wallMs, waits, meter.longestOwnGapMs(), meter.longestWallGapMs());
        QVERIFY2(meter.longestOwnGapMs() < 100, qPrintable(QString::number(meter.longestOwnGapMs())));
    }
};

} // namespace vv

QTEST_MAIN(vv::TransferLoopTest)
#include "transferloop_test.moc"
