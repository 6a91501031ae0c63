#include "device/backup.h"

#include "base/systemclock.h"
#include "core/backups.h"
#include "device/devicecommands.h"

namespace vv {

BackupResult BackupDevicePrograms(DeviceContext &ctx, const QString &folder)
{
    ProgramTable device{};
    for (int slot = 0; slot < kSlotCount; ++slot)
        ResetSlot(device, slot);
    switch (DownloadProgramsInto(ctx, device)) {
    case DownloadResult::Failed:
        return {BackupOutcome::DownloadFailed, {}};
    case DownloadResult::DeviceEmpty:
        return {BackupOutcome::DeviceEmpty, {}};
    case DownloadResult::Loaded:
        break;
    }
    if (std::optional<QString> path = SaveBackup(device, folder, ctx.clock.now()))
        return {BackupOutcome::Saved, *path};
    return {BackupOutcome::NotWritten, {}};
}

} // namespace vv
