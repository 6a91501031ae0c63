// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/devicesfile.h"
#include "programs/programtable.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <vector>

namespace vv {

struct AppState;
class ByteTrace;
class QtSerialBackend;

// How the devices of a fleet are served: the day whose program files are
// due, and how the work is done.
struct FleetRun {
    QDate day;
    bool dryRun = false;  // sync: compare only
    QString backupFolder; // sync: DIR/DEVICE/ backups when not empty
    int jobs = 8;         // devices served at once
    ByteTrace *trace = nullptr;
    // Told of each device's port before it is opened, on the thread that
    // serves it (a stop signal's guard follows the port through it).
    std::function<void(QtSerialBackend &)> watchPort;
};

// The most devices that may be served at once.
inline constexpr int kMaxFleetJobs = 64;

enum class FleetDeviceState { Agree, Differ, Unreachable, Error };
enum class FleetSyncAction { None, Uploaded, WouldUpload, Failed, Skipped };

// One device's part of a status or a sync.
struct FleetDeviceWork {
    const FleetDevice *device = nullptr;
    QString file; // the due program file as the devices file names it
    ProgramTable programs{}; // the due file, its sun rows computed
    bool fileRead = false;
    std::vector<int> sunRows; // the slots the device's sun rules wrote or emptied
    QStringList notes; // for standard error, in the order they arose
    FleetDeviceState state = FleetDeviceState::Error;
    int differing = 0; // for Agree and Differ: the programs that differ
    FleetSyncAction action = FleetSyncAction::Skipped;
};

enum class FleetClockState { Set, Unreachable, Failed };

// One device's part of a clock setting.
struct FleetClockWork {
    const FleetDevice *device = nullptr;
    FleetClockState state = FleetClockState::Failed;
    QStringList notes;
};

// Runs work(i) for i in 0..count-1 on at most `jobs` threads at once, and
// report(i) on the calling thread in the order of i, each as soon as it
// and all before it are done.
void ServeSideBySide(size_t count, int jobs, const std::function<void(size_t)> &work,
                     const std::function<void(size_t)> &report);

// The due program file of every device, read on this thread before any
// device is served (the reader's messages are kept with the device), with
// the rows of the device's sun rules computed for the week of the day.
std::vector<FleetDeviceWork> PrepareFleetWork(const AppState &base, const DevicesFile &file, const QDate &day);

// Each device's programs against its due file; report() gets each device's
// work on the calling thread in the file's order.
void ServeFleetStatus(const AppState &state, const FleetRun &run, std::vector<FleetDeviceWork> &work,
                      const std::function<void(const FleetDeviceWork &)> &report);

// The status, then for each device that differs a backup (with a backup
// folder), the upload and its verify. The state reported is the one found
// before the upload; the action says what became of it.
void ServeFleetSync(const AppState &state, const FleetRun &run, std::vector<FleetDeviceWork> &work,
                    const std::function<void(const FleetDeviceWork &)> &report);

// Each device's clock to the PC's local time at the moment it is served.
void ServeFleetSetClock(const AppState &state, const DevicesFile &file, const FleetRun &run,
                        const std::function<void(const FleetClockWork &)> &report);

} // namespace vv
