// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/backup.h"

#include "base/operatorui.h"
#include "base/systemclock.h"
#include "core/backups.h"
#include "device/devicecommands.h"

#include <QCoreApplication>
#include <QDir>

namespace vv {

// Downloads the device's programs into a local table and saves that as a backup file in the given
// folder. A failed download or an empty device ends the work before anything is saved. The outcome
// returned tells these cases apart from a file that could not be written.
BackupResult BackupDevicePrograms(DeviceContext &ctx, const QString &folder,
                                  const std::function<void(const QString &)> &written, const BackupAbout &about)
{
    ProgramTable device{};
    // Each slot gets its reset state first, so one that the download does not fill is not left
    // with the bare zeroes of the initialiser.
    for (int slot = 0; slot < kSlotCount; ++slot)
        ResetSlot(device, slot);
    switch (DownloadProgramsInto(ctx, device)) {
    case DownloadResult::Failed:
        return {BackupOutcome::DownloadFailed, {}, {}};
    case DownloadResult::DeviceEmpty:
        return {BackupOutcome::DeviceEmpty, {}, {}};
    case DownloadResult::Loaded:
        break;
    }
    // The clock is read once, so the time in the message below is the very one the save was given.
    const QDateTime now = ctx.clock.now();
    const BackupSave save = SaveBackupFile(device, folder, now, kBackupsKept, written, about);
    if (save.futureDated > 0) {
        // Said once per backup, for the whole set: the pruning leaves them
        // alone, and the operator may want to look at the clock.
        ctx.prompts.showMessage(
            QCoreApplication::translate("vv::Backup",
                                        "%n backup(s) in %1 are dated later than the PC clock (%2); "
                                        "they are kept, and not counted among the newest. Is the "
                                        "clock right?",
                                        nullptr, save.futureDated)
                .arg(QDir::toNativeSeparators(folder), now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    }
    // The path is filled in only for a saved file; on failure the save result carries the reason.
    if (save.saved.ok())
        return {BackupOutcome::Saved, save.saved.path, save.saved};
    return {BackupOutcome::NotWritten, {}, save.saved};
}

} // namespace vv
