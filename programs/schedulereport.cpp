#include "programs/schedulereport.h"

#include "base/codepage.h"
#include "lang/textids.h"
#include "lang/texttable.h"

#include <QCoreApplication>

#include <array>

namespace vv {

namespace {

constexpr std::array<const char *, kDaysPerWeek> kDayAbbreviations = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};

// The weekday names the editor shows before a language is loaded.
constexpr std::array<const char *, kDaysPerWeek> kBuiltInWeekdays = {"Hétfő",   "Kedd",    "Szerda",  "Csütörtök",
                                                                     "Péntek", "Szombat", "Vasárnap"};

// A CSV field as RFC 4180 wants it: quoted, with its quotes doubled, when
// it holds a comma, a quote or a line break.
std::string CsvField(const std::string &text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

std::string ProgramNumber(int slot) { return std::to_string(slot + 1); }

} // namespace

const char *DayAbbreviation(int day)
{
    return day >= 0 && day < kDaysPerWeek ? kDayAbbreviations[size_t(day)] : "";
}

int DayFromAbbreviation(const QString &text)
{
    for (int day = 0; day < kDaysPerWeek; ++day) {
        if (text.compare(QLatin1String(kDayAbbreviations[size_t(day)]), Qt::CaseInsensitive) == 0)
            return day;
    }
    return -1;
}

QString WeekdayName(const TextTable &texts, int day)
{
    const QString name = texts.text(txt::FirstWeekday + day);
    return name.isEmpty() ? QString::fromUtf8(kBuiltInWeekdays[size_t(day)]) : name;
}

std::string TimeText(const ProgramSlot &slot)
{
    return PrintNumber(slot.OnHour, 2) + ':' + PrintNumber(slot.OnMinute, 2) + ':' + PrintNumber(slot.OnSecond, 2);
}

std::string TimeOfDayText(int secondOfDay)
{
    return PrintNumber(secondOfDay / 3600, 2) + ':' + PrintNumber(secondOfDay / 60 % 60, 2) + ':'
           + PrintNumber(secondOfDay % 60, 2);
}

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

std::string OutputColumns(int mask)
{
    std::string out(kOutputCount, ' ');
    for (int k = 0; k < kOutputCount; ++k) {
        if (mask & (1 << k))
            out[size_t(k)] = char('1' + k);
    }
    return out;
}

QString FindingText(FindingKind kind)
{
    switch (kind) {
    case FindingKind::Unsendable:
        return QCoreApplication::translate("ScheduleReport", "has a value the device cannot hold (the upload refuses it)");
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
    return QCoreApplication::translate("ScheduleReport", "s", "unit after a number of seconds");
}

QString FindingLine(const Finding &finding)
{
    QString line = QString::fromStdString(BankRowName(finding.slot)) + QStringLiteral(": ") + FindingText(finding.kind);
    if (finding.other >= 0)
        line += QLatin1Char(' ') + QString::fromStdString(BankRowName(finding.other));
    return line;
}

std::string FindingsCsv(const std::vector<Finding> &findings)
{
    std::string out = "program,bank,row,kind,other\n";
    for (const Finding &f : findings) {
        out += ProgramNumber(f.slot) + ',' + std::to_string(BankOfSlot(f.slot)) + ','
               + std::to_string(RowOfSlot(f.slot)) + ',' + FindingKindName(f.kind) + ','
               + (f.other >= 0 ? ProgramNumber(f.other) : std::string()) + '\n';
    }
    return out;
}

QString AgendaLine(const Firing &firing)
{
    return QStringLiteral("%1  %2  %3 %4  %5")
        .arg(QString::fromStdString(TimeOfDayText(firing.secondOfDay())),
             QString::fromStdString(OutputColumns(firing.outputs)),
             QStringLiteral("%1").arg(firing.duration, 5), SecondsUnit(),
             QString::fromStdString(BankRowName(firing.slot)));
}

std::string AgendaCsv(const std::vector<Firing> &firings)
{
    std::string out = "day,time,outputs,duration,program,bank,row\n";
    for (const Firing &f : firings) {
        out += std::string(DayAbbreviation(f.day())) + ',' + TimeOfDayText(f.secondOfDay()) + ','
               + OutputList(f.outputs) + ',' + std::to_string(f.duration) + ',' + ProgramNumber(f.slot) + ','
               + std::to_string(BankOfSlot(f.slot)) + ',' + std::to_string(RowOfSlot(f.slot)) + '\n';
    }
    return out;
}

std::string ExportCsv(const ProgramTable &table, bool all)
{
    std::string out = "program,bank,row,time,days,outputs,duration,mode,day_code,output_mask\n";
    for (int s = 0; s < kSlotCount; ++s) {
        const ProgramSlot &slot = table[size_t(s)];
        if (!all && slot.Outputs == 0)
            continue;
        // The mode is whatever byte the program file held there.
        const std::string mode = FromCp1250(std::string_view(&slot.Mode, slot.Mode ? 1 : 0)).toStdString();
        out += ProgramNumber(s) + ',' + std::to_string(BankOfSlot(s)) + ',' + std::to_string(RowOfSlot(s)) + ','
               + TimeText(slot) + ',' + DayList(slot.OnDays) + ',' + OutputList(slot.Outputs) + ','
               + std::to_string(slot.Duration) + ',' + CsvField(mode) + ',' + std::to_string(slot.OnDays) + ','
               + std::to_string(slot.Outputs) + '\n';
    }
    return out;
}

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
