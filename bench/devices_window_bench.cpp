// SPDX-License-Identifier: GPL-3.0-or-later
// A sync of a paced fleet from the Devices window against `fleet sync` on
// the command line: N emulators (default 20) sending at the line's speed,
// every one never written (so every one is uploaded), each behind its own
// port of one ser2net on 127.0.0.1. For the command line the wall time of
// `vorevudoder fleet sync`; for the window the time from the Yes to Sync's
// question to the last row's result (and, apart, from the Sync button to
// the question: the dry run), with the longest time between two ticks of a
// 1 ms timer on the window's thread during it. Each figure is the median
// of the runs; every run has fresh emulators. The window's backups and
// journal are written as the command line's are.
//
//   vorevudoder-devices-window-bench [--runs N] [--devices N]
//
// With --pictures DIR it draws instead the README's pictures into DIR:
// devices-window.png, four devices after a Check in four states (one
// agrees, one differs, one unreachable, one whose file cannot be read),
// and device-year.png, the year of a device with a holiday.

#include "emulator/emulatorprocess.h"

#include "base/textwriter.h"
#include "core/appstate.h"
#include "programs/programfile.h"
#include "ui/deviceswindow.h"
#include "ui/deviceyeardialog.h"

#include "support/ser2net.h"
#include "support/slothelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Fleet {
    QTemporaryDir dir;
    std::vector<std::unique_ptr<vv::emu::EmulatorProcess>> emulators;
    vv::test::Ser2netFront front;
    QString devicesFile;
};

// N paced emulators behind ser2net and a devices file naming them; null
// after a message when something did not start.
std::unique_ptr<Fleet> StartFleet(int count)
{
    auto fleet = std::make_unique<Fleet>();
    std::vector<std::string> links;
    for (int n = 0; n < count; ++n) {
        links.push_back(fleet->dir.filePath(QStringLiteral("tty%1").arg(n)).toStdString());
        fleet->emulators.push_back(std::make_unique<vv::emu::EmulatorProcess>());
        const std::string state = fleet->dir.filePath(QStringLiteral("device%1.state").arg(n)).toStdString();
        if (!fleet->emulators.back()->start(VV_EMULATOR_PATH, {"--state", state, "--link", links.back(), "--pace"})) {
            std::fprintf(stderr, "the emulator did not start\n");
            return nullptr;
        }
    }
    if (const QString problem = fleet->front.start(links, fleet->dir.path()); !problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return nullptr;
    }
    // A working week of programs: every device, never written, differs.
    vv::ProgramTable table{};
    vv::test::ResetAll(table);
    for (int s = 0; s < 40; ++s)
        vv::test::StoreUsed(table, s, 6 + s % 14, (s * 7) % 60, 0, 1 + s % 8, 1 + s % 7);
    if (!vv::SaveTextFile(fleet->dir.filePath(QStringLiteral("week.dat")), vv::ComposeProgramFile(table)).ok())
        return nullptr;
    QByteArray devices;
    for (int n = 0; n < count; ++n) {
        const vv::test::Ser2netFront::Ports &ports = fleet->front.ports(size_t(n));
        devices += QStringLiteral("[d%1]\nport=%2\nprograms=week.dat\n\n")
                       .arg(n)
                       .arg(n % 2 ? ports.telnetUrl() : ports.rawUrl())
                       .toUtf8();
    }
    fleet->devicesFile = fleet->dir.filePath(QStringLiteral("vorevudoder.devices"));
    QFile file(fleet->devicesFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(devices) != devices.size())
        return nullptr;
    return fleet;
}

double CommandLineSync(int count)
{
    const std::unique_ptr<Fleet> fleet = StartFleet(count);
    if (!fleet)
        return -1;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), fleet->dir.filePath(QStringLiteral("data")));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(fleet->dir.path());
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral(VV_APP_PATH),
                  {QStringLiteral("fleet"), QStringLiteral("sync"), QStringLiteral("--devices"), fleet->devicesFile,
                   QStringLiteral("--backup"), fleet->dir.filePath(QStringLiteral("backups"))});
    process.waitForFinished(-1);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (process.exitCode() != 0)
        std::fprintf(stderr, "fleet sync ended with %d: %s\n", process.exitCode(),
                     process.readAllStandardError().constData());
    return seconds;
}

struct WindowFigures {
    double preview = -1;      // the Sync button to the question
    double sync = -1;         // Yes to the last row's result
    double longestGapMs = -1; // from Yes to the end
    double previewGapMs = -1; // during the dry run and the question's showing
};

