// SPDX-License-Identifier: GPL-3.0-or-later
// The commands on program files: list, check, agenda, export, and the
// exchange with tables and other files (import, diff).
#include "filecli.h"

#include "clicommon.h"
#include "consoleui.h"
#include "exchangecli.h"

#include "base/codepage.h"
#include "base/csvwriter.h"
#include "base/filesave.h"
#include "base/terminaltext.h"
#include "base/textwriter.h"
#include "chart/report.h"
#include "core/appstate.h"
#include "core/settings.h"
#include "lang/textids.h"
#include "programs/listrow.h"
#include "programs/programcompare.h"
#include "programs/programtable.h"
#include "programs/schedule.h"
#include "programs/schedulereport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <string>
#include <vector>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace vv {
namespace {

// The export's columns for the 50 slots of one bank, empty ones too: the
// header, then the records whose bank column is the bank (a quoted field
// may hold a line break, so records are told apart outside quotes).
std::string BankCsv(const ProgramTable &table, int bank)
{
    // Empty slots must be included: the loop below finds a record's slot by counting, and a slot
    // left out would shift every one after it.
    const std::string all = ExportCsv(table, true);
    std::string out;
    std::string record;
    bool quoted = false;
    int index = 0; // 0 the header, then slot k + 1
    for (char c : all) {
        record += c;
        // A doubled quote inside a quoted field flips the flag twice and leaves it as it was, so
        // "a""b" still counts as one quoted field.
        if (c == '"')
            quoted = !quoted;
        if (c != '\n' || quoted)
            continue;
        // Record 1 is slot 0 and record 51 is slot 50, the first of bank 2. The header, index 0,
        // is kept for either bank.
        if (index == 0 || BankOfSlot(index - 1) == bank)
            out += record;
        // A record is copied only on reaching its line end, so any text after the last one would
        // be left out.
        record.clear();
        ++index;
    }
    return out;
}

// Whether two paths name one existing file, through links and whatever
// the spelling.
bool sameFile(const QString &a, const QString &b)
{
    // An unset path names no file and matches nothing.
    if (a.isEmpty() || b.isEmpty())
        return false;
#ifdef Q_OS_WIN
    const QString ca = QFileInfo(a).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist. Without the first test, two
    // missing files would compare as the same one.
    return !ca.isEmpty() && ca.compare(QFileInfo(b).canonicalFilePath(), Qt::CaseInsensitive) == 0;
#else
    struct stat sa {};
    struct stat sb {};
    // stat follows symbolic links, and hard links share an inode, so both count as the same file.
    // The device is compared as well because inode numbers repeat between file systems. An output
    // that does not exist yet fails stat and gives false.
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0
           && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
#endif
}

} // namespace

int runList(Invocation &in)
{
    const QString bankText = in.isSet(QStringLiteral("bank")) ? in.value(QStringLiteral("bank")) : QStringLiteral("1");
    // Compared as text and before the file is loaded: "01" is refused, and the toInt below can
    // only give 1 or 2.
    if (bankText != QLatin1String("1") && bankText != QLatin1String("2")) {
        printError(CliText::tr("--bank takes 1 or 2"));
        return ExitUsage;
    }
    if (!loadPrograms(in))
        return ExitUsage;
    const int bank = bankText.toInt();
    if (in.isSet(QStringLiteral("csv"))) {
        printCsv(BankCsv(in.state.Programs, bank));
        return ExitOk;
    }
    QTextStream out(stdout);
    // Bank 1 starts at slot 0 and bank 2 at slot 50, so the loop covers 0 to 49 or 50 to 99.
    const int first = kBankSize * (bank - 1);
    // ListRow's text is in code page 1250 and has to be decoded before it is escaped. The line end
    // is added afterwards, outside the escaping.
    for (int k = 0; k < kBankSize; ++k)
        out << EscapedForTerminal(
            FromCp1250(ListRow(in.state.Programs[size_t(first + k)], first + k, in.state.Display, in.state.Texts)))
            << '\n';
    return ExitOk;
}

int runCheck(Invocation &in)
{
    if (!loadPrograms(in))
        return ExitUsage;
    const std::vector<Finding> findings = CheckSchedule(in.state.Programs);
    if (in.isSet(QStringLiteral("csv"))) {
        printCsv(FindingsCsv(findings));
    } else {
        QString lines;
        for (const Finding &finding : findings)
            lines += FindingLine(finding) + QLatin1Char('\n');
        printOut(lines);
    }
    // The exit code depends on the findings alone, not on the output format, so a script can test
    // for ExitFound without reading the output.
    return findings.empty() ? ExitOk : ExitFound;
}

