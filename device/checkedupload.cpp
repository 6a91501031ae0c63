#include "device/checkedupload.h"

#include "base/operatorui.h"
#include "core/appstate.h"
#include "device/devicecommands.h"
#include "lang/addedtexts.h"
#include "lang/textids.h"

namespace vv {

CheckedUploadResult CheckedUpload(DeviceContext &ctx, const CheckedUploadOptions &options,
                                  const std::function<void(const QString &)> &backupWritten)
{
    CheckedUploadResult result;
    // A table the device cannot store is refused before anything is read
    // from or sent to the device, the backup included.
    if (!CheckProgramsFitDevice(ctx.state, ctx.ui))
        return result;
    if (options.backup) {
        result.backup = BackupDevicePrograms(ctx, options.backupFolder, backupWritten);
        if (!BackupTaken(*result.backup)) {
            bool goOn = options.onBackupFailure == BackupFailurePolicy::UploadAnyway;
            if (options.onBackupFailure == BackupFailurePolicy::Ask)
                goOn = ctx.ui.askYesNo(AddedText(ctx.state.Texts, txt::BackupFailedQuestion),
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
