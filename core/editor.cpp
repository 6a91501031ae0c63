// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/editor.h"

#include "base/codepage.h"
#include "base/operatorprompts.h"
#include "base/texttoint.h"
#include "core/appstate.h"
#include "lang/textids.h"

#include <optional>

namespace vv {
namespace {

std::optional<int32_t> FieldValue(const QString &field)
{
    return TextToInt(ToCp1250(field));
}

// The editor's own range for a typed duration, and the device's for one
// that came from elsewhere.
constexpr int32_t kMaxTypedDuration = 999;
constexpr int32_t kMaxDuration = 65535;

// One time field: its text, its range, and what is shown when it fails.
struct TimeCheck {
    const QString &field;
    int32_t max;
    QString notInteger;
    QString outOfRange;
};

} // namespace

void LoadEditor(const AppState &state, EditorFields &fields)
{
    const ProgramSlot &slot = state.Programs[size_t(state.CurrentSlot)];
    fields.Caption = QString::number(state.CurrentSlot + 1);
    fields.OnHour = FromCp1250(slot.OnHourText);
    fields.OnMinute = FromCp1250(slot.OnMinuteText);
    fields.OnSecond = FromCp1250(slot.OnSecondText);
    fields.OffHour = FromCp1250(slot.OffHourText);
    fields.OffMinute = FromCp1250(slot.OffMinuteText);
    fields.OffSecond = FromCp1250(slot.OffSecondText);
    fields.Duration = FromCp1250(slot.DurationText);

    // Only a program file can bring a day or output word that does not
    // convert; such a slot shows no checks and an output value of 0.
    // Bits beyond the check lists are not shown.
    const int32_t days = TextToInt(slot.OnDaysText).value_or(0);
    for (size_t i = 0; i < fields.Days.size(); ++i)
        fields.Days[i] = (days >> i) & 1;
    const int32_t outputs = TextToInt(slot.OutputsText).value_or(0);
    for (size_t i = 0; i < fields.Outputs.size(); ++i)
        fields.Outputs[i] = (outputs >> i) & 1;
    fields.OutputValue = ShowOutputValue(state, outputs);
}

bool StoreEditor(AppState &state, OperatorPrompts &ui, const EditorFields &fields)
{
    const TextTable &t = state.Texts;
    // The switch-off fields are hidden, so their messages are fixed texts.
    const TimeCheck checks[] = {
        {fields.OnHour, 23, t.text(txt::OnHourNotNumber), t.text(txt::OnHourOutOfRange)},
        {fields.OnMinute, 59, t.text(txt::OnMinuteNotNumber), t.text(txt::OnMinuteOutOfRange)},
        {fields.OnSecond, 59, t.text(txt::OnSecondNotNumber), t.text(txt::OnSecondOutOfRange)},
        {fields.OffHour, 23, QStringLiteral("Kikapcsolási óra adathiba !"), QStringLiteral("Kikapcsolási óra 0-23 !")},
        {fields.OffMinute, 59, QStringLiteral("Kikapcsolási perc adathiba !"),
         QStringLiteral("Kikapcsolási perc 0-59 !")},
        {fields.OffSecond, 59, QStringLiteral("Kikapcsolási mp adathiba !"), QStringLiteral("Kikapcsolási mp 0-59 !")},
    };
    int32_t time[3] = {};
    for (size_t i = 0; i < std::size(checks); ++i) {
        const std::optional<int32_t> value = FieldValue(checks[i].field);
        if (!value) {
            ui.showMessage(checks[i].notInteger);
            return false;
        }
        if (*value < 0 || *value > checks[i].max) {
            ui.showMessage(checks[i].outOfRange);
            return false;
        }
        if (i < 3)
            time[i] = *value;
    }

    int32_t days = 0;
    for (size_t i = 0; i < fields.Days.size(); ++i)
        days |= int32_t(fields.Days[i]) << i;
    const int32_t mask = OutputMask(fields);
    ProgramSlot &slot = state.Programs[size_t(state.CurrentSlot)];

    // Every check runs before the slot is touched: a refused store changes
    // nothing in it. Without an output the duration is not asked for.
    std::optional<int32_t> duration;
    if (mask != 0) {
        duration = FieldValue(fields.Duration);
        if (!duration) {
            ui.showMessage(t.text(txt::DurationNotNumber));
            return false;
        }
        // A duration over 999 s comes from a file or the week view; it is
        // kept as it is while the operator leaves its field as shown.
        const bool keptAsShown = fields.Duration == FromCp1250(slot.DurationText) && *duration == slot.Duration
                                 && *duration >= 1 && *duration <= kMaxDuration;
        if ((*duration < 1 || *duration > kMaxTypedDuration) && !keptAsShown) {
            ui.showMessage(t.text(txt::DurationOutOfRange));
            return false;
        }
    }

    state.ModifiedFlag = 1;
    slot.OnHour = slot.OffHour = time[0];
    slot.OnMinute = slot.OffMinute = time[1];
    slot.OnSecond = slot.OffSecond = time[2];
    slot.OnDays = slot.OffDays = days;
    slot.Outputs = mask;

    slot.OnHourText = slot.OffHourText = PrintNumber(time[0], 2);
    slot.OnMinuteText = slot.OffMinuteText = PrintNumber(time[1], 2);
    slot.OnSecondText = slot.OffSecondText = PrintNumber(time[2], 2);
    slot.OnDaysText = slot.OffDaysText = PrintNumber(days, 0);
    slot.OutputsText = PrintNumber(mask, 3);

    // Without an output the slot keeps its former duration and is off.
    if (mask == 0) {
        slot.Mode = 'n';
        ui.showMessage(t.text(txt::NoOutputSelected));
        return true;
    }
    slot.Duration = *duration;
    slot.DurationText = PrintNumber(*duration, 3);
    slot.Mode = 'i';
    return true;
}

QString ShowOutputValue(const AppState &state, int mask)
{
    return state.Texts.text(txt::OutputsWord) + QStringLiteral(": ") + QString::fromStdString(PrintNumber(mask, 3));
}

int OutputMask(const EditorFields &fields)
{
    int mask = 0;
    for (size_t i = 0; i < fields.Outputs.size(); ++i)
        mask |= int(fields.Outputs[i]) << i;
    return mask;
}

void CheckWorkdays(EditorFields &fields)
{
    for (size_t i = 0; i < fields.Days.size(); ++i)
        fields.Days[i] = i < 5;
}

void CheckWeekend(EditorFields &fields)
{
    for (size_t i = 0; i < fields.Days.size(); ++i)
        fields.Days[i] = i >= 5;
}

void CheckAllDays(EditorFields &fields)
{
    fields.Days.fill(true);
}

} // namespace vv
