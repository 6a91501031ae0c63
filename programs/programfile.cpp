#include "programfile.h"

#include "core/appstate.h"
#include "core/codepage.h"
#include "core/operatorui.h"
#include "core/textreader.h"
#include "core/texttoint.h"
#include "core/textwriter.h"

#include <QFileInfo>

#include <optional>

namespace vv {
namespace {

QString TitleFor(const QString &path)
{
    return QStringLiteral("Vorevudoder - ") + QFileInfo(path).fileName();
}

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

// The ten words of a record, in their order in the file; the Mode follows.
constexpr std::string ProgramSlot::*kRecordWords[] = {
    &ProgramSlot::OnHourText,    &ProgramSlot::OnMinuteText, &ProgramSlot::OnSecondText,
    &ProgramSlot::OffHourText,   &ProgramSlot::OffMinuteText, &ProgramSlot::OffSecondText,
    &ProgramSlot::OnDaysText,    &ProgramSlot::OffDaysText,  &ProgramSlot::OutputsText,
    &ProgramSlot::DurationText,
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

enum class RecordResult { Read, FileEnded, BadWord };

// Reads one record into slot: ten words, then the next character that is
// not white space. The slot is only written when the whole record read and
// converted, so a record that fails leaves its slot exactly as it was,
// numbers and texts in agreement. badWord receives the refused word.
RecordResult ReadRecord(TextReader &reader, ProgramSlot &slot, std::string &badWord)
{
    ProgramSlot next = slot;
    for (std::string ProgramSlot::*word : kRecordWords) {
        std::optional<std::string> w = reader.readWord();
        if (!w)
            return RecordResult::FileEnded;
        next.*word = std::move(*w);
    }
    reader.skipWhite();
    const int mode = reader.readChar();
    if (mode < 0)
        return RecordResult::FileEnded;
    next.Mode = char(mode);

    const std::pair<int32_t *, const std::string *> conversions[] = {
        {&next.OnHour, &next.OnHourText},     {&next.OnMinute, &next.OnMinuteText},
        {&next.OnSecond, &next.OnSecondText}, {&next.OffHour, &next.OffHourText},
        {&next.OffMinute, &next.OffMinuteText}, {&next.OffSecond, &next.OffSecondText},
        {&next.Duration, &next.DurationText}, {&next.OnDays, &next.OnDaysText},
        {&next.OffDays, &next.OffDaysText},   {&next.Outputs, &next.OutputsText},
    };
    for (const auto &[number, text] : conversions) {
        const std::optional<int32_t> value = TextToInt(*text);
        if (!value) {
            badWord = *text;
            return RecordResult::BadWord;
        }
        *number = *value;
    }
    slot = std::move(next);
    return RecordResult::Read;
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

bool SaveProgramFile(AppState &state, OperatorUi &ui)
{
    const std::optional<QString> path = ui.chooseSaveFile(kProgramFileFilter);
    if (!path)
        return false;
    return SaveProgramFileTo(state, ui, *path);
}

bool SaveProgramFileTo(AppState &state, OperatorUi &ui, const QString &path)
{
    state.FilePath = WithDatExtension(path);
    // The file is replaced only once the whole content is on disk, so a
    // failure (no permission, full disk) keeps the previous file and leaves
    // the operator's unsaved marker set.
    if (!WriteTextFile(state.FilePath, ComposeProgramFile(state.Programs))) {
        ui.showMessage(state.Texts.text(49));
        return false;
    }
    state.CurrentSlot = 0;
    state.ModifiedFlag = 0;
    ui.setWindowTitle(TitleFor(state.FilePath));
    return true;
}

LoadOutcome LoadProgramFile(AppState &state, OperatorUi &ui)
{
    const std::optional<QString> path = ui.chooseOpenFile(kProgramFileFilter);
    if (!path)
        return LoadOutcome::Cancelled;
    return LoadProgramFileFrom(state, ui, *path);
}

LoadOutcome LoadProgramFileFrom(AppState &state, OperatorUi &ui, const QString &path)
{
    state.FilePath = path;
    std::optional<TextReader> reader = TextReader::open(path);
    if (!reader) {
        ui.showMessage(state.Texts.text(52));
        return LoadOutcome::Failed;
    }
    const std::optional<std::string> header = reader->readWord();
    if (!header || *header != kProgramFileHeader) {
        ui.showMessage(state.Texts.text(51));
        return LoadOutcome::Failed;
    }

    for (int slot = 0; slot < kSlotCount; ++slot) {
        std::string badWord;
        switch (ReadRecord(*reader, state.Programs[size_t(slot)], badWord)) {
        case RecordResult::Read:
            break;
        case RecordResult::FileEnded:
            state.CurrentSlot = 0;
            ui.showMessage(state.Texts.text(50));
            return LoadOutcome::Failed;
        case RecordResult::BadWord:
            ui.showMessage(QStringLiteral("'") + FromCp1250(badWord)
                           + QStringLiteral("' is not a valid integer value"));
            return LoadOutcome::ConversionError;
        }
    }

    state.ModifiedFlag = 0;
    state.CurrentSlot = 0;
    ui.setWindowTitle(TitleFor(path));
    return LoadOutcome::Loaded;
}

} // namespace vv
