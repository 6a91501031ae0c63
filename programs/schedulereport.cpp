// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/schedulereport.h"

#include "base/codepage.h"
#include "base/csvwriter.h"
#include "lang/textids.h"
#include "lang/texttable.h"

#include <QCoreApplication>

#include <array>

namespace vv {

namespace {

// Turns programs, firings and findings into text for display and for CSV. Small formatters write
// times, days and outputs, and the line and CSV builders put them together. Bit k of a day code is
// the day at index k here, starting with Monday, and bit k of an output mask is output k + 1. The
// CSV builders use fixed column names, day abbreviations and kind names, while the sentences for
// findings go through Qt's translation.
constexpr std::array<const char *, kDaysPerWeek> kDayAbbreviations = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};

// The weekday names the editor shows before a language is loaded.
constexpr std::array<const char *, kDaysPerWeek> kBuiltInWeekdays = {"Hétfő",  "Kedd",    "Szerda",  "Csütörtök",
                                                                     "Péntek", "Szombat", "Vasárnap"};

std::string ProgramNumber(int slot)
{
    return std::to_string(slot + 1);
}

} // namespace

// An index outside the week gives an empty string instead of reading past the array.
const char *DayAbbreviation(int day)
{
    return day >= 0 && day < kDaysPerWeek ? kDayAbbreviations[size_t(day)] : "";
}

// The whole text must match, in either case: "mo" gives 0, while "Mon" or "Mo " with a space gives
// -1.
int DayFromAbbreviation(const QString &text)
{
    for (int day = 0; day < kDaysPerWeek; ++day) {
        if (text.compare(QLatin1String(kDayAbbreviations[size_t(day)]), Qt::CaseInsensitive) == 0)
            return day;
    }
    return -1;
}

// The seven names must have consecutive ids from FirstWeekday on. The day must be 0 to 6, because
// the fallback array is indexed without a check.
QString WeekdayName(const TextTable &texts, int day)
{
    const QString name = texts.text(txt::FirstWeekday + day);
    return name.isEmpty() ? QString::fromUtf8(kBuiltInWeekdays[size_t(day)]) : name;
}

// Prints the fields as they are, so an invalid hour such as 25 stays visible in the result.
std::string TimeText(const ProgramSlot &slot)
{
    return PrintNumber(slot.OnHour, 2) + ':' + PrintNumber(slot.OnMinute, 2) + ':' + PrintNumber(slot.OnSecond, 2);
}

// 23405 gives "06:30:05": 23405 / 3600 is 6, 23405 / 60 is 390 and leaves 30, and 5 seconds
// remain.
std::string TimeOfDayText(int secondOfDay)
{
    return PrintNumber(secondOfDay / 3600, 2) + ':' + PrintNumber(secondOfDay / 60 % 60, 2) + ':'
           + PrintNumber(secondOfDay % 60, 2);
}

// Code 5 (bits 0 and 2) gives "Mo We", and 0 gives an empty string. Bits above Sunday are ignored.
std::string DayList(int dayCode)
{
    std::string out;
    for (int day = 0; day < kDaysPerWeek; ++day) {
        if (dayCode & (1 << day)) {
            if (!out.empty())
                out += ' ';
            out += kDayAbbreviations[size_t(day)];
        }
    }
    return out;
}

// Mask 5 gives "1 3". Each output is written as one digit counted up from '1', which works only
// while kOutputCount is at most 9.
std::string OutputList(int mask)
{
    std::string out;
    for (int k = 0; k < kOutputCount; ++k) {
        if (mask & (1 << k)) {
            if (!out.empty())
                out += ' ';
            out += char('1' + k);
        }
    }
    return out;
}

// Each output keeps its own column and a blank stands for one that is off, so the columns of
// several agenda lines stand under each other.
std::string OutputColumns(int mask)
{
    std::string out(kOutputCount, ' ');
    for (int k = 0; k < kOutputCount; ++k) {
        if (mask & (1 << k))
            out[size_t(k)] = char('1' + k);
    }
    return out;
}

