// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/backups.h"
#include "programs/programimport.h"
#include "programs/programtable.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class QIODevice;

namespace vv {

struct AppState;
class OperatorPrompts;

// The file filter of the import's open dialog.
QString ImportFileFilter();

// A table read from a CSV file by ImportProgramsCsv over `base`, or the
// problems that refused it (a file that cannot be read is one problem on
// line 0 of the column "file").
// Only a regular file is read (anything else is refused at once, without
// blocking), and at most 16 MB of it.
struct ImportedTable {
    ProgramTable table{};
    ImportProblems problems;
};
ImportedTable ImportProgramsFile(const QString &path, const ProgramTable &base);
// The same from bytes already read, and from a stream (standard input) read
// to its end or to one byte over the 16 MB cap, whichever comes first.
ImportedTable ImportProgramsBytes(const QByteArray &bytes, const ProgramTable &base);
ImportedTable ImportProgramsStream(QIODevice &device, const ProgramTable &base);

// A program file read whole into a table of its own, over empty slots;
// nullopt when it cannot be read to its end.
std::optional<ProgramTable> ReadProgramTable(const QString &path);

enum class ImportOutcome { Cancelled, Imported, Refused };

// File > import: asks for a CSV file and puts the programs it holds in place
// of the table (the slots it does not name empty), as one change that the
// operator saves or uploads afterwards. A refused file shows its first
// problems in a message and leaves the table as it was.
ImportOutcome ImportProgramTable(AppState &state, OperatorPrompts &ui);
ImportOutcome ImportProgramTableFrom(AppState &state, OperatorPrompts &ui, const QString &path);

// One backup of the backups folder, newest first.
struct BackupEntry {
    QString path;
    QDateTime time;                      // the local time in its name
    int programs = -1;                   // the slots with outputs; -1 when the file cannot be read
    std::optional<ProgramTable> table{}; // its programs, when it can be read
    std::optional<BackupAbout> about{};  // what it was taken before, when it says
};
std::vector<BackupEntry> ListBackups(const QString &folder);

// Puts a backup's programs in place of the table, as one change; false
// (after a message) when the backup cannot be read.
bool RestoreBackup(AppState &state, OperatorPrompts &ui, const QString &path);

} // namespace vv
