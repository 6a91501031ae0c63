// SPDX-License-Identifier: GPL-3.0-or-later
#include "fleetcli.h"

#include "interruption.h"

#include "base/csvwriter.h"
#include "core/appstate.h"
#include "core/devicesfile.h"
#include "programs/schedulereport.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace vv {
namespace {

enum ExitCode { ExitOk = 0, ExitDevice = 1, ExitFile = 2, ExitFound = 3 };

// The texts of this file, under one translation context.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(vv::Fleet)
};

void PrintError(const QString &text)
{
    const QByteArray bytes = (QStringLiteral("vorevudoder: ") + text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

// A line of the result on standard output; CSV lines end in CR LF.
void PrintOut(const QString &text, bool csv)
{
    const std::string bytes = csv ? WithCrLf(text.toStdString()) : text.toStdString();
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

QString CsvField(const QString &value)
{
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\n'))
        && !value.contains(QLatin1Char('\r')))
        return value;
    QString quoted = value;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString CsvLine(const QStringList &fields)
{
    QStringList quoted;
    for (const QString &field : fields)
        quoted << CsvField(field);
    return quoted.join(QLatin1Char(',')) + QLatin1Char('\n');
}

const char *StateWord(FleetDeviceState state)
{
    switch (state) {
    case FleetDeviceState::Agree:
        return "agree";
    case FleetDeviceState::Differ:
        return "differ";
    case FleetDeviceState::Unreachable:
        return "unreachable";
    case FleetDeviceState::Error:
        return "error";
    }
    return "";
}

const char *ActionWord(FleetSyncAction action)
{
    switch (action) {
    case FleetSyncAction::None:
        return "none";
    case FleetSyncAction::Uploaded:
        return "uploaded";
    case FleetSyncAction::WouldUpload:
        return "would-upload";
    case FleetSyncAction::Failed:
        return "failed";
    case FleetSyncAction::Skipped:
        return "skipped";
    }
    return "";
}

std::optional<DevicesFile> LoadDevices(const FleetOptions &options)
{
    DevicesFileError error;
    std::optional<DevicesFile> file = ReadDevicesFile(options.devicesFile, &error);
    if (!file) {
        PrintError(error.line > 0
                       ? QStringLiteral("%1:%2: %3").arg(options.devicesFile).arg(error.line).arg(error.message)
                       : QStringLiteral("%1: %2").arg(options.devicesFile, error.message));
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
    }
    return {};
}

void PrintNotes(const FleetDevice &device, const QStringList &notes)
{
    for (const QString &note : notes)
        PrintError(device.name + QStringLiteral(": ") + note);
}

// The run of the options, with every port followed by the stop signal's guard.
FleetRun GuardedRun(const FleetOptions &options)
{
    FleetRun run = options.run;
    run.watchPort = &InterruptGuard::watch;
    return run;
}

} // namespace

int RunFleetStatus(const AppState &state, const FleetOptions &options)
{
    const std::optional<DevicesFile> file = LoadDevices(options);
    if (!file)
        return ExitFile;
    std::vector<FleetDeviceWork> work = PrepareFleetWork(state, *file, options.run.day);
    if (options.csv)
        PrintOut(QStringLiteral("device,port,file,state,differing\n"), true);
    bool unreachable = false, fileError = false, differs = false;
    // A stop signal puts every open port back before the program ends.
    const InterruptGuard interrupts;
    ServeFleetStatus(state, GuardedRun(options), work, [&](const FleetDeviceWork &w) {
        PrintNotes(*w.device, w.notes);
        unreachable |= w.state == FleetDeviceState::Unreachable;
        fileError |= w.state == FleetDeviceState::Error;
        differs |= w.state == FleetDeviceState::Differ;
        if (options.csv) {
            const bool counted = w.state == FleetDeviceState::Agree || w.state == FleetDeviceState::Differ;
            PrintOut(CsvLine({w.device->name, w.device->port, w.file, QLatin1String(StateWord(w.state)),
                              counted ? QString::number(w.differing) : QString()}),
                     true);
        } else {
            PrintOut(StatusSentence(w) + QLatin1Char('\n'), false);
        }
    });
    return unreachable ? ExitDevice : fileError ? ExitFile : differs ? ExitFound : ExitOk;
}

int RunFleetSync(const AppState &state, const FleetOptions &options)
{
    const std::optional<DevicesFile> file = LoadDevices(options);
    if (!file)
        return ExitFile;
    std::vector<FleetDeviceWork> work = PrepareFleetWork(state, *file, options.run.day);
    if (options.csv)
        PrintOut(QStringLiteral("device,port,file,state,action\n"), true);
    bool failed = false, fileError = false, wouldUpload = false;
    // A stop signal puts every open port back before the program ends.
    const InterruptGuard interrupts;
    ServeFleetSync(state, GuardedRun(options), work, [&](const FleetDeviceWork &w) {
        PrintNotes(*w.device, w.notes);
        failed |= w.state == FleetDeviceState::Unreachable || w.action == FleetSyncAction::Failed;
        fileError |= w.state == FleetDeviceState::Error;
        wouldUpload |= w.action == FleetSyncAction::WouldUpload;
        if (options.csv) {
            PrintOut(CsvLine({w.device->name, w.device->port, w.file, QLatin1String(StateWord(w.state)),
                              QLatin1String(ActionWord(w.action))}),
                     true);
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
        case FleetSyncAction::None:
        case FleetSyncAction::Skipped:
            break;
        }
        PrintOut(line + QLatin1Char('\n'), false);
    });
    return failed ? ExitDevice : fileError ? ExitFile : wouldUpload ? ExitFound : ExitOk;
}

int RunFleetSetClock(const AppState &state, const FleetOptions &options)
{
    const std::optional<DevicesFile> file = LoadDevices(options);
    if (!file)
        return ExitFile;
    if (options.csv)
        PrintOut(QStringLiteral("device,port,state\n"), true);
    bool allSet = true;
    // A stop signal puts every open port back before the program ends.
    const InterruptGuard interrupts;
    ServeFleetSetClock(state, *file, GuardedRun(options), [&](const FleetClockWork &w) {
        const FleetDevice &device = *w.device;
        PrintNotes(device, w.notes);
        allSet &= w.state == FleetClockState::Set;
        const char *word = w.state == FleetClockState::Set           ? "set"
                           : w.state == FleetClockState::Unreachable ? "unreachable"
                                                                     : "failed";
        if (options.csv) {
            PrintOut(CsvLine({device.name, device.port, QLatin1String(word)}), true);
            return;
        }
        const QString line = w.state == FleetClockState::Set ? Texts::tr("%1: clock set").arg(device.name)
                             : w.state == FleetClockState::Unreachable
                                 ? Texts::tr("%1: unreachable on %2").arg(device.name, device.port)
                                 : Texts::tr("%1: the clock was not taken").arg(device.name);
        PrintOut(line + QLatin1Char('\n'), false);
    });
    return allSet ? ExitOk : ExitDevice;
}

} // namespace vv
