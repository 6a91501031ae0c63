// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fleet/fleet.h"

#include <QString>

namespace vv {

// The words of a device's state and of a sync's action, as the fleet's CSV
// and the journal write them: "agree", "differ", "unreachable", "error",
// "interrupted"; "none", "uploaded", "would-upload", "failed", "skipped",
// "partial".
QString FleetStateWord(FleetDeviceState state);
QString FleetActionWord(FleetSyncAction action);
// "set", "unreachable", "failed", "interrupted".
QString FleetClockWord(FleetClockState state);

// The result of a sync as the journal keeps it: the action, or the state
// when the device was not served; a device that needed nothing agrees.
QString FleetSyncResultWord(const FleetDeviceWork &work);

// The programs that differed, for Agree and Differ; -1 otherwise.
int FleetCountedDiffering(const FleetDeviceWork &work);

// Appends each device's result of one fleet command ("fleet status",
// "fleet sync", "fleet set-clock") to a journal. A journal that cannot be
// written is told once (through failed, with the path and errno), and does
// not change the result.
class FleetJournal {
public:
    FleetJournal(const QString &path, const QString &command);

    // Whether the line was written (an empty path writes nothing and is true).
    bool add(const FleetDevice &device, const QString &result, int differing = -1, const QString &backup = {});

    // Called once, on the first line that could not be written.
    std::function<void(const QString &path, int error)> failed;

private:
    QString m_path;
    QString m_command;
    bool m_failed = false;
};

} // namespace vv
