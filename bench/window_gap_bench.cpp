// SPDX-License-Identifier: GPL-3.0-or-later
// The longest time the window's thread is kept from its events during a
// failing upload: the real serial link on a pseudo-terminal against the
// emulator, whose second half is never answered, so that all four attempts
// run into their read time-outs. A timer on the window's thread ticks every
// 10 ms; the longest time between two ticks, less the interval and the time
// the thread only waited for a processor (the kernel's scheduler figures),
// is the thread's own gap. Both that and the gap by the clock are printed.
//
//   vorevudoder-window-gap-bench [--runs N] [--emulator PATH]

#include "benchoptions.h"
#include "emulator/emulatorprocess.h"

#include "base/systemclock.h"
#include "device/devicecommands.h"
#include "device/frame.h"
#include "device/qtserialbackend.h"
#include "ui/dialogs.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The benchmark answers every dialog at once: No, and no file.
class SilentDialogs final : public vv::Dialogs {
public:
    void message(QWidget *, const QString &, const QString &) override {}
    bool question(QWidget *, const QString &, const QString &) override { return false; }
    std::optional<QString> saveFile(QWidget *, const QString &) override { return std::nullopt; }
    std::optional<QString> openFile(QWidget *, const QString &) override { return std::nullopt; }
};

// The time this thread has waited on the run queue for a processor; -1
// when the kernel keeps no such figures.
qint64 RunQueueWaitNs()
{
    QFile stat(QStringLiteral("/proc/self/task/%1/schedstat").arg(::syscall(SYS_gettid)));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = stat.readAll().simplified().split(' ');
    return fields.size() >= 2 ? fields[1].toLongLong() : -1;
}

class GapMeter {
public:
    static constexpr int kTickMs = 10;

    void start()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kTickMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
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
    double longestOwnGapMs() const { return double(m_longestNs) / 1e6; }
    double longestWallGapMs() const { return double(m_longestWallNs) / 1e6; }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        const qint64 wait = RunQueueWaitNs();
        const qint64 wall = now - m_lastNs - qint64(kTickMs) * 1000000;
        const qint64 own = wall - (wait >= 0 && m_lastWait >= 0 ? wait - m_lastWait : 0);
        m_longestNs = std::max(m_longestNs, own);
        m_longestWallNs = std::max(m_longestWallNs, wall);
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

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::optional<vv::bench::EmulatorBenchOptions> options =
        vv::bench::ParseEmulatorBenchOptions(argc, argv, 3, VV_EMULATOR_PATH);
    if (!options)
        return 2;
    const int runs = options->runs;
    const std::string &emulatorPath = options->emulator;

    QTemporaryDir dir;
    if (!dir.isValid() || !QDir::setCurrent(dir.path())) {
        std::fprintf(stderr, "no scratch folder\n");
        return 1;
    }
    // The settings and preferences the window makes stay in the scratch folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    vv::emu::EmulatorProcess emulator;
    const std::string link = dir.filePath(QStringLiteral("timeswitch")).toStdString();
    if (!emulator.start(emulatorPath, {"--state", dir.filePath(QStringLiteral("device.state")).toStdString(),
                                       "--link", link, "--block-answer=upload2:none"})) {
        std::fprintf(stderr, "cannot start the emulator %s\n", emulatorPath.c_str());
        return 1;
    }

    vv::QtSerialBackend backend;
    vv::RealClock clock;
    SilentDialogs dialogs;
    vv::TMyForm window(backend, clock, dialogs);
    window.startUp();
    for (const char *safeguard : {"BackupBeforeUpload1", "VerifyAfterUpload1"})
        window.findChild<QAction *>(QLatin1String(safeguard))->setChecked(false);
    window.link().ChangePort(QString::fromStdString(link));
    window.show();
    auto *upload = window.findChild<QAction *>(QStringLiteral("ProgramokLetltse1"));

    std::vector<double> own, wall, total;
    for (int run = 0; run < runs; ++run) {
        QCoreApplication::processEvents();
        GapMeter meter;
        meter.start();
        QElapsedTimer elapsed;
        elapsed.start();
        upload->trigger();
        total.push_back(double(elapsed.elapsed()));
        meter.stop();
        own.push_back(meter.longestOwnGapMs());
        wall.push_back(meter.longestWallGapMs());
    }
    const double waits = 4.0 * vv::kReadTimeoutMs + 3.0 * vv::kRetryPauseMs;
    std::printf("Failing upload (4 attempts, %.0f ms of time-outs and pauses), median of %d runs:\n", waits, runs);
    std::printf("  upload took              %7.1f ms\n", vv::bench::Median(total));
    std::printf("  longest gap, own work    %7.1f ms (max %.1f)\n", vv::bench::Median(own), *std::max_element(own.begin(), own.end()));
    std::printf("  longest gap, by the clock %6.1f ms (max %.1f)\n", vv::bench::Median(wall),
                *std::max_element(wall.begin(), wall.end()));
    return 0;
}
