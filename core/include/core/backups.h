// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/filesave.h"
#include "programs/programtable.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace vv {

// How many backups a folder keeps; the oldest beyond these are removed.
inline constexpr int kBackupsKept = 50;

// What a backup was taken before: the command ("upload") and the program
// file whose programs it was to send (its name; empty for a table never
// saved). A backup records it on a line after its 100 programs, which a
// program file's reader never reads: every backup stays a program file, and
// one without that line (an older one) reads the same.
struct BackupAbout {
    QString command;
    QString programFile;

    bool operator==(const BackupAbout &) const = default;
};

// What a backup file says it was taken before; nullopt when it says nothing
// (an older backup) or cannot be read.
std::optional<BackupAbout> ReadBackupAbout(const QString &path);

// The folder "backups" of the working folder when it is there, else in
// the user's data folder (PathInPlace).
QString DefaultBackupFolder();

// "backup-YYYYMMDD-HHMMSS.dat" of a local time.
QString BackupFileName(const QDateTime &localTime);

// Writes the table as a program file into folder (created when missing),
// named by the time; a second backup within the same second gets "-2",
// "-3" ... before the extension instead of replacing the first (the first
// free name, taken exclusively: also against another process). Then
// removes the oldest backups beyond `keep`. The path written, or nullopt
// when the folder or the file could not be written (nothing is removed
// then). The program file's other state (title, unsaved marker) is not
// touched: a backup is not the operator's file.
std::optional<QString> SaveBackup(const ProgramTable &table, const QString &folder, const QDateTime &localTime,
                                  int keep = kBackupsKept);

// What SaveBackupFile did.
struct BackupSave {
    SaveResult saved;    // the file written (path), or why none was
    int futureDated = 0; // backups named after the local time given, left alone by the pruning
};

// SaveBackup, telling why a backup was not written, and how many backups of
// the folder are dated later than localTime (a clock set back): those are
// neither counted among the newest nor removed, and the backup just written
// is never removed.
// written, when given, is told of the backup the moment it stands whole
// under its name.
// about, when it names a command, is recorded in the file.
BackupSave SaveBackupFile(const ProgramTable &table, const QString &folder, const QDateTime &localTime,
                          int keep = kBackupsKept, const std::function<void(const QString &)> &written = {},
                          const BackupAbout &about = {});

// Removes the oldest files named like backups from folder until at most
// `keep` are left. Other files are never touched.
void PruneBackups(const QString &folder, int keep = kBackupsKept);

// The same, where the age of a backup is the time in its name only for
// names not later than localTime; later ones are left alone and counted
// (the result). justWritten, a file name, is never removed and counts as
// the newest.
int PruneBackups(const QString &folder, int keep, const QDateTime &localTime, const QString &justWritten);

} // namespace vv
