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
    int jobs = 0;         // devices served at once; 0: every one, up to kMaxFleetJobs
    ByteTrace *trace = nullptr;
    // Asked while devices are served: a number other than 0 (a stop
    // signal's) ends the work under way at its next byte, read or pause,
    // and leaves the devices not yet begun alone.
    std::function<int()> stopRequested;
    // Told of each device's port before it is opened, on the thread that
    // serves it (a stop signal's guard follows the port through it).
    std::function<void(QtSerialBackend &)> watchPort;
};

// The most devices that may be served at once.
inline constexpr int kMaxFleetJobs = 64;

// Interrupted: a stop ended the device's work before its end (or before it
// began); Partial: that stop, or the device's line, cut off the device's
// upload after its first half had gone out, so it may hold a mix of new and
// old programs.
enum class FleetDeviceState { Agree, Differ, Unreachable, Error, Interrupted };
enum class FleetSyncAction { None, Uploaded, WouldUpload, Failed, Skipped, Partial };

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
    bool uploadBegun = false; // sync: the upload started
    QString backup;           // sync: the backup taken before the upload
    bool heldNothing = false; // sync: the device held no programs before
};

enum class FleetClockState { Set, Unreachable, Failed, Interrupted };

// One device's part of a clock setting.
struct FleetClockWork {
    const FleetDevice *device = nullptr;
    FleetClockState state = FleetClockState::Failed;
    QStringList notes;
};

// Runs work(i) for i in 0..count-1 on at most `jobs` threads at once (0:
// one for each, up to kMaxFleetJobs), and report(i) on the calling thread
// in the order of i, each as soon as it and all before it are done. Once
// stopRequested() gives other than 0, stop() is called to end the work
// under way, nothing more is begun, and after every thread has ended each
// i not yet reported is, in order: a stalled i holds back no finished one.
// A work that throws ends the reports and starts no more work; the
// failure is thrown here once every thread has ended.
// Returns what stopRequested() gave, 0 without a stop.
int ServeSideBySide(size_t count, int jobs, const std::function<void(size_t)> &work,
                    const std::function<void(size_t)> &report, const std::function<int()> &stopRequested = {},
                    const std::function<void()> &stop = {});

// The due program file of every device, read on this thread before any
// device is served (the reader's messages are kept with the device), with
// the rows of the device's sun rules computed for the week of the day.
std::vector<FleetDeviceWork> PrepareFleetWork(const AppState &base, const DevicesFile &file, const QDate &day);

// Each device's programs against its due file; report() gets each device's
// work on the calling thread in the file's order, every device's, also
// after a stop. Each Serve function returns the stop's number, 0 without.
int ServeFleetStatus(const AppState &state, const FleetRun &run, std::vector<FleetDeviceWork> &work,
                      const std::function<void(const FleetDeviceWork &)> &report);

// The status, then for each device that differs a backup (with a backup
// folder), the upload and its verify. The state reported is the one found
// before the upload; the action says what became of it.
int ServeFleetSync(const AppState &state, const FleetRun &run, std::vector<FleetDeviceWork> &work,
                    const std::function<void(const FleetDeviceWork &)> &report);

// Each device's clock to the PC's local time at the moment it is served.
int ServeFleetSetClock(const AppState &state, const DevicesFile &file, const FleetRun &run,
                        const std::function<void(const FleetClockWork &)> &report);

} // namespace vv