WindowFigures WindowSync(int count)
{
    WindowFigures figures;
    const std::unique_ptr<Fleet> fleet = StartFleet(count);
    if (!fleet)
        return figures;
    vv::DevicesWindow window{vv::AppState()};
    window.setJournalPath(fleet->dir.filePath(QStringLiteral("journal.csv")));
    window.setBackupFolder(fleet->dir.filePath(QStringLiteral("backups")));
    QEventLoop loop;
    QObject::connect(&window, &vv::DevicesWindow::workEnded, &loop, &QEventLoop::quit);
    window.openDevicesFile(fleet->devicesFile);
    window.show();
    loop.exec();

    // The window's thread ticks every millisecond; the longest time
    // between two ticks is how long it was kept from its events.
    QElapsedTimer sinceTick;
    qint64 longestNs = 0;
    QTimer ticks;
    ticks.setInterval(1);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longestNs = std::max(longestNs, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });

    QElapsedTimer timer;
    // The question is answered Yes as soon as it is up.
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *box = window.findChild<QMessageBox *>(QStringLiteral("SyncQuestion"));
        if (!box || !box->isVisible())
            return;
        watch.stop();
        figures.preview = double(timer.nsecsElapsed()) / 1e9;
        figures.previewGapMs = double(longestNs) / 1e6;
        longestNs = 0;
        timer.restart();
        box->button(QMessageBox::Yes)->click();
    });
    watch.start();
    sinceTick.start();
    ticks.start();
    timer.start();
    window.findChild<QPushButton *>(QStringLiteral("SyncButton"))->click();
    loop.exec();
    figures.sync = double(timer.nsecsElapsed()) / 1e9;
    ticks.stop();
    figures.longestGapMs = double(longestNs) / 1e6;
    for (int row = 0; row < window.rowCount(); ++row) {
        if (window.cellText(row, vv::DevicesWindow::State) != QLatin1String("agree"))
            std::fprintf(stderr, "d%d: %s\n", row, qPrintable(window.cellText(row, vv::DevicesWindow::State)));
    }
    return figures;
}

// The README's pictures, drawn offscreen; false after a message.
bool DrawPictures(const QString &folder)
{
    const std::unique_ptr<Fleet> fleet = StartFleet(2);
    if (!fleet)
        return false;
    // An empty table is what a device never written holds: "library"
    // agrees with it, "gym" holds nothing of its week, nothing listens on
    // the yard's port, and the hall's file is missing.
    vv::ProgramTable empty{};
    vv::test::ResetAll(empty);
    if (!vv::SaveTextFile(fleet->dir.filePath(QStringLiteral("empty.dat")), vv::ComposeProgramFile(empty)).ok())
        return false;
    const QDate today = QDate::currentDate();
    const QByteArray devices =
        QStringLiteral("# the school's time switches\n"
                       "[gym]\nport=%1\nprograms=week.dat\nfrom-%3=holidays.dat\nfrom-%4=week.dat\n\n"
                       "[library]\nport=%2\nprograms=empty.dat\n\n"
                       "[yard]\nport=socket://127.0.0.1:%5\nprograms=week.dat\n\n"
                       "[hall]\nport=COM9\nprograms=hall.dat\n")
            .arg(fleet->front.ports(0).telnetUrl(), fleet->front.ports(1).rawUrl(),
                 today.addDays(20).toString(Qt::ISODate), today.addDays(34).toString(Qt::ISODate))
            .arg(vv::test::FreeTcpPort())
            .toUtf8();
    QFile file(fleet->devicesFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(devices) != devices.size())
        return false;
    file.close();

    vv::DevicesWindow window{vv::AppState()};
    window.setJournalPath(fleet->dir.filePath(QStringLiteral("journal.csv")));
    QEventLoop loop;
    QObject::connect(&window, &vv::DevicesWindow::workEnded, &loop, &QEventLoop::quit);
    window.openDevicesFile(fleet->devicesFile);
    window.resize(1180, 300);
    window.show();
    loop.exec();
    window.findChild<QPushButton *>(QStringLiteral("CheckButton"))->click();
    loop.exec();
    if (!window.grab().save(QDir(folder).filePath(QStringLiteral("devices-window.png")))) {
        std::fprintf(stderr, "cannot write the picture of the Devices window\n");
        return false;
    }
    vv::DeviceYearDialog year(fleet->devicesFile, QStringLiteral("gym"));
    year.show();
    QCoreApplication::processEvents();
    if (!year.grab().save(QDir(folder).filePath(QStringLiteral("device-year.png")))) {
        std::fprintf(stderr, "cannot write the picture of a device's year\n");
        return false;
    }
    return true;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int runs = 3;
    int count = 20;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--pictures" && i + 1 < argc) {
            return DrawPictures(QString::fromLocal8Bit(argv[i + 1])) ? 0 : 1;
        } else if (a == "--devices" && i + 1 < argc) {
            count = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: %s [--runs N] [--devices N] | --pictures DIR\n", argv[0]);
            return 2;
        }
    }
    if (vv::test::Ser2netProgram().isEmpty()) {
        std::fprintf(stderr, "ser2net is not installed (bash scripts/setup.sh)\n");
        return 2;
    }
    std::vector<double> cli, preview, sync, gap, previewGap;
    for (int run = 0; run < runs; ++run) {
        cli.push_back(CommandLineSync(count));
        const WindowFigures window = WindowSync(count);
        preview.push_back(window.preview);
        sync.push_back(window.sync);
        gap.push_back(window.longestGapMs);
        previewGap.push_back(window.previewGapMs);
    }
    const double c = Median(cli);
    const double w = Median(sync);
    std::printf("%d paced devices, median of %d run(s)\n", count, runs);
    std::printf("fleet sync (command line):            %.2f s\n", c);
    std::printf("window, Yes to the last row's result: %.2f s (%.1f %% of the command line)\n", w, 100.0 * w / c);
    std::printf("window, Sync to its question:         %.2f s (the dry run)\n", Median(preview));
    std::printf("window's longest event gap:           %.1f ms from Yes to the end, %.1f ms before\n", Median(gap),
                Median(previewGap));
    return 0;
}
