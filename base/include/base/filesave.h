// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

namespace vv {

// Why a save did not happen.
enum class SaveProblem {
    None,
    NotRegularFile,  // the target exists and is not a regular file (a FIFO, a device, a folder, a link to one);
                     // it was left exactly as it was
    OldFileTooLarge, // the folder forbids new files and the old file is too large to keep while it is
                     // rewritten in place; nothing was written
    FailedOldKept,   // the in-place write failed; the old content was put back
    FailedOldLost,   // the in-place write failed, and the old content could not be put back
    UndecodablePath, // the path holds characters that were not valid in file names (a folder name that
                     // is not valid UTF-8 was read into it), so it names no file that can be written
    System,          // a system call failed; `error` holds its errno
};

struct SaveResult {
    SaveProblem problem = SaveProblem::None;
    int error = 0; // errno of the failure, where there is one
    QString path;  // the file written or refused

    bool ok() const { return problem == SaveProblem::None; }
};

// The safe save that every file of the program goes through. The bytes are
// written unchanged.
//
// A target that exists and is not a regular file (or a link to one) is
// refused and never replaced, and so is one that the user may not write. A link is followed: the file it names is
// replaced, and the link stays. The content goes to a temporary file in the
// same folder, is flushed to disk, and only then renamed over the target,
// so a failure at any point keeps the previous file exactly as it was.
//
// A folder that forbids new files but holds a writable target (a shared
// folder) gets the file written in place: the old content is read first
// (at most kMaxInPlaceBytes of it, else nothing is written) and is put back
// when the write fails, so that the old file is unchanged then as well.
//
// Paths may be relative to the working folder, whose own name need not be
// valid UTF-8.
SaveResult SaveFileBytes(const QString &path, const QByteArray &bytes);

// Saves a file that belongs to the program alone (the recovery file) as a
// regular file of its own: written to a temporary file and renamed over the
// name, so that a symbolic or hard link found under the name is replaced
// and the file it led to is left as it was. Anything else under the name (a
// folder, a FIFO) is refused (NotRegularFile). No in-place fallback.
SaveResult SaveOwnFileBytes(const QString &path, const QByteArray &bytes);

// Creates a new file in folder with the bytes, never replacing anything:
// the name fileNameFor(1) is tried, and while that name is taken (by a file
// or anything else, also by another process at the same moment) the next
// one, fileNameFor(2), fileNameFor(3) ... The file appears whole under its
// name or not at all. SaveResult::path is the file written.
// created, when given, is told of the file the moment it stands whole
// under its name, before anything else is done.
SaveResult SaveNewFileBytes(const QString &folder, const std::function<QString(int)> &fileNameFor,
                            const QByteArray &bytes, const std::function<void(const QString &)> &created = {});

inline constexpr int64_t kMaxInPlaceBytes = 16 * 1024 * 1024;

// The reason a save failed, in the operator's words, naming the file.
QString SaveProblemText(const SaveResult &result);

// message followed by the reason on a line of its own, for the failures
// that the message alone would hide (a target that is not a regular file,
// an in-place write that failed, a path that cannot be written); message
// alone otherwise. With an empty message (no language loaded), the reason
// alone.
QString WithSaveProblem(const QString &message, const SaveResult &result);

// Removes the temporary file of every save in progress, on any thread,
// doing only what a signal handler may: for the path that ends the program
// on a stop signal, so that no "NAME.XXXXXX" is left beside the file whose
// save the signal cut short. The file being saved keeps its old content.
void RemoveTemporaryFiles();

// How reading a small file whole went.
enum class ReadOutcome { Read, Missing, NotRegularFile, TooLarge, Failed };

struct FileBytes {
    ReadOutcome outcome = ReadOutcome::Failed;
    QByteArray bytes; // the whole file, for Read
    int error = 0;    // errno, for Failed
};

// Reads a regular file whole, when it holds at most maxBytes. Refuses at
// once, without blocking, what is not a regular file (a FIFO, a device, a
// folder); follows links.
FileBytes ReadSmallFile(const QString &path, int64_t maxBytes);

// Why a read did not give the file, in the operator's words: "no such
// file", "not a regular file", "too large", or the system's reason
// ("Permission denied"). Empty for a file that was read.
QString ReadOutcomeText(const FileBytes &file);

// Why path cannot be opened as a file to read, as ReadOutcomeText says it;
// empty when it can (its content is not looked at).
QString FileOpenProblem(const QString &path);

// Whether the working folder's path comes back from the text Qt read it
// into. It does not when a folder name on it is not valid UTF-8: an
// absolute path built from it then names no existing file, and relative
// paths must be used instead.
bool WorkingFolderPathDecodes();

// name inside the working folder: its absolute path where that can be
// written, else the name as it is (relative).
QString PathInWorkingFolder(const QString &name);

// Where a file (or folder) of the program's own goes.
enum class Place {
    Config, // preferences and the ports file: ~/.config/vorevudoder
    Data,   // backups: ~/.local/share/vorevudoder
};

// name in the working folder when it exists there, so that a script or a
// set-up that keeps its files together still finds them; else name in the
// program's folder of the system's standard location of that kind
// (QStandardPaths, the same for the window and the command line); the
// writer makes that folder (MakeParentFolder). The working folder again
// when the standard location is unknown.
QString PathInPlace(const QString &name, Place place);

// Makes the folder that path lies in, when missing; whether it is there.
bool MakeParentFolder(const QString &path);

} // namespace vv