int runAgenda(Invocation &in)
{
    // -1 stands for the whole week, here and in the tests below.
    int onlyDay = -1;
    if (in.isSet(QStringLiteral("day"))) {
        onlyDay = DayFromAbbreviation(in.value(QStringLiteral("day")));
        // An unknown day must be refused here: its negative value would otherwise pass for "no day
        // given" and print the whole week.
        if (onlyDay < 0) {
            printError(CliText::tr("--day takes Mo, Tu, We, Th, Fr, Sa or Su"));
            return ExitUsage;
        }
    }
    if (!loadPrograms(in))
        return ExitUsage;
    // Worked out for the whole week even when one day is asked for; DayAgenda then picks out the
    // day.
    const std::vector<Firing> week = WeekFirings(in.state.Programs);
    if (in.isSet(QStringLiteral("csv"))) {
        printCsv(AgendaCsv(onlyDay < 0 ? week : DayAgenda(week, onlyDay)));
        return ExitOk;
    }
    QString lines;
    for (int day = 0; day < kDaysPerWeek; ++day) {
        if (onlyDay >= 0 && day != onlyDay)
            continue;
        // The day's name is printed before its firings are looked up, so a day without any still
        // shows its heading.
        lines += WeekdayName(in.state.Texts, day) + QLatin1Char('\n');
        for (const Firing &firing : DayAgenda(week, day))
            lines += QStringLiteral("  ") + AgendaLine(firing) + QLatin1Char('\n');
    }
    printOut(lines);
    return ExitOk;
}

// All options are checked before the program file is loaded, and the file is loaded before any
// output is written. One call can write CSV, PDF and PNG; a failed output is reported and the
// others are still tried.
int runExport(Invocation &in)
{
    const bool csv = in.isSet(QStringLiteral("csv"));
    const bool pdf = in.isSet(QStringLiteral("pdf"));
    const bool png = in.isSet(QStringLiteral("png"));
    if (!csv && !pdf && !png) {
        printError(CliText::tr("export needs --csv, --pdf or --png"));
        return ExitUsage;
    }
    for (const char *option : {"csv", "pdf", "png"}) {
        // Catches an option given with an empty value, which would otherwise reach the save as an
        // empty file name.
        if (in.isSet(QLatin1String(option)) && in.value(QLatin1String(option)).isEmpty()) {
            printError(CliText::tr("--%1 needs a value").arg(QLatin1String(option)));
            return ExitUsage;
        }
    }
    // An output that is one of the files the export reads would be
    // replaced by what was read from it: refused before anything is written.
    const QStringList inputs{in.file, SettingsPath(), in.state.LanguagePath};
    for (const char *option : {"csv", "pdf", "png"}) {
        const QString out = in.value(QLatin1String(option));
        // For --csv, "-" means standard output, so there is no file to compare with the inputs.
        if (!in.isSet(QLatin1String(option)) || out == QLatin1String("-"))
            continue;
        for (const QString &input : inputs) {
            if (sameFile(out, input)) {
                printError(QCoreApplication::translate("vv::Cli", "--%1 %2 is %3, which the export reads; choose "
                                                                  "another output")
                               .arg(QLatin1String(option), out, input));
                return ExitUsage;
            }
        }
    }
    char separator = ',';
    if (in.isSet(QStringLiteral("separator"))) {
        separator = CsvSeparatorOption(in.value(QStringLiteral("separator")));
        // A bad separator and a missing --csv share this exit. Without --csv the message is about
        // that, even if the separator is bad too.
        if (!separator || !csv)
            return usageError(csv ? QCoreApplication::translate("vv::Cli", "--separator takes ',' or ';'")
                                  : QCoreApplication::translate("vv::Cli", "--separator goes with --csv"));
    }
    if (!loadPrograms(in))
        return ExitUsage;

    // Only ever goes from true to false, so a later success cannot hide an earlier failure.
    bool written = true;
    auto report = [&](const SaveResult &saved, const QString &path) {
        if (saved.ok())
            return;
        in.ui.showMessage(QCoreApplication::translate("CommandLine", "The file cannot be written."));
        printError(CliText::tr("cannot write %1").arg(path));
        printError(SaveProblemText(saved));
        written = false;
    };
    if (csv) {
        const QString out = in.value(QStringLiteral("csv"));
        const std::string table = ExportCsv(in.state.Programs, in.isSet(QStringLiteral("all")), separator);
        // On standard output the table goes through printCsv, which adds CR LF and escapes for a
        // terminal; a file is given the table as ExportCsv built it.
        if (out == QLatin1String("-"))
            printCsv(table);
        else
            report(SaveTextFile(out, table), out);
    }
    ReportOptions pages;
    pages.fileName = QFileInfo(in.file).fileName();
    pages.keepEmptyRows = in.isSet(QStringLiteral("empty-rows"));
    const ReportInput input{in.state.Programs, in.state.Texts, in.state.Display, pages};
    if (pdf)
        report(SaveReportPdf(in.value(QStringLiteral("pdf")), input), in.value(QStringLiteral("pdf")));
    if (png)
        report(SaveWeekPng(in.value(QStringLiteral("png")), input), in.value(QStringLiteral("png")));
    // Any failed output gives ExitUsage, though outputs that did succeed stay on disk.
    return written ? ExitOk : ExitUsage;
}

int runImport(Invocation &in)
{
    // QStringList::value gives an empty string for an index out of range, so a missing argument
    // arrives as an empty path and does not stop the program as at() could.
    return RunImportCommand(in.state, in.ui, in.files.value(0), in.files.value(1), in.value(QStringLiteral("into")));
}

int runDiff(Invocation &in)
{
    // Both files are read inside RunDiffCommand; loadPrograms is not used, so in.state.Programs
    // stays as it was.
    return RunDiffCommand(in.state, in.ui, in.files.value(0), in.files.value(1), in.isSet(QStringLiteral("csv")));
}

} // namespace vv
