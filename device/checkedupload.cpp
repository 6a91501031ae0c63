#include "device/checkedupload.h"

#include "base/operatorprompts.h"
#include "core/appstate.h"
#include "device/devicecommands.h"
#include "lang/textids.h"

#include <QCoreApplication>

namespace vv {

CheckedUploadResult CheckedUpload(DeviceContext &ctx, const CheckedUploadOptions &options,
                                  const std::function<void(const QString &)> &backupWritten)
{
    CheckedUploadResult result;
    // A table the device cannot store is refused before anything is read
    // from or sent to the device, the backup included.
    if (!CheckProgramsFitDevice(ctx.state, ctx.prompts))
        return result;
    if (options.backup) {
        result.backup = BackupDevicePrograms(ctx, options.backupFolder, backupWritten);
        if (!BackupTaken(*result.backup)) {
            bool goOn = options.onBackupFailure == BackupFailurePolicy::UploadAnyway;
            if (options.onBackupFailure == BackupFailurePolicy::Ask)
                goOn = ctx.prompts.askYesNo(QCoreApplication::translate("CheckedUpload",
                                                                        "The device's programs could not be backed "
                                                                        "up. Upload anyway?"),
                                            ctx.state.Texts.text(txt::MenuDeviceUpload));
            if (!goOn) {
                result.stoppedForBackup = true;
                return result;
            }
        }
    }
    result.uploaded = UploadPrograms(ctx);
    if (result.uploaded && options.verify)
        result.verify = VerifyPrograms(ctx, ctx.state.Programs);
    return result;
}

} // namespace vv
