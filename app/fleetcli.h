// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fleet/fleet.h"

#include <QString>

namespace vv {

struct AppState;

// What the fleet commands are given: the devices file, how the devices are
// served, and whether the result is printed for scripts.
struct FleetOptions {
    QString devicesFile;
    bool csv = false;
    FleetRun run; // its day is today unless --on
};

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
