// SPDX-License-Identifier: GPL-3.0-or-later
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
    const bool oneResult = options.verify && options.oneResult;
    result.uploaded = UploadPrograms(ctx, !oneResult);
    if (result.uploaded && options.verify)
        result.verify = VerifyPrograms(ctx, ctx.state.Programs);
    if (oneResult && result.verify) {
        if (result.verify->outcome == VerifyOutcome::Identical)
            ctx.prompts.showMessage(
                QCoreApplication::translate("CheckedUpload", "The programs were sent and verified."));
        else if (result.verify->outcome == VerifyOutcome::DownloadFailed)
            ctx.prompts.showMessage(QCoreApplication::translate(
                "CheckedUpload",
                "The device acknowledged the programs, but they could not be read back to verify them."));
    }
    return result;
}

} // namespace vv
