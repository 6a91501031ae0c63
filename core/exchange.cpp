// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/exchange.h"

#include "base/filesave.h"
#include "base/operatorprompts.h"
#include "core/appstate.h"
#include "lang/textids.h"
#include "programs/programfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QRegularExpression>

#include <algorithm>

namespace vv {

namespace {

// Gives the free functions below a tr(), which they lack without a class of their own. The string
// is the translation context, so renaming it would detach the existing translations.
struct ExchangeText {
    Q_DECLARE_TR_FUNCTIONS(vv::Exchange)
};

// The problems shown in the window's message; the rest are counted.
constexpr size_t kProblemsShown = 8;

// Every read of a CSV file stops here: a table of 100 programs is a few
// kilobytes, and a file far beyond that is not one.
constexpr qint64 kLargestImport = 16 * 1024 * 1024;

} // namespace

// Label and patterns alternate between '|' signs, with ';' between patterns. Only the labels go
// through tr(); the separators stay outside so that a translation cannot break the format.
QString ImportFileFilter()
{
    return ExchangeText::tr("CSV files (*.csv)") + QStringLiteral("|*.csv;*.txt|") + ExchangeText::tr("All files (*.*)")
           + QStringLiteral("|*.*");
}

// Works on a copy of base, so the caller's table stays as it was even when rows are refused.
// Callers must look at problems before using the table.
ImportedTable ImportProgramsBytes(const QByteArray &bytes, const ProgramTable &base)
{
    ImportedTable imported{base, {}};
    if (bytes.size() > kLargestImport) {
        imported.problems.add({0, QStringLiteral("file"),
                               ExchangeText::tr("too large for a table of programs (over "
                                                "16 MB)")});
        return imported;
    }
    // The view borrows the bytes without copying them; they must outlive this call.
    imported.problems = ImportProgramsCsv(std::string_view(bytes.constData(), size_t(bytes.size())), imported.table);
    return imported;
}

ImportedTable ImportProgramsFile(const QString &path, const ProgramTable &base)
{
    // What is not a regular file (a FIFO, /dev/zero, a folder) is refused
    // before a byte of it is read, and no more than the cap is ever read.
    const FileBytes file = ReadSmallFile(path, kLargestImport);
    if (file.outcome != ReadOutcome::Read) {
        ImportedTable imported{base, {}};
        imported.problems.add({0, QStringLiteral("file"),
                               file.outcome == ReadOutcome::TooLarge
                                   ? ExchangeText::tr("too large for a table of programs (over 16 MB)")
                                   : ReadOutcomeText(file)});
        return imported;
    }
    return ImportProgramsBytes(file.bytes, base);
}

// Blocks until the device ends or the cap is passed, then leaves the size check and the parsing to
// ImportProgramsBytes.
ImportedTable ImportProgramsStream(QIODevice &device, const ProgramTable &base)
{
    // One byte beyond the cap tells a stream that is too long; nothing
    // further is read from it.
    QByteArray bytes;
    for (;;) {
        // The request is never 0, which would look like the end: with exactly 16 MB gathered it
        // still asks for 1 byte, and one more byte leaves the loop.
        const QByteArray chunk = device.read(std::min<qint64>(64 * 1024, kLargestImport + 1 - bytes.size()));
        if (chunk.isEmpty()) {
            // A file (standard input) is at its end; a socket or a process
            // may have more to come.
            if (!device.waitForReadyRead(-1))
                break;
            continue;
        }
        bytes += chunk;
        if (bytes.size() > kLargestImport)
            break;
    }
    return ImportProgramsBytes(bytes, base);
}

// Reads into a local table, so a file that fails halfway leaves no partial result with the caller.
std::optional<ProgramTable> ReadProgramTable(const QString &path)
{
    ProgramTable table = EmptyProgramTable();
    if (ReadProgramFile(path, table).result != ProgramFileResult::Read)
        return std::nullopt;
    return table;
}

ImportOutcome ImportProgramTable(AppState &state, OperatorPrompts &ui)
{
    const std::optional<QString> path = ui.chooseOpenFile(ImportFileFilter());
    if (!path)
        return ImportOutcome::Cancelled;
    return ImportProgramTableFrom(state, ui, *path);
}

// All or nothing: a single problem refuses the whole table and leaves state untouched. The import
// starts from an empty table, so the present programs are not merged in.
ImportOutcome ImportProgramTableFrom(AppState &state, OperatorPrompts &ui, const QString &path)
{
    const ImportedTable imported = ImportProgramsFile(path, EmptyProgramTable());
    if (!imported.problems.empty()) {
        const QString name = QDir::toNativeSeparators(path);
        QString text = ExchangeText::tr("The table was not imported:");
        const std::vector<ImportProblem> &shown = imported.problems.shown;
        for (size_t i = 0; i < shown.size() && i < kProblemsShown; ++i) {
            const ImportProblem &problem = shown[i];
            text += QLatin1Char('\n')
                    + (problem.line > 0 ? ImportProblemLine(name, problem)
                                        : QStringLiteral("%1: %2").arg(name, problem.reason));
        }
        // With 12 problems counted, 8 are listed and the last line says 4 more.
        if (imported.problems.count > kProblemsShown)
            text += QLatin1Char('\n')
                    + ExchangeText::tr("… and %n more", nullptr, int(imported.problems.count - kProblemsShown));
        ui.showMessage(text);
        return ImportOutcome::Refused;
    }
    state.Programs = imported.table;
    state.ModifiedFlag = 1;
    state.CurrentSlot = 0;
    return ImportOutcome::Imported;
}

// Newest first. A backup that cannot be read is still listed, with its table left empty.
std::vector<BackupEntry> ListBackups(const QString &folder)
{
    // "backup-20260329-101500-2.dat" yields the stamp "20260329-101500" and the number 2. Six
    // digits at most keep the number within an int.
    static const QRegularExpression name(QStringLiteral("^backup-(\\d{8}-\\d{6})(?:-(\\d{1,6}))?\\.dat$"));
    struct Found {
        QString stamp;
        int number;
        BackupEntry entry;
    };
    std::vector<Found> found;
    const QDir dir(folder);
    for (const QString &file : dir.entryList(QDir::Files)) {
        const QRegularExpressionMatch match = name.match(file);
        if (!match.hasMatch())
            continue;
        BackupEntry entry;
        entry.path = dir.filePath(file);
        entry.time = QDateTime::fromString(match.captured(1), QStringLiteral("yyyyMMdd-HHmmss"));
        entry.table = ReadProgramTable(entry.path);
        if (entry.table) {
            // A slot counts as a program when it switches at least one output.
            entry.programs = int(std::count_if(entry.table->begin(), entry.table->begin() + kSlotCount,
                                               [](const ProgramSlot &slot) { return slot.Outputs != 0; }));
            entry.about = ReadBackupAbout(entry.path);
        }
        // The first backup of a second has no suffix and counts as 1, so "-2" sorts as the later
        // one.
        found.push_back({match.captured(1), match.captured(2).isEmpty() ? 1 : match.captured(2).toInt(), entry});
    }
    // Stamps have a fixed width, so comparing them as text orders them by time. Suffixes are
    // compared as numbers, because as text "10" would come before "9".
    std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
        return a.stamp != b.stamp ? a.stamp > b.stamp : a.number > b.number;
    });
    std::vector<BackupEntry> entries;
    entries.reserve(found.size());
    for (Found &f : found)
        entries.push_back(std::move(f.entry));
    return entries;
}

// The file is read completely before state changes, so a failure keeps the present programs.
// FilePath stays as it is, and the restored table counts as modified.
bool RestoreBackup(AppState &state, OperatorPrompts &ui, const QString &path)
{
    const std::optional<ProgramTable> table = ReadProgramTable(path);
    if (!table) {
        ui.showMessage(ExchangeText::tr("The backup %1 cannot be read.").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    state.Programs = *table;
    state.ModifiedFlag = 1;
    state.CurrentSlot = 0;
    return true;
}

} // namespace vv