// The texts for SameTime and Overlap are left open at the end; FindingLine adds the name of the
// other program.
QString FindingText(FindingKind kind)
{
    switch (kind) {
    case FindingKind::Unsendable:
        return QCoreApplication::translate("ScheduleReport",
                                           "has a value the device cannot hold (the upload refuses it)");
    case FindingKind::NoDays:
        return QCoreApplication::translate("ScheduleReport", "has no day set: never fires");
    case FindingKind::BadTime:
        return QCoreApplication::translate("ScheduleReport", "has an invalid time: never fires");
    case FindingKind::BadDuration:
        return QCoreApplication::translate("ScheduleReport", "has a duration outside 1..65535 s");
    case FindingKind::NotTimed:
        return QCoreApplication::translate("ScheduleReport", "is not timed (the list shows dashes), yet it switches");
    case FindingKind::SameTime:
        //: followed by the other program, "1-02"
        return QCoreApplication::translate("ScheduleReport", "switches on at the same time as");
    case FindingKind::Overlap:
        //: followed by the other program, "1-02"
        return QCoreApplication::translate("ScheduleReport", "overlaps");
    }
    return QString();
}

QString SecondsUnit()
{
    // The third argument tells translators what the letter means and is part of the lookup, so
    // changing it detaches existing translations.
    return QCoreApplication::translate("ScheduleReport", "s", "unit after a number of seconds");
}

QString FindingLine(const Finding &finding)
{
    QString line = QString::fromStdString(BankRowName(finding.slot)) + QStringLiteral(": ") + FindingText(finding.kind);
    // Findings about a single program carry -1 here and end after the text; a pair reads like
    // "1-02: overlaps 1-01".
    if (finding.other >= 0)
        line += QLatin1Char(' ') + QString::fromStdString(BankRowName(finding.other));
    return line;
}

std::string FindingsCsv(const std::vector<Finding> &findings)
{
    CsvWriter csv;
    csv.field("program").field("bank").field("row").field("kind").field("other").endLine();
    for (const Finding &f : findings) {
        csv.field(ProgramNumber(f.slot)).field(BankOfSlot(f.slot)).field(RowOfSlot(f.slot));
        // The kind is the fixed name and not the translated text, so the column does not change
        // with the language. Without a second program the last field is empty but still written.
        csv.field(FindingKindName(f.kind)).field(f.other >= 0 ? ProgramNumber(f.other) : std::string()).endLine();
    }
    return csv.text();
}

QString AgendaLine(const Firing &firing)
{
    // The arg() overload that fills several places at once takes only strings, so the duration is
    // first formatted by itself, right-aligned to five places: 90 becomes "   90".
    return QStringLiteral("%1  %2  %3 %4  %5")
        .arg(QString::fromStdString(TimeOfDayText(firing.secondOfDay())),
             QString::fromStdString(OutputColumns(firing.outputs)), QStringLiteral("%1").arg(firing.duration, 5),
             SecondsUnit(), QString::fromStdString(BankRowName(firing.slot)));
}

std::string AgendaCsv(const std::vector<Firing> &firings)
{
    CsvWriter csv;
    // The header and the fields in the loop are matched only by their order, so a new column has
    // to go into both at the same place.
    csv.field("day").field("time").field("outputs").field("duration").field("program").field("bank").field("row");
    csv.endLine();
    for (const Firing &f : firings) {
        csv.field(DayAbbreviation(f.day())).field(TimeOfDayText(f.secondOfDay())).field(OutputList(f.outputs));
        csv.field(f.duration).field(ProgramNumber(f.slot)).field(BankOfSlot(f.slot)).field(RowOfSlot(f.slot));
        csv.endLine();
    }
    return csv.text();
}

std::string ExportCsv(const ProgramTable &table, bool all, char separator)
{
    CsvWriter csv(separator);
    for (const char *column :
         {"program", "bank", "row", "time", "days", "outputs", "duration", "mode", "day_code", "output_mask"})
        csv.field(column);
    csv.endLine();
    for (int s = 0; s < kSlotCount; ++s) {
        const ProgramSlot &slot = table[size_t(s)];
        // Without `all`, slots that have no outputs are left out; the program numbers of the
        // others still follow their place in the table.
        if (!all && slot.Outputs == 0)
            continue;
        // The mode is whatever byte the program file held there.
        const QString mode = FromCp1250(std::string_view(&slot.Mode, slot.Mode ? 1 : 0));
        csv.field(ProgramNumber(s)).field(BankOfSlot(s)).field(RowOfSlot(s)).field(TimeText(slot));
        csv.field(DayList(slot.OnDays)).field(OutputList(slot.Outputs)).field(slot.Duration).field(mode);
        // The raw codes are written besides the readable lists, because DayList drops bits above
        // Sunday.
        csv.field(slot.OnDays).field(slot.Outputs).endLine();
    }
    return csv.text();
}

// Expects bare line feeds: a text that already has "\r\n" would come out with "\r\r\n".
std::string WithCrLf(const std::string &text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

} // namespace vv
