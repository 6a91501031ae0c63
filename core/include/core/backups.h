#pragma once

#include "programs/programtable.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vv {

// How many backups a folder keeps; the oldest beyond these are removed.
inline constexpr int kBackupsKept = 50;

// The folder "backups" beside the settings file.
QString DefaultBackupFolder();

// "backup-YYYYMMDD-HHMMSS.dat" of a local time.
QString BackupFileName(const QDateTime &localTime);

// Writes the table as a program file into folder (created when missing),
// named by the time; a second backup within the same second gets "-2",
// "-3" ... before the extension instead of replacing the first. Then
// removes the oldest backups beyond `keep`. The path written, or nullopt
// when the folder or the file could not be written (nothing is removed
// then). The program file's other state (title, unsaved marker) is not
// touched: a backup is not the operator's file.
std::optional<QString> SaveBackup(const ProgramTable &table, const QString &folder, const QDateTime &localTime,
                                  int keep = kBackupsKept);

// Removes the oldest files named like backups from folder until at most
// `keep` are left. Other files are never touched.
void PruneBackups(const QString &folder, int keep = kBackupsKept);

} // namespace vv
