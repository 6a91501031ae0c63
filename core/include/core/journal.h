// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <string>
#include <vector>

namespace vv {

// The journal's file name; it lives in the data folder (PathInPlace).
inline const QString kJournalFileName = QStringLiteral("journal.csv");

// One action on a device, as the journal keeps it.
struct JournalEntry {
    QDateTime time;     // when the action ended, with the PC's offset from UTC at that moment
    QString device;     // the device's name in the devices file; empty for a command on a port alone
    QString port;       // the port the action used
    QString command;    // "upload", "download", "verify", "set-clock", "fleet sync", ...
    QString result;     // "agree", "differ", "uploaded", "done", "unreachable", "failed", "cancelled", ...
    int differing = -1; // programs that differed; -1 when nothing was compared
    QString backup;     // the backup written, if any
};

// The journal of this user: journal.csv in the data folder, or in the
// working folder when one is there.
QString DefaultJournalPath();

// Appends one entry as one CSV line (time, device, port, command, result,
// differing, backup). The line is written with a single write on a file
// opened for appending, so lines of several processes appending at the
// same moment never mix; control characters in the fields become spaces so
// that an entry is always one line; a relative backup path is written as
// its absolute path. The folder is made when missing.
// Whether the line was written; errno in *error when not.
bool AppendJournal(const QString &path, const JournalEntry &entry, int *error = nullptr);

// Which entries ReadJournal keeps.
struct JournalFilter {
    QString device; // the device's name (in any letter case); empty: all
    QDate since;    // entries of this local day and later; invalid: all
};

struct JournalRead {
    std::vector<JournalEntry> entries; // in the file's order
    int unreadable = 0;                // lines that were no entry (torn or edited by hand), skipped
    bool missing = false;              // there is no journal yet
    bool failed = false;               // the file is there but could not be read
};

JournalRead ReadJournal(const QString &path, const JournalFilter &filter = {});

// The entries as CSV for scripts, with a header line; lines end in '\n'.
std::string JournalCsv(const std::vector<JournalEntry> &entries);

// The entries as aligned text for a reader, one line each, times in local time.
QString JournalText(const std::vector<JournalEntry> &entries);

// Whether the entry is a clock setting that succeeded.
bool IsClockSetting(const JournalEntry &entry);

// The latest successful clock setting of a device (by its name) or of a
// port (by its name), whichever names it; an invalid time when none.
// An empty device or port matches nothing.
QDateTime LastClockSetting(const std::vector<JournalEntry> &entries, const QString &device, const QString &port);

} // namespace vv
