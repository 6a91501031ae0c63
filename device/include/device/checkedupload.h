// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/backup.h"
#include "device/verify.h"

#include <QString>

#include <functional>
#include <optional>

namespace vv {

struct DeviceContext;

// What an upload does when the device's programs could not be backed up.
enum class BackupFailurePolicy {
    Ask,          // ask the operator whether to upload anyway (text 102)
    Stop,         // do not upload
    UploadAnyway, // upload all the same
};

struct CheckedUploadOptions {
    bool backup = false;  // keep the device's programs first
    QString backupFolder; // where the backup goes
    BackupFailurePolicy onBackupFailure = BackupFailurePolicy::Ask;
    bool verify = false; // read the programs back after a successful upload
    // With verify: the upload's acknowledgement is not told on its own; one
    // message follows the read-back instead, "sent and verified" only when
    // the device holds what was sent (a difference is the caller's to tell).
    bool oneResult = false;
    BackupAbout backupAbout{}; // what the backup records it was taken before
};

struct CheckedUploadResult {
    std::optional<BackupResult> backup; // when a backup was tried
    bool stoppedForBackup = false;      // no backup, and the upload did not run
    bool uploaded = false;              // UploadPrograms succeeded
    // The device took the first half and not the second: bank 1 holds the
    // new programs, bank 2 the old ones.
    bool mixed = false;
    // The first half went out whole but was never acknowledged: bank 1 may
    // hold the new programs beside the old bank 2.
    bool mayBeMixed = false;
    std::optional<VerifyResult> verify; // when the read-back ran
};

// The upload with its safeguards around it: the backup before the upload's
// own steps, then UploadPrograms unchanged (bytes, messages, order), then
// the read-back after it succeeded. With both safeguards off this is
// UploadPrograms alone. A difference found by the read-back is for the
// caller to report.
// backupWritten, when given, is told of the backup's file the moment it
// stands whole under its name.
CheckedUploadResult CheckedUpload(DeviceContext &ctx, const CheckedUploadOptions &options,
                                  const std::function<void(const QString &)> &backupWritten = {});

// What an upload that ended after the device took its first half left
// behind, in words for the operator: bank 1 new, bank 2 old, and the backup
// taken before the upload (its path) or that there was none. Unconfirmed:
// the first half went out whole but was never acknowledged, so bank 1 may
// be new.
QString MixedDeviceText(const QString &backupPath, bool confirmed = true);

} // namespace vv
