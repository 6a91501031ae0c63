// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/programfile.h"

#include "base/textreader.h"
#include "base/texttoint.h"

#include <QFileInfo>

#include <optional>

namespace vv {
namespace {

// Where the last path element starts: after the last separator (and, on
// Windows, after a drive's colon).
qsizetype LastElementStart(const QString &path)
{
    qsizetype start = path.lastIndexOf(QLatin1Char('/')) + 1;
#ifdef Q_OS_WIN
    start = std::max(start, path.lastIndexOf(QLatin1Char('\\')) + 1);
    start = std::max(start, path.lastIndexOf(QLatin1Char(':')) + 1);
#endif
    return start;
}

// The longest word a record may hold. A program file written by this
// system holds at most 11 characters ("-2147483648") in a word; a longer one
// is refused like a record cut short, and it is never kept whole in memory.
constexpr size_t kMaxWordChars = 255;

// The ten words of a record, in their order in the file; the Mode follows.
constexpr std::string ProgramSlot::*kRecordWords[] = {
    &ProgramSlot::OnHourText,    &ProgramSlot::OnMinuteText,  &ProgramSlot::OnSecondText, &ProgramSlot::OffHourText,
    &ProgramSlot::OffMinuteText, &ProgramSlot::OffSecondText, &ProgramSlot::OnDaysText,   &ProgramSlot::OffDaysText,
    &ProgramSlot::OutputsText,   &ProgramSlot::DurationText,
};

void AppendRecord(std::string &out, const ProgramSlot &s)
{
    for (std::string ProgramSlot::*word : kRecordWords) {
        out += s.*word;
        out += ' ';
    }
    out += s.Mode;
    out += '\n';
}

// Reads one record into slot: ten words, then the next character that is
// not white space. The slot is only written when the whole record read and
// converted, so a record that fails leaves its slot exactly as it was,
// numbers and texts in agreement. badWord receives the refused word.
ProgramFileResult ReadRecord(TextReader &reader, ProgramSlot &slot, std::string &badWord)
{
    ProgramSlot next = slot;
    for (std::string ProgramSlot::*word : kRecordWords) {
        std::optional<std::string> w = reader.readWord(kMaxWordChars);
        if (!w || w->size() > kMaxWordChars)
            return ProgramFileResult::FileEnded;
        next.*word = std::move(*w);
    }
    reader.skipWhite();
    const int mode = reader.readChar();
    if (mode < 0)
        return ProgramFileResult::FileEnded;
    next.Mode = char(mode);

    const std::pair<int32_t *, const std::string *> conversions[] = {
        {&next.OnHour, &next.OnHourText},       {&next.OnMinute, &next.OnMinuteText},
        {&next.OnSecond, &next.OnSecondText},   {&next.OffHour, &next.OffHourText},
        {&next.OffMinute, &next.OffMinuteText}, {&next.OffSecond, &next.OffSecondText},
        {&next.Duration, &next.DurationText},   {&next.OnDays, &next.OnDaysText},
        {&next.OffDays, &next.OffDaysText},     {&next.Outputs, &next.OutputsText},
    };
    for (const auto &[number, text] : conversions) {
        const std::optional<int32_t> value = TextToInt(*text);
        if (!value) {
            badWord = *text;
            return ProgramFileResult::BadWord;
        }
        *number = *value;
    }
    slot = std::move(next);
    return ProgramFileResult::Read;
}

} // namespace

QString WithDatExtension(const QString &path)
{
    const qsizetype start = LastElementStart(path);
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < start)
        return path + QStringLiteral(".dat");
    if (path.mid(dot).compare(QStringLiteral(".dat"), Qt::CaseInsensitive) == 0)
        return path;
    return path.left(dot) + QStringLiteral(".dat");
}

std::string ComposeProgramFile(const ProgramTable &table)
{
    std::string out = kProgramFileHeader;
    out += '\n';
    out.reserve(size_t(kSlotCount) * 32 + out.size());
    for (int slot = 0; slot < kSlotCount; ++slot)
        AppendRecord(out, table[size_t(slot)]);
    return out;
}

QString ProgramFileTitle(const QString &path)
{
    return QStringLiteral("Vorevudoder - ") + QFileInfo(path).fileName();
}

ProgramFileRead ReadProgramFile(const QString &path, ProgramTable &table)
{
    std::optional<TextReader> reader = TextReader::open(path);
    if (!reader)
        return {ProgramFileResult::NotOpened, {}};
    return ReadProgramFile(*reader, table);
}

ProgramFileRead ReadProgramFile(TextReader &reader, ProgramTable &table)
{
    // Read no further than the header's length: a file that does not begin
    // with it is refused at once, however large it is.
    const std::optional<std::string> header = reader.readWord(sizeof kProgramFileHeader - 1);
    if (!header || *header != kProgramFileHeader)
        return {ProgramFileResult::BadHeader, {}};

    // Nothing after the 100th record is read.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        ProgramFileRead read;
        read.result = ReadRecord(reader, table[size_t(slot)], read.badWord);
        if (read.result != ProgramFileResult::Read)
            return read;
    }
    return {ProgramFileResult::Read, {}};
}

} // namespace vv
