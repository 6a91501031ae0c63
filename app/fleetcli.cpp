// SPDX-License-Identifier: GPL-3.0-or-later
#include "fleetcli.h"

#include "clicommon.h"
#include "consoleui.h"
#include "interruption.h"

#include "base/codepage.h"
#include "base/csvwriter.h"
#include "base/systemerror.h"
#include "core/appstate.h"
#include "core/clockchange.h"
#include "core/devicesfile.h"
#include "core/journal.h"
#include "device/networkports.h"
#include "device/portidentity.h"
#include "device/portmap.h"
#include "fleet/fleet.h"
#include "fleet/fleetjournal.h"
#include "programs/listrow.h"
#include "programs/schedulereport.h"

#include <QCoreApplication>
#include <QDate>
#include <QStringList>
#include <QTimeZone>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>

namespace vv {
namespace {

// What the fleet commands are given: the devices file, how the devices are
// served, and whether the result is printed for scripts.
struct FleetOptions {
    QString devicesFile;
    bool csv = false;
    FleetRun run;         // its day is today unless --on
    QString journal;      // each device's result is appended to it; empty: to none
    bool ifStale = false; // set-clock: only the clocks a change of daylight saving time left off
};

// The texts of this file, under one translation context.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(vv::Fleet)
};

// A line of the result on standard output, as soon as the device is
// done; CSV lines end in CR LF.
void PrintLine(const QString &text)
{
    printOut(text + QLatin1Char('\n'));
    std::fflush(stdout);
}

void PrintCsvLine(const QStringList &fields)
{
    CsvWriter line;
    for (const QString &field : fields)
        line.field(field);
    printCsv(line.endLine().text());
    std::fflush(stdout);
}

std::optional<DevicesFile> LoadDevices(const FleetOptions &options)
{
    DevicesFileError error;
    std::optional<DevicesFile> file = ReadDevicesFile(options.devicesFile, &error);
    if (!file) {
        printError(error.line > 0
                       ? QStringLiteral("%1:%2: %3").arg(options.devicesFile).arg(error.line).arg(error.message)
                       : QStringLiteral("%1: %2").arg(options.devicesFile, error.message));
        return file;
    }
    // Two devices on one port would have the second one's programs
    // uploaded over the first's, whichever way the port is written.
    QStringList ports;
    for (const FleetDevice &device : file->devices)
        ports << device.port;
    if (const std::optional<SharedPort> shared =
            FindSharedPort(ports, PortsFilePath(), QDeadlineTimer(kNetworkOpenTimeoutMs))) {
        const FleetDevice &first = file->devices[size_t(shared->first)];
        const FleetDevice &second = file->devices[size_t(shared->second)];
        printError(QStringLiteral("%1:%2: ").arg(options.devicesFile).arg(second.portLine)
                   + Texts::tr("the device %1 is on the port of %2 (line %3): %4 and %5 lead to one port, and a port "
                               "serves one device")
                         .arg(second.name, first.name)
                         .arg(first.portLine)
                         .arg(second.port, first.port));
        return std::nullopt;
    }
    return file;
}

QString StatusSentence(const FleetDeviceWork &w)
{
    const QString &name = w.device->name;
    switch (w.state) {
    case FleetDeviceState::Agree:
        return Texts::tr("%1: the programs agree with %2").arg(name, w.file);
    case FleetDeviceState::Differ:
        return Texts::tr("%1: %n program(s) differ from %2", nullptr, w.differing).arg(name, w.file);
    case FleetDeviceState::Unreachable:
        return Texts::tr("%1: unreachable on %2").arg(name, w.device->port);
    case FleetDeviceState::Error:
        return Texts::tr("%1: %2 cannot be read").arg(name, w.file);
    case FleetDeviceState::Interrupted:
        return Texts::tr("%1: interrupted").arg(name);
    }
    return {};
}

void PrintNotes(const FleetDevice &device, const QStringList &notes)
{
    for (const QString &note : notes)
        printError(device.name + QStringLiteral(": ") + note);
}

// The rows the device's sun rules computed, as the program list shows them,
// so that a dry run shows what would be sent.
QStringList SunRowLines(const AppState &state, const FleetDeviceWork &w)
{
    QStringList lines;
    for (int slot : w.sunRows) {
        lines << Texts::tr("sun row %1: %2")
                     .arg(QString::fromStdString(BankRowName(slot)),
                          FromCp1250(ListRow(w.programs[size_t(slot)], slot, state.Display, state.Texts)).trimmed());
    }
    return lines;
}

// The journal of the options for one fleet command; a journal that cannot
// be written is said once, and does not change the result.
FleetJournal OptionsJournal(const FleetOptions &options, const char *command)
{
    FleetJournal journal(options.journal, QString::fromLatin1(command));
    journal.failed = [](const QString &path, int error) {
        printError(Texts::tr("cannot write the journal %1: %2").arg(path, SystemErrorText(error)));
    };
    return journal;
}

// The run of the options, with every port followed by the stop signal's
// guard, and the work ended by its stop signal.
FleetRun GuardedRun(const FleetOptions &options)
{
    FleetRun run = options.run;
    run.watchPort = &InterruptGuard::watch;
    run.stopRequested = &InterruptGuard::stopSignal;
    return run;
}

// Once every device is reported: each device whose upload was cut off, with
// the backup of what the device held before.
void NameMixes(const std::vector<FleetDeviceWork> &work)
{
    for (const FleetDeviceWork &w : work) {
        if (w.action != FleetSyncAction::Partial)
            continue;
        const QString before = !w.backup.isEmpty() ? Texts::tr("its programs before the upload are in %1").arg(w.backup)
                               : w.heldNothing   ? Texts::tr("it held no programs before the upload")
                                                 : Texts::tr("no backup was taken (--backup DIR takes one)");
        printError(w.device->name + QStringLiteral(": ")
                   + Texts::tr("the upload was cut off: the device may hold a mix of new and old programs; %1")
                         .arg(before));
    }
}

// After a stop signal, once every device is reported: the devices whose
// upload was cut off, then the signal itself. The exit code, 128 plus the
// signal.
int ReportStop(int signal, const std::vector<FleetDeviceWork> &work)
{
    NameMixes(work);
    printError(InterruptGuard::stopText(signal)
               + Texts::tr("; every open port was put back as it was found, and every device is reported above"));
    return 128 + signal;
}

// The options of the fleet commands; nullopt after a usage message.
std::optional<FleetOptions> fleetOptions(Invocation &in)
{
    // The three commands take different options; one not given to this
    // command counts as not set.
    const QStringList given = in.parser.optionNames();
    auto isSet = [&given](const char *name) { return given.contains(QLatin1String(name)); };
    FleetOptions options;
    options.devicesFile = isSet("devices") ? in.value(QStringLiteral("devices")) : kDevicesFileName;
    options.run.day = QDate::currentDate();
    if (isSet("on")) {
        options.run.day = QDate::fromString(in.value(QStringLiteral("on")), QStringLiteral("yyyy-MM-dd"));
        if (!options.run.day.isValid()) {
            usageError(CliText::tr("--on wants YYYY-MM-DD, not \"%1\"").arg(in.value(QStringLiteral("on"))));
            return std::nullopt;
        }
    }
    if (isSet("jobs")) {
        bool ok = false;
        options.run.jobs = in.value(QStringLiteral("jobs")).toInt(&ok);
        if (!ok || options.run.jobs < 1 || options.run.jobs > kMaxFleetJobs) {
            usageError(CliText::tr("--jobs takes 1 to %1").arg(kMaxFleetJobs));
            return std::nullopt;
        }
    }
    options.csv = isSet("csv");
    options.run.dryRun = isSet("dry-run");
    options.run.backupFolder = isSet("backup") ? in.value(QStringLiteral("backup")) : QString();
    if (isSet("backup") && options.run.backupFolder.isEmpty()) {
        usageError(CliText::tr("--backup needs a folder"));
        return std::nullopt;
    }
    options.run.trace = in.trace;
    options.journal = DefaultJournalPath();
    options.ifStale = isSet("if-stale");
    return options;
}

// What fleet status and fleet sync each put into the frame they share.
struct ComparedRun {
    const char *command;       // as the journal names it
    const char *lastCsvColumn; // the CSV's column after the state
    int (*serve)(const AppState &, const FleetRun &, std::vector<FleetDeviceWork> &,
                 const std::function<void(const FleetDeviceWork &)> &);
};

// The frame of fleet status and fleet sync: the devices file, each device's
// due programs, the CSV header, the journal and the stop signal's guard
// around the run. report() tells and journals each device as it is done;
// finish() gives the exit code once every device is told, unless a stop
// signal ended the run.
template <typename Report, typename Finish>
int serveComparedDevices(const AppState &state, const FleetOptions &options, const ComparedRun &run,
                         const Report &report, const Finish &finish)
{
    const std::optional<DevicesFile> file = LoadDevices(options);
    if (!file)
        return ExitUsage;
    std::vector<FleetDeviceWork> work = PrepareFleetWork(state, *file, options.run.day);
    if (options.csv)
        PrintCsvLine({QStringLiteral("device"), QStringLiteral("port"), QStringLiteral("file"), QStringLiteral("state"),
                      QLatin1String(run.lastCsvColumn)});
    FleetJournal journal = OptionsJournal(options, run.command);
    // A stop signal puts every open port back before the program ends.
    const InterruptGuard interrupts;
    const int signal =
        run.serve(state, GuardedRun(options), work, [&](const FleetDeviceWork &w) { report(w, journal); });
    if (signal)
        return ReportStop(signal, work);
    return finish(work);
}

// True when any device's work is as wanted.
template <typename Wanted>
bool anyDevice(const std::vector<FleetDeviceWork> &work, const Wanted &wanted)
{
    return std::any_of(work.begin(), work.end(), wanted);
}

// `fleet status`: each device's programs against the file due on the day.
// Exit 1 when any device was unreachable, else 2 when a file could not be
// read, else 3 when any differs, else 0.
int printFleetStatus(const AppState &state, const FleetOptions &options)
{
    const auto report = [&options](const FleetDeviceWork &w, FleetJournal &journal) {
        PrintNotes(*w.device, w.notes);
        journal.add(*w.device, FleetStateWord(w.state), FleetCountedDiffering(w));
        if (options.csv) {
            const bool counted = w.state == FleetDeviceState::Agree || w.state == FleetDeviceState::Differ;
            PrintCsvLine({w.device->name, w.device->port, w.file, FleetStateWord(w.state),
                          counted ? QString::number(w.differing) : QString()});
        } else {
            PrintLine(StatusSentence(w));
        }
    };
    const auto finish = [](const std::vector<FleetDeviceWork> &work) {
        const auto inState = [&work](FleetDeviceState wanted) {
            return anyDevice(work, [wanted](const FleetDeviceWork &w) { return w.state == wanted; });
        };
        return inState(FleetDeviceState::Unreachable) ? ExitDevice
               : inState(FleetDeviceState::Error)     ? ExitUsage
               : inState(FleetDeviceState::Differ)    ? ExitFound
                                                      : ExitOk;
    };
    return serveComparedDevices(state, options, {"fleet status", "differing", &ServeFleetStatus}, report, finish);
}

// `fleet sync`: the status, then for each device that differs a backup
// (with a backup folder), the upload and its verify. Exit 0 when every
// device ends agreeing, 1 when any was unreachable or failed, else 2 for a
// file error, else 3 for the differences a dry run found.
int printFleetSync(const AppState &state, const FleetOptions &options)
{
    const auto report = [&state, &options](const FleetDeviceWork &w, FleetJournal &journal) {
        PrintNotes(*w.device, options.run.dryRun ? w.notes + SunRowLines(state, w) : w.notes);
        journal.add(*w.device, FleetSyncResultWord(w), FleetCountedDiffering(w), w.backup);
        if (options.csv) {
            PrintCsvLine({w.device->name, w.device->port, w.file, FleetStateWord(w.state), FleetActionWord(w.action)});
            return;
        }
        QString line = StatusSentence(w);
        switch (w.action) {
        case FleetSyncAction::Uploaded:
            line += Texts::tr("; uploaded and verified");
            break;
        case FleetSyncAction::WouldUpload:
            line += Texts::tr("; would upload");
            break;
        case FleetSyncAction::Failed:
            line += Texts::tr("; not brought into agreement");
            break;
        case FleetSyncAction::Partial:
            line += Texts::tr("; its upload was cut off");
            break;
        case FleetSyncAction::None:
        case FleetSyncAction::Skipped:
            break;
        }
        PrintLine(line);
    };
    const auto finish = [](const std::vector<FleetDeviceWork> &work) {
        NameMixes(work);
        if (anyDevice(work, [](const FleetDeviceWork &w) {
                return w.state == FleetDeviceState::Unreachable || w.action == FleetSyncAction::Failed
                       || w.action == FleetSyncAction::Partial;
            }))
            return ExitDevice;
        if (anyDevice(work, [](const FleetDeviceWork &w) { return w.state == FleetDeviceState::Error; }))
            return ExitUsage;
        return anyDevice(work, [](const FleetDeviceWork &w) { return w.action == FleetSyncAction::WouldUpload; })
                   ? ExitFound
                   : ExitOk;
    };
    return serveComparedDevices(state, options, {"fleet sync", "action", &ServeFleetSync}, report, finish);
}

// `fleet set-clock`: each device's clock to the PC's local time at the
// moment it is served; with ifStale only those whose clock the journal
// shows set under another offset from UTC than now, or never set. Exit 0
// when every clock to be set was set, else 1 (2: the journal cannot be read).
int printFleetSetClock(const AppState &state, const FleetOptions &options)
{
    const std::optional<DevicesFile> file = LoadDevices(options);
    if (!file)
        return ExitUsage;
    // With ifStale, the devices whose clock is right are left out of the
    // run and reported in their place in the file's order.
    DevicesFile served = *file;
    std::vector<bool> current(file->devices.size(), false);
    if (options.ifStale) {
        const JournalRead read = ReadJournal(options.journal);
        if (read.failed) {
            printError(Texts::tr("cannot read the journal %1").arg(options.journal));
            return ExitUsage;
        }
        const QDateTime now = QDateTime::currentDateTime();
        const QTimeZone zone = QTimeZone::systemTimeZone();
        served.devices.clear();
        for (size_t i = 0; i < file->devices.size(); ++i) {
            const FleetDevice &device = file->devices[i];
            const QDateTime lastSet = LastClockSetting(read.entries, device.name, device.port);
            current[i] = lastSet.isValid() && !StaleClockChange(lastSet, now, zone);
            if (!current[i])
                served.devices.push_back(device);
        }
    }
    if (options.csv)
        PrintCsvLine({QStringLiteral("device"), QStringLiteral("port"), QStringLiteral("state")});
    size_t next = 0; // the next device of the file to report
    auto reportCurrent = [&](size_t i) {
        const FleetDevice &device = file->devices[i];
        if (options.csv)
            PrintCsvLine({device.name, device.port, QStringLiteral("current")});
        else
            PrintLine(Texts::tr("%1: clock set since the last change of daylight saving time; left as it is")
                          .arg(device.name));
    };
    bool allSet = true;
    FleetJournal journal = OptionsJournal(options, "fleet set-clock");
    // A stop signal puts every open port back before the program ends.
    const InterruptGuard interrupts;
    const int signal = ServeFleetSetClock(state, served, GuardedRun(options), [&](const FleetClockWork &w) {
        const FleetDevice &device = *w.device;
        for (; next < current.size() && current[next]; ++next)
            reportCurrent(next);
        ++next;
        PrintNotes(device, w.notes);
        allSet &= w.state == FleetClockState::Set;
        const QString word = FleetClockWord(w.state);
        journal.add(device, word);
        if (options.csv) {
            PrintCsvLine({device.name, device.port, word});
            return;
        }
        const QString line =
            w.state == FleetClockState::Set           ? Texts::tr("%1: clock set").arg(device.name)
            : w.state == FleetClockState::Unreachable ? Texts::tr("%1: unreachable on %2").arg(device.name, device.port)
            : w.state == FleetClockState::Interrupted ? Texts::tr("%1: interrupted").arg(device.name)
                                                      : Texts::tr("%1: the clock was not taken").arg(device.name);
        PrintLine(line);
    });
    for (; next < current.size(); ++next)
        reportCurrent(next);
    if (signal)
        return ReportStop(signal, {});
    return allSet ? ExitOk : ExitDevice;
}

} // namespace

