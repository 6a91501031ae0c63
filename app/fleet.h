// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QString>

namespace vv {

struct AppState;
class ByteTrace;

// What the fleet commands are given: the devices file, the day whose
// program files are due, and how the work is done and shown.
struct FleetOptions {
    QString devicesFile;
    QDate day; // today unless --on
    bool csv = false;
    bool dryRun = false;  // sync: compare only
    QString backupFolder; // sync: DIR/DEVICE/ backups when not empty
    int jobs = 8;         // devices served at once
    ByteTrace *trace = nullptr;
};

// The most devices that may be served at once.
inline constexpr int kMaxFleetJobs = 64;

// `fleet status`: each device's programs against the file due on the day.
// Exit 1 when any device was unreachable, else 2 when a file could not be
// read, else 3 when any differs, else 0.
int RunFleetStatus(const AppState &state, const FleetOptions &options);

// `fleet sync`: the status, then for each device that differs a backup
// (with a backup folder), the upload and its verify. Exit 0 when every
// device ends agreeing, 1 when any was unreachable or failed, else 2 for a
// file error, else 3 for the differences a dry run found.
int RunFleetSync(const AppState &state, const FleetOptions &options);

// `fleet set-clock`: each device's clock to the PC's local time at the
// moment it is served. Exit 0 when every clock was set, else 1.
int RunFleetSetClock(const AppState &state, const FleetOptions &options);

} // namespace vv
