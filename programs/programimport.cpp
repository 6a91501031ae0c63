// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/programimport.h"

#include "base/codepage.h"
#include "base/csvreader.h"
#include "programs/schedulereport.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringDecoder>

#include <array>
#include <optional>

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
    LineValues(const std::array<int, ColumnCount> &positions, std::vector<QString> fields)
        : m_positions(positions)
        , m_fields(std::move(fields))
    {
    }
    QString operator[](Column column) const
    {
        const int at = m_positions[size_t(column)];
        return at >= 0 && size_t(at) < m_fields.size() ? m_fields[size_t(at)] : QString();
    }

private:
    const std::array<int, ColumnCount> &m_positions;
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
        refusal = Refusal{a, badA.arg(line[a])};
        return std::nullopt;
    }
    if (!line[b].isEmpty() && !(fromB = parseB(line[b]))) {
        refusal = Refusal{b, badB.arg(line[b])};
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

// The slot a line names, 0..99.
std::optional<int> NamedSlot(const LineValues &line, std::optional<Refusal> &refusal)
{
    std::optional<int> byProgram;
    if (!line[Program].isEmpty()) {
        byProgram = Digits(line[Program]);
        if (!byProgram || *byProgram < 1 || *byProgram > kSlotCount) {
            refusal = Refusal{Program, ImportText::tr("\"%1\" is not a program number 1-100").arg(line[Program])};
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
        refusal = Refusal{Bank, ImportText::tr("\"%1\" is not a bank 1-2").arg(line[Bank])};
        return std::nullopt;
    }
    const std::optional<int> row = Digits(line[Row]);
    if (!row || *row < 1 || *row > kBankSize) {
        refusal = Refusal{Row, ImportText::tr("\"%1\" is not a row 1-50").arg(line[Row])};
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
    static const QRegularExpression timeForm(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    const QRegularExpressionMatch time = timeForm.match(timeText);
    if (!time.hasMatch())
        return Refusal{Time, ImportText::tr("\"%1\" is not a time h:mm or h:mm:ss").arg(timeText)};
    const int hour = time.captured(1).toInt();
    const int minute = time.captured(2).toInt();
    const int second = time.capturedLength(3) > 0 ? time.captured(3).toInt() : 0;
    if (hour > 23 || minute > 59 || second > 59)
        return Refusal{Time,
                       ImportText::tr("\"%1\" is not a time of day: hour 0-23, minute and second 0-59").arg(timeText)};

    const QString durationText = line[Duration];
    if (durationText.isEmpty())
        return Refusal{Duration, ImportText::tr("missing: a program with outputs needs its duration")};
    const std::optional<int> duration = Digits(durationText);
    if (!duration || *duration < 1 || *duration > 65535)
        return Refusal{Duration, ImportText::tr("\"%1\" is not a duration 1-65535 seconds").arg(durationText)};

    char mode = 'i';
    if (!line[Mode].isEmpty()) {
        const std::string byte = ToCp1250(line[Mode]);
        if (line[Mode].size() != 1 || byte.size() != 1)
            return Refusal{Mode, ImportText::tr("\"%1\" is not one character").arg(line[Mode])};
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

} // namespace

ProgramTable EmptyProgramTable()
{
    ProgramTable table{};
    for (int slot = 0; slot < kSlotCount; ++slot)
        ResetSlot(table, slot);
    return table;
}

std::vector<ImportProblem> ImportProgramsCsv(std::string_view bytes, ProgramTable &table)
{
    std::vector<ImportProblem> problems;
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    const CsvRead csv = ReadCsv(bytes, DetectCsvSeparator(bytes));

    auto blank = [](const CsvRecord &record) {
        for (const std::string &field : record.fields) {
            if (field.find_first_not_of(" \t") != std::string::npos)
                return false;
        }
        return true;
    };
    size_t next = 0;
    while (next < csv.records.size() && blank(csv.records[next]))
        ++next;
    if (next == csv.records.size()) {
        problems.push_back({csv.unclosedQuoteLine ? csv.unclosedQuoteLine : 1, QStringLiteral("header"),
                            ImportText::tr("no header line naming the columns")});
        return problems;
    }

    // The header: where each known column stands.
    const CsvRecord &header = csv.records[next++];
    std::array<int, ColumnCount> positions;
    positions.fill(-1);
    for (size_t i = 0; i < header.fields.size(); ++i) {
        const std::optional<QString> name = Decoded(header.fields[i]);
        for (int c = 0; c < ColumnCount; ++c) {
            if (!name || name->compare(ColumnName(Column(c)), Qt::CaseInsensitive) != 0)
                continue;
            if (positions[size_t(c)] >= 0) {
                problems.push_back({header.line, ColumnName(Column(c)), ImportText::tr("named twice in the header")});
                return problems;
            }
            positions[size_t(c)] = int(i);
        }
    }
    const bool namesSlots = positions[Program] >= 0 || (positions[Bank] >= 0 && positions[Row] >= 0);
    if (!namesSlots || (positions[Outputs] < 0 && positions[OutputMask] < 0)) {
        problems.push_back({header.line, QStringLiteral("header"),
                            !namesSlots ? ImportText::tr("no column names the program: program, or bank and row")
                                        : ImportText::tr("no column gives the outputs: outputs or output_mask")});
        return problems;
    }

    ProgramTable result = table;
    std::array<int, kSlotCount> namedOnLine{};
    for (; next < csv.records.size(); ++next) {
        const CsvRecord &record = csv.records[next];
        if (blank(record))
            continue;
        std::vector<QString> fields;
        fields.reserve(record.fields.size());
        bool decoded = true;
        for (const std::string &field : record.fields) {
            const std::optional<QString> text = Decoded(field);
            decoded = decoded && text;
            fields.push_back(text.value_or(QString()));
        }
        if (!decoded) {
            problems.push_back({record.line, QStringLiteral("line"), ImportText::tr("not UTF-8 text")});
            continue;
        }
        const LineValues line(positions, std::move(fields));
        std::optional<Refusal> refusal;
        const std::optional<int> slot = NamedSlot(line, refusal);
        if (slot && namedOnLine[size_t(*slot)] != 0)
            refusal = Refusal{
                Program,
                ImportText::tr("program %1 is already set on line %2").arg(*slot + 1).arg(namedOnLine[size_t(*slot)])};
        if (!refusal) {
            namedOnLine[size_t(*slot)] = record.line;
            refusal = StoreLine(line, result[size_t(*slot)]);
        }
        if (refusal)
            problems.push_back({record.line, ColumnName(refusal->column), refusal->reason});
    }
    if (csv.unclosedQuoteLine)
        problems.push_back(
            {csv.unclosedQuoteLine, QStringLiteral("line"), ImportText::tr("a quoted field is not closed")});
    if (problems.empty())
        table = result;
    return problems;
}

QString ImportProblemLine(const QString &file, const ImportProblem &problem)
{
    return QStringLiteral("%1:%2: %3: %4").arg(file).arg(problem.line).arg(problem.column, problem.reason);
}

} // namespace vv