int runFleetStatus(Invocation &in)
{
    const std::optional<FleetOptions> options = fleetOptions(in);
    return options ? printFleetStatus(in.state, *options) : ExitUsage;
}

int runFleetSync(Invocation &in)
{
    const std::optional<FleetOptions> options = fleetOptions(in);
    return options ? printFleetSync(in.state, *options) : ExitUsage;
}

int runFleetSetClock(Invocation &in)
{
    const std::optional<FleetOptions> options = fleetOptions(in);
    return options ? printFleetSetClock(in.state, *options) : ExitUsage;
}

int runFleetJournal(Invocation &in)
{
    const QString journal = DefaultJournalPath();
    JournalFilter filter;
    filter.device = in.value(QStringLiteral("device"));
    if (in.isSet(QStringLiteral("since"))) {
        filter.since = QDate::fromString(in.value(QStringLiteral("since")), QStringLiteral("yyyy-MM-dd"));
        if (!filter.since.isValid())
            return usageError(
                CliText::tr("--since wants YYYY-MM-DD, not \"%1\"").arg(in.value(QStringLiteral("since"))));
    }
    const JournalRead read = ReadJournal(journal, filter);
    if (read.failed) {
        printError(Texts::tr("cannot read the journal %1").arg(journal));
        return ExitUsage;
    }
    if (read.unreadable > 0)
        printError(Texts::tr("%n line(s) of the journal %1 are no entries and were skipped", nullptr, read.unreadable)
                       .arg(journal));
    if (in.isSet(QStringLiteral("csv")))
        printCsv(JournalCsv(read.entries));
    else
        printOut(JournalText(read.entries));
    std::fflush(stdout);
    return ExitOk;
}

} // namespace vv
