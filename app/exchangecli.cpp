// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchangecli.h"

#include "clicommon.h"
#include "consoleui.h"

#include "base/filesave.h"
#include "base/terminaltext.h"
#include "core/appstate.h"
#include "core/exchange.h"
#include "core/programfilecommands.h"
#include "programs/programcompare.h"
#include "programs/programfile.h"
#include "programs/schedulereport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace vv {

namespace {

// Gives these messages their own translation context, vv::ExchangeCli. A text moved to CliText
// would be looked up under vv::Cli and lose its translation until the language files follow.
struct ExchangeCliText {
    Q_DECLARE_TR_FUNCTIONS(vv::ExchangeCli)
};

// An import problem as compilers report theirs, so that editors can jump
// to the line: no program name before it.
void printProblem(const QString &text)
{
    const QByteArray bytes = (EscapedForTerminal(text) + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

// "cannot read the program file NAME: REASON", the reason why it could not
// be opened, or that it is not a whole program file.
QString UnreadableProgramFile(const QString &path)
{
    // Asked only after a read has failed: an empty answer means the file does open, so its content
    // must be at fault.
    QString reason = FileOpenProblem(path);
    if (reason.isEmpty())
        reason = ExchangeCliText::tr("not a whole program file");
    return ExchangeCliText::tr("cannot read the program file %1: %2").arg(path, reason);
}

} // namespace

// Everything is read and judged in memory first: the base table, then the CSV over it.
// state.Programs is replaced only when no problem was found, so each earlier return of 2 leaves
// the state and the output file as they were.
int RunImportCommand(AppState &state, ConsoleUi &ui, const QString &in, const QString &out, const QString &into)
{
    ProgramTable base = EmptyProgramTable();
    if (!into.isEmpty()) {
        // Read before the CSV, so an unreadable base ends the command without waiting for standard
        // input.
        const std::optional<ProgramTable> read = ReadProgramTable(into);
        if (!read) {
            printError(UnreadableProgramFile(into));
            return 2;
        }
        base = *read;
    }
    ImportedTable imported;
    if (in == QLatin1String("-")) {
        QFile input;
        if (!input.open(stdin, QIODevice::ReadOnly)) {
            printError(ExchangeCliText::tr("cannot read %1: %2").arg(in, input.errorString()));
            return 2;
        }
        imported = ImportProgramsStream(input, base);
    } else {
        imported = ImportProgramsFile(in, base);
    }
    if (!imported.problems.empty()) {
        for (const ImportProblem &problem : imported.problems.shown) {
            // Problems with a line number take the form an editor can jump to; one without, such
            // as a file that cannot be read as a whole, is told as an ordinary error.
            if (problem.line > 0)
                printProblem(ImportProblemLine(in, problem));
            else
                printError(ExchangeCliText::tr("cannot read %1: %2").arg(in, problem.reason));
        }
        // The list of shown problems may be shorter than the count: with 25 found and 20 shown,
        // this says 5 more. The comparison comes first so that the subtraction cannot go below
        // zero.
        if (imported.problems.count > imported.problems.shown.size())
            printError(ExchangeCliText::tr("… and %n more problem(s)", nullptr,
                                           int(imported.problems.count - imported.problems.shown.size())));
        printError(ExchangeCliText::tr("nothing written"));
        // One refused line rejects the whole import, the good lines included.
        return 2;
    }
    state.Programs = imported.table;
    // Written as the window's save writes a table, .dat added by its rule.
    return SaveProgramFileTo(state, ui, out) ? 0 : 2;
}

int RunDiffCommand(AppState &, ConsoleUi &, const QString &first, const QString &second, bool csv)
{
    // An empty optional marks a file that could not be read. The loop stops at the first of these,
    // so both hold a table once it is passed.
    std::optional<ProgramTable> tables[2];
    const QString paths[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        tables[i] = ReadProgramTable(paths[i]);
        if (!tables[i]) {
            printError(UnreadableProgramFile(paths[i]));
            return 2;
        }
    }
    const std::vector<SlotDifference> differences = CompareTables(*tables[0], *tables[1]);
    if (csv) {
        printBytes(WithCrLf(DifferencesCsv(differences, "first", "second")));
    } else {
        QString lines;
        for (const SlotDifference &difference : differences)
            lines += DifferenceLine(difference, QFileInfo(first).fileName(), QFileInfo(second).fileName())
                     + QLatin1Char('\n');
        // The lines contain file names, which may hold control characters, so they are escaped
        // even when redirected.
        printBytes(EscapedForTerminal(lines).toStdString());
    }
    if (differences.empty()) {
        // The summary goes to standard error, leaving standard output with only the differences:
        // nothing at all for equal files, or just the header with csv.
        printError(ExchangeCliText::tr("the two files hold the same programs"));
        return 0;
    }
    printError(ExchangeCliText::tr("%n program(s) differ", nullptr, int(differences.size())));
    // The plain numbers match ExitCode in clicommon.h: 2 is ExitUsage and 3 is ExitFound. Change
    // them together.
    return 3;
}

char CsvSeparatorOption(const QString &text)
{
    if (text == QLatin1String(",") || text == QLatin1String(";"))
        return char(text.at(0).unicode());
    // Accepts a real tab character, the two characters backslash and t as a shell may pass them
    // on, and "tab" in either case.
    if (text == QLatin1String("\t") || text == QLatin1String("\\t")
        || text.compare(QLatin1String("tab"), Qt::CaseInsensitive) == 0)
        return '\t';
    // Zero cannot be a separator, so runExport can test for it as the refusal. An empty text ends
    // here too.
    return 0;
}

} // namespace vv
