// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/programimport.h"

#include "base/codepage.h"
#include "base/csvreader.h"
#include "base/textreader.h"
#include "programs/programfile.h"
#include "programs/schedulereport.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringDecoder>

#include <array>
#include <optional>
#include <utility>

namespace vv {

namespace {

enum Column { Program, Bank, Row, Time, Days, Outputs, Duration, Mode, DayCode, OutputMask, ColumnCount };

constexpr std::array<const char *, ColumnCount> kColumnNames = {
    "program", "bank", "row", "time", "days", "outputs", "duration", "mode", "day_code", "output_mask"};

struct ImportText {
    Q_DECLARE_TR_FUNCTIONS(vv::ProgramImport)
};

QString ColumnName(Column column)
{
    return QLatin1String(kColumnNames[size_t(column)]);
}

// A whole number of at most six digits, nothing else; nullopt otherwise.
std::optional<int> Digits(const QString &text)
{
    if (text.isEmpty() || text.size() > 6)
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// The text's words, separated by blanks.
QStringList Words(const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.split(blanks, Qt::SkipEmptyParts);
}

// One line's values by column; a column the header lacks, or the line
// leaves out, is empty.
class LineValues {
public:
    explicit LineValues(std::vector<QString> fields)
        : m_fields(std::move(fields))
    {
    }
    const QString &operator[](Column column) const { return m_fields[size_t(column)]; }

private:
    std::vector<QString> m_fields;
};

struct Refusal {
    Column column;
    QString reason;
};

// A value of one of two forms: the first form's, the second's, or both,
// which must agree. nullopt with a refusal set otherwise.
template <typename ParseA, typename ParseB>
std::optional<int> EitherForm(const LineValues &line, Column a, Column b, ParseA parseA, ParseB parseB,
                              std::optional<Refusal> &refusal, const QString &badA, const QString &badB)
{
    std::optional<int> fromA;
    std::optional<int> fromB;
    if (!line[a].isEmpty() && !(fromA = parseA(line[a]))) {
        refusal = Refusal{a, badA.arg(ShownValue(line[a]))};
        return std::nullopt;
    }
    if (!line[b].isEmpty() && !(fromB = parseB(line[b]))) {
        refusal = Refusal{b, badB.arg(ShownValue(line[b]))};
        return std::nullopt;
    }
    if (fromA && fromB && *fromA != *fromB) {
        refusal = Refusal{a, ImportText::tr("does not agree with %1").arg(ColumnName(b))};
        return std::nullopt;
    }
    return fromA ? fromA : fromB;
}

std::optional<int> ParseOutputs(const QString &text)
{
    int mask = 0;
    for (const QString &word : Words(text)) {
        const std::optional<int> output = Digits(word);
        if (!output || *output < 1 || *output > 8)
            return std::nullopt;
        mask |= 1 << (*output - 1);
    }
    return mask;
}

std::optional<int> ParseDays(const QString &text)
{
    int code = 0;
    for (const QString &word : Words(text)) {
        const int day = DayFromAbbreviation(word);
        if (day < 0)
            return std::nullopt;
        code |= 1 << day;
    }
    return code;
}

std::optional<int> NumberUpTo(const QString &text, int max)
{
    const std::optional<int> value = Digits(text);
    return value && *value <= max ? value : std::nullopt;
}

struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// A time of day as the export writes it (h:mm or h:mm:ss) or as a
// spreadsheet saves a time cell: two-digit hours, a fraction of zero
// seconds (",000" or ".000"), and the 12-hour forms with AM/PM (also "a.m."
// and the Hungarian "de."/"du.") before or after the time, blank or no-break
// space between. A 12-hour time needs an hour of 1-12: 12 AM is midnight,
// 12 PM noon. The range of the 24-hour values is checked by the caller.
std::optional<TimeOfDay> ParseTimeOfDay(const QString &text)
{
    static const QString marker = QStringLiteral("(am|pm|a\\.m\\.|p\\.m\\.|de\\.?|du\\.?)");
    static const QString gap = QStringLiteral("[ \\x{00A0}\\x{202F}]*");
    static const QRegularExpression form(QStringLiteral("^(?:%1%2)?([0-9]{1,2}):([0-9]{2})(?::([0-9]{2})(?:[.,]0+)?)?"
                                                        "(?:%2%1)?$")
                                             .arg(marker, gap),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString before = match.captured(1);
    const QString after = match.captured(5);
    if (!before.isEmpty() && !after.isEmpty())
        return std::nullopt;
    TimeOfDay time{match.captured(2).toInt(), match.captured(3).toInt(),
                   match.capturedLength(4) > 0 ? match.captured(4).toInt() : 0};
    const QString half = (before + after).toLower();
    if (half.isEmpty())
        return time;
    if (time.hour < 1 || time.hour > 12)
        return std::nullopt;
    const bool afternoon = half.startsWith(u'p') || half.startsWith(QLatin1String("du"));
    time.hour = time.hour % 12 + (afternoon ? 12 : 0);
    return time;
}

// The slot a line names, 0..99.
std::optional<int> NamedSlot(const LineValues &line, std::optional<Refusal> &refusal)
{
    std::optional<int> byProgram;
    if (!line[Program].isEmpty()) {
        byProgram = Digits(line[Program]);
        if (!byProgram || *byProgram < 1 || *byProgram > kSlotCount) {
            refusal =
                Refusal{Program, ImportText::tr("\"%1\" is not a program number 1-100").arg(ShownValue(line[Program]))};
            return std::nullopt;
        }
        --*byProgram;
    }
    const bool hasBank = !line[Bank].isEmpty();
    const bool hasRow = !line[Row].isEmpty();
    if (!hasBank && !hasRow) {
        if (!byProgram)
            refusal = Refusal{Program, ImportText::tr("missing: the line names no program, nor a bank and row")};
        return byProgram;
    }
    if (hasBank != hasRow) {
        refusal = hasBank ? Refusal{Row, ImportText::tr("missing: a bank needs a row")}
                          : Refusal{Bank, ImportText::tr("missing: a row needs a bank")};
        return std::nullopt;
    }
    const std::optional<int> bank = Digits(line[Bank]);
    if (!bank || *bank < 1 || *bank > 2) {
        refusal = Refusal{Bank, ImportText::tr("\"%1\" is not a bank 1-2").arg(ShownValue(line[Bank]))};
        return std::nullopt;
    }
    const std::optional<int> row = Digits(line[Row]);
    if (!row || *row < 1 || *row > kBankSize) {
        refusal = Refusal{Row, ImportText::tr("\"%1\" is not a row 1-50").arg(ShownValue(line[Row]))};
        return std::nullopt;
    }
    const int slot = (*bank - 1) * kBankSize + *row - 1;
    if (byProgram && *byProgram != slot) {
        refusal = Refusal{Program,
                          ImportText::tr("program %1 is not bank %2 row %3").arg(*byProgram + 1).arg(*bank).arg(*row)};
        return std::nullopt;
    }
    return slot;
}

// Writes one slot from a line as the editor's store writes it; a refusal
// leaves the slot alone.
std::optional<Refusal> StoreLine(const LineValues &line, ProgramSlot &slot)
{
    std::optional<Refusal> refusal;
    const std::optional<int> mask = EitherForm(
        line, Outputs, OutputMask, ParseOutputs, [](const QString &t) { return NumberUpTo(t, 255); }, refusal,
        ImportText::tr("\"%1\" is not a list of outputs 1-8"), ImportText::tr("\"%1\" is not an output mask 0-255"));
    if (refusal)
        return refusal;
    if (!mask || *mask == 0) {
        ProgramTable one;
        ResetSlot(one, 0);
        slot = one[0];
        return std::nullopt;
    }
    const std::optional<int> days = EitherForm(
        line, Days, DayCode, ParseDays, [](const QString &t) { return NumberUpTo(t, 127); }, refusal,
        ImportText::tr("\"%1\" is not a list of days Mo Tu We Th Fr Sa Su"),
        ImportText::tr("\"%1\" is not a day code 0-127"));
    if (refusal)
        return refusal;
    if (!days)
        return Refusal{Days, ImportText::tr("missing: a program with outputs needs its days (days or day_code)")};

    const QString timeText = line[Time];
    if (timeText.isEmpty())
        return Refusal{Time, ImportText::tr("missing: a program with outputs needs its time")};
    const std::optional<TimeOfDay> time = ParseTimeOfDay(timeText);
    if (!time)
        return Refusal{Time, ImportText::tr("\"%1\" is not a time h:mm or h:mm:ss").arg(ShownValue(timeText))};
    const int hour = time->hour;
    const int minute = time->minute;
    const int second = time->second;
    if (hour > 23 || minute > 59 || second > 59)
        return Refusal{
            Time,
            ImportText::tr("\"%1\" is not a time of day: hour 0-23, minute and second 0-59").arg(ShownValue(timeText))};

    const QString durationText = line[Duration];
    if (durationText.isEmpty())
        return Refusal{Duration, ImportText::tr("missing: a program with outputs needs its duration")};
    const std::optional<int> duration = Digits(durationText);
    if (!duration || *duration < 1 || *duration > 65535)
        return Refusal{Duration,
                       ImportText::tr("\"%1\" is not a duration 1-65535 seconds").arg(ShownValue(durationText))};

    char mode = 'i';
    if (!line[Mode].isEmpty()) {
        const std::string byte = ToCp1250(line[Mode]);
        if (line[Mode].size() != 1 || byte.size() != 1)
            return Refusal{Mode, ImportText::tr("\"%1\" is not one character").arg(ShownValue(line[Mode]))};
        mode = byte[0];
    }

    slot.OnHour = slot.OffHour = hour;
    slot.OnMinute = slot.OffMinute = minute;
    slot.OnSecond = slot.OffSecond = second;
    slot.OnDays = slot.OffDays = *days;
    slot.Outputs = *mask;
    slot.Duration = *duration;
    slot.Mode = mode;
    slot.OnHourText = slot.OffHourText = PrintNumber(hour, 2);
    slot.OnMinuteText = slot.OffMinuteText = PrintNumber(minute, 2);
    slot.OnSecondText = slot.OffSecondText = PrintNumber(second, 2);
    slot.OnDaysText = slot.OffDaysText = PrintNumber(*days, 0);
    slot.OutputsText = PrintNumber(*mask, 3);
    slot.DurationText = PrintNumber(*duration, 3);
    return std::nullopt;
}

// A field as text, blanks around it dropped; nullopt when it is not UTF-8.
std::optional<QString> Decoded(const std::string &bytes)
{
    // Stateless: a sequence cut short at the end of the field is an error.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (decoder.hasError())
        return std::nullopt;
    return text.trimmed();
}

// A control character, other than the tab and line breaks that a cell may
// hold between its words.
bool IsRefusedControl(QChar c)
{
    const char16_t u = c.unicode();
    if (u == u'\t' || u == u'\n' || u == u'\r')
        return false;
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

// Why a cell cannot be taken whatever column it stands in: a control
// character (a byte 26 in a program file ends it). Empty when there is none.
QString ControlCharacter(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (IsRefusedControl(text[i]))
            return ImportText::tr("holds the control character U+%1 at character %2")
                .arg(int(text[i].unicode()), 4, 16, QLatin1Char('0'))
                .arg(i + 1);
    }
    return {};
}

// Why a cell whose text the program file keeps as it is (the mode) cannot
// be: a character that the file's code page cannot hold. Empty when there
// is none. The other cells are numbers, days and times, which a character
// outside the code page fails to be anyway.
QString OutsideCodePage(const QString &text)
{
    // The code page has one byte per character; a character it lacks
    // becomes '?'.
    const std::string bytes = ToCp1250(text);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isSurrogate() || size_t(i) >= bytes.size() || (bytes[size_t(i)] == '?' && text[i] != u'?'))
            return ImportText::tr("holds \"%1\" at character %2, which a program file cannot hold")
                .arg(text[i].isSurrogate() && i + 1 < text.size() ? text.mid(i, 2) : QString(text[i]))
                .arg(i + 1);
    }
    return {};
}

// The header: where each known column stands.
struct Header {
    std::array<int, ColumnCount> positions{};
    std::optional<ImportProblem> problem;
};

Header ReadHeader(CsvCursor &csv)
{
    Header header;
    header.positions.fill(-1);
    bool blank = true;
    do {
        blank = true;
        header.positions.fill(-1);
        header.problem.reset();
        const bool read = csv.next([&](size_t index, const std::string &bytes) {
            if (bytes.find_first_not_of(" \t") != std::string::npos)
                blank = false;
            if (header.problem)
                return;
            const std::optional<QString> name = Decoded(bytes);
            for (int c = 0; name && c < ColumnCount; ++c) {
                if (name->compare(ColumnName(Column(c)), Qt::CaseInsensitive) != 0)
                    continue;
                if (header.positions[size_t(c)] >= 0)
                    header.problem =
                        ImportProblem{0, ColumnName(Column(c)), ImportText::tr("named twice in the header")};
                header.positions[size_t(c)] = int(index);
            }
        });
        if (!read) {
            header.problem =
                ImportProblem{csv.unclosedQuoteLine() ? csv.unclosedQuoteLine() : 1, QStringLiteral("header"),
                              ImportText::tr("no header line naming the columns")};
            return header;
        }
    } while (blank);
    if (header.problem) {
        header.problem->line = csv.recordLine();
        return header;
    }
    const auto &positions = header.positions;
    const bool namesSlots = positions[Program] >= 0 || (positions[Bank] >= 0 && positions[Row] >= 0);
    if (!namesSlots || (positions[Outputs] < 0 && positions[OutputMask] < 0)) {
        header.problem =
            ImportProblem{csv.recordLine(), QStringLiteral("header"),
                          !namesSlots ? ImportText::tr("no column names the program: program, or bank and row")
                                      : ImportText::tr("no column gives the outputs: outputs or output_mask")};
    }
    return header;
}

} // namespace

QString ShownValue(const QString &text)
{
    if (text.size() <= kShownValueLength)
        return text;
    qsizetype cut = kShownValueLength;
    if (text[cut - 1].isHighSurrogate())
        --cut;
    return text.left(cut) + QChar(0x2026);
}

void ImportProblems::add(ImportProblem problem)
{
    if (shown.size() < kImportProblemsKept)
        shown.push_back(std::move(problem));
    ++count;
}

ProgramTable EmptyProgramTable()
{
    ProgramTable table{};
    for (int slot = 0; slot < kSlotCount; ++slot)
        ResetSlot(table, slot);
    return table;
}

ImportProblems ImportProgramsCsv(std::string_view bytes, ProgramTable &table)
{
    ImportProblems problems;
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    CsvCursor csv(bytes, DetectCsvSeparator(bytes));
    const Header header = ReadHeader(csv);
    if (header.problem) {
        problems.add(*header.problem);
        return problems;
    }
    // Where each field of a line goes: the column, or -1 for a column the
    // import ignores.
    std::vector<int> columnAt;
    for (int c = 0; c < ColumnCount; ++c) {
        const int at = header.positions[size_t(c)];
        if (at < 0)
            continue;
        if (size_t(at) >= columnAt.size())
            columnAt.resize(size_t(at) + 1, -1);
        columnAt[size_t(at)] = c;
    }

    ProgramTable result = table;
    std::array<int, kSlotCount> namedOnLine{};
    // One line at a time: only the known columns' fields of the line being
    // read are kept.
    std::vector<QString> fields(std::size_t{ColumnCount});
    bool blank = true;
    bool decoded = true;
    std::optional<Refusal> unfit;
    auto takeField = [&](size_t index, const std::string &field) {
        if (field.find_first_not_of(" \t") != std::string::npos)
            blank = false;
        const std::optional<QString> text = Decoded(field);
        if (!text) {
            decoded = false;
            return;
        }
        if (index >= columnAt.size() || columnAt[index] < 0)
            return;
        const Column column = Column(columnAt[index]);
        if (!unfit) {
            QString why = ControlCharacter(*text);
            if (why.isEmpty() && column == Mode)
                why = OutsideCodePage(*text);
            if (!why.isEmpty())
                unfit = Refusal{column, why};
        }
        fields[size_t(column)] = *text;
    };
    while (csv.next(takeField)) {
        const int lineNumber = csv.recordLine();
        const bool lineBlank = std::exchange(blank, true);
        const bool lineDecoded = std::exchange(decoded, true);
        const std::optional<Refusal> lineUnfit = std::exchange(unfit, std::nullopt);
        if (lineBlank)
            continue;
        std::vector<QString> values = std::exchange(fields, std::vector<QString>(size_t(ColumnCount)));
        if (!lineDecoded) {
            problems.add({lineNumber, QStringLiteral("line"), ImportText::tr("not UTF-8 text")});
            continue;
        }
        if (lineUnfit) {
            problems.add({lineNumber, ColumnName(lineUnfit->column), lineUnfit->reason});
            continue;
        }
        const LineValues line(std::move(values));
        std::optional<Refusal> refusal;
        const std::optional<int> slot = NamedSlot(line, refusal);
        if (slot && namedOnLine[size_t(*slot)] != 0)
            refusal = Refusal{
                Program,
                ImportText::tr("program %1 is already set on line %2").arg(*slot + 1).arg(namedOnLine[size_t(*slot)])};
        if (!refusal) {
            namedOnLine[size_t(*slot)] = lineNumber;
            refusal = StoreLine(line, result[size_t(*slot)]);
        }
        if (refusal)
            problems.add({lineNumber, ColumnName(refusal->column), refusal->reason});
    }
    if (csv.unclosedQuoteLine())
        problems.add({csv.unclosedQuoteLine(), QStringLiteral("line"), ImportText::tr("a quoted field is not closed")});
    if (!problems.empty())
        return problems;

    // What the import stores must come back from the program file it is
    // saved to: a program the file would lose or change is refused here,
    // before anything is written.
    ProgramTable readBack = EmptyProgramTable();
    TextReader reader(QByteArray::fromStdString(ComposeProgramFile(result)));
    const bool whole = ReadProgramFile(reader, readBack).result == ProgramFileResult::Read;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (namedOnLine[size_t(slot)] != 0 && (!whole || !(readBack[size_t(slot)] == result[size_t(slot)])))
            problems.add({namedOnLine[size_t(slot)], QStringLiteral("line"),
                          ImportText::tr("program %1 would not read back from a program file as it is").arg(slot + 1)});
    }
    if (problems.empty())
        table = result;
    return problems;
}

QString ImportProblemLine(const QString &file, const ImportProblem &problem)
{
    return QStringLiteral("%1:%2: %3: %4").arg(file).arg(problem.line).arg(problem.column, problem.reason);
}

} // namespace vv
