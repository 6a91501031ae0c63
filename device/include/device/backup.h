// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/filesave.h"
#include "core/backups.h"

#include <QString>

#include <functional>

namespace vv {

struct DeviceContext;

enum class BackupOutcome {
    Saved,          // the device's programs are in a backup file
    DeviceEmpty,    // the device holds no programs: nothing to keep
    DownloadFailed, // the device's programs could not be read; its message was shown
    NotWritten,     // read, but the backup file could not be written
};

struct BackupResult {
    BackupOutcome outcome = BackupOutcome::DownloadFailed;
    QString path;     // the file written, for Saved
    SaveResult saved; // the save, and for NotWritten why it failed
};

// Reads the device's programs into a copy (the download's bytes, messages
// and info panel states; the application's table is not touched) and saves
// them as a program file in folder, named by the local time of the clock
// (SaveBackupFile: the newest 50 are kept). Backups dated later than the
// clock are reported to the operator once.
// written, when given, is told of the backup the moment it stands whole;
// about is recorded in it (what it was taken before).
BackupResult BackupDevicePrograms(DeviceContext &ctx, const QString &folder,
                                  const std::function<void(const QString &)> &written = {},
                                  const BackupAbout &about = {});

// Whether an upload may go on after this backup: the device's programs are
// kept, or there were none.
inline bool BackupTaken(const BackupResult &result)
{
    return result.outcome == BackupOutcome::Saved || result.outcome == BackupOutcome::DeviceEmpty;
}

} // namespace vv
