// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/checkedupload.h"

#include "base/operatorprompts.h"
#include "base/transferdisplay.h"
#include "core/appstate.h"
#include "device/devicecommands.h"
#include "lang/textids.h"

#include <QCoreApplication>
#include <QDir>
#include <QScopeGuard>

namespace vv {

// Uploads the programs with optional safeguards around it: a backup of the device before and a
// read-back after. The steps run in that order, and each can end the work: an unfit table stops
// everything, a backup not taken may stop the upload, and only a complete upload is read back. The
// result records how far it came, so the caller can tell a refusal, a stop and a half-done upload
// apart.
CheckedUploadResult CheckedUpload(DeviceContext &ctx, const CheckedUploadOptions &options,
                                  const std::function<void(const QString &)> &backupWritten)
{
    CheckedUploadResult result;
    // A table the device cannot store is refused before anything is read
    // from or sent to the device, the backup included.
    if (!CheckProgramsFitDevice(ctx.state, ctx.prompts))
        return result;
    // One progress over the whole command: "1/3 backup", "2/3 upload",
    // "3/3 read-back", as many as the safeguards make.
    const int phases = 1 + int(options.backup) + int(options.verify);
    // With both safeguards there are three phases, with one of them two; a bare upload is a single
    // phase and shows no count.
    int phase = 0;
    const auto nextPhase = [&](const QString &name) {
        if (phases > 1)
            ctx.display.commandPhase(++phase, phases, name);
    };
    // Runs on every way out from here, the early return after a missing backup included, so no
    // phase stays on the display.
    const auto phasesEnd = qScopeGuard([&] {
        if (phases > 1)
            ctx.display.commandPhase(0, 0, {});
    });
    if (options.backup) {
        nextPhase(QCoreApplication::translate("CheckedUpload", "backup"));
        result.backup = BackupDevicePrograms(ctx, options.backupFolder, backupWritten, options.backupAbout);
        if (!BackupTaken(*result.backup)) {
            // UploadAnyway goes on without a question, Ask leaves it to the operator, and any
            // other policy stops here with nothing sent.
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
    // A joint message needs a read-back to report on, so without verify the option has no effect.
    const bool oneResult = options.verify && options.oneResult;
    nextPhase(QCoreApplication::translate("CheckedUpload", "upload"));
    const UploadEnd end = UploadProgramsEnd(ctx, !oneResult);
    // At most one of these three flags is set. When all stay false, the upload ended in some other
    // way.
    result.uploaded = end == UploadEnd::Sent;
    result.mixed = end == UploadEnd::FirstHalfOnly;
    result.mayBeMixed = end == UploadEnd::FirstHalfUnconfirmed;
    // Reading back makes sense only after a complete send, so result.verify stays empty otherwise.
    if (result.uploaded && options.verify) {
        nextPhase(QCoreApplication::translate("CheckedUpload", "read-back"));
        result.verify = VerifyPrograms(ctx, ctx.state.Programs);
    }
    // Only these two outcomes get a message here; for any other, the caller finds the details in
    // result.verify.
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

// Builds the text for an upload that ended between its two halves. With confirmed set it states
// that the banks differ, otherwise only that they may. An empty backupPath means that no backup
// was taken, and the text then says so instead of naming a file.
QString MixedDeviceText(const QString &backupPath, bool confirmed)
{
    QString text = confirmed
                       ? QCoreApplication::translate("CheckedUpload",
                                                     "The upload ended after the device had taken the first half: "
                                                     "bank 1 now holds the new programs and bank 2 the old ones.")
                       : QCoreApplication::translate(
                             "CheckedUpload",
                             "The upload ended after the first half had gone out whole, but the device never "
                             "confirmed it: bank 1 may now hold the new programs and bank 2 the old ones.");
    text += QLatin1Char(' ');
    if (backupPath.isEmpty())
        text += QCoreApplication::translate("CheckedUpload", "No backup was taken before the upload.");
    else
        text += QCoreApplication::translate("CheckedUpload", "The device's programs were backed up before the "
                                                             "upload to %1.")
                    .arg(QDir::toNativeSeparators(backupPath));
    return text;
}

} // namespace vv
