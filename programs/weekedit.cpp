// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/weekedit.h"

#include <algorithm>
#include <array>

namespace vv {

namespace {

// The programs among `slots` that fire, each once, in slot order.
std::vector<int> FiringSlots(const ProgramTable &table, const std::vector<int> &slots)
{
    std::vector<int> chosen;
    for (int slot : slots) {
        // Slots out of range or not firing are dropped silently, so callers may index the table
        // with the result unchecked.
        if (slot >= 0 && slot < kSlotCount && Fires(table[size_t(slot)]))
            chosen.push_back(slot);
    }
    // std::unique removes only neighbours, hence the sort: 5, 2, 5 becomes 2, 5. A slot left in
    // twice would be shifted or lengthened twice.
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    return chosen;
}

// Writes a program as the editor's store writes it: the switch-off fields
// equal the switch-on fields, mode 'i', every text copy printed afresh.
void WriteProgram(ProgramSlot &slot, int second, int days, int outputs, int duration)
{
    // The second must lie within one day, 0 to 86399; ShiftPrograms takes whole days off before it
    // calls this.
    slot.OnHour = slot.OffHour = second / 3600;
    slot.OnMinute = slot.OffMinute = second / 60 % 60;
    slot.OnSecond = slot.OffSecond = second % 60;
    slot.OnDays = slot.OffDays = days;
    slot.Outputs = outputs;
    slot.Duration = duration;
    slot.Mode = 'i';
    slot.OnHourText = slot.OffHourText = PrintNumber(slot.OnHour, 2);
    slot.OnMinuteText = slot.OffMinuteText = PrintNumber(slot.OnMinute, 2);
    slot.OnSecondText = slot.OffSecondText = PrintNumber(slot.OnSecond, 2);
    // The days are printed without padding, unlike in PrintSlotTexts: day code 5 stands as "5"
    // here and becomes "05" once a sort exchanges the slot.
    slot.OnDaysText = slot.OffDaysText = PrintNumber(days, 0);
    slot.OutputsText = PrintNumber(outputs, 3);
    slot.DurationText = PrintNumber(duration, 3);
}

// To be called after a number was changed directly. It brings the switch-off fields, the mode and
// the texts back in line with the switch-on fields.
void Rewrite(ProgramSlot &slot)
{
    WriteProgram(slot, SecondOfDay(slot), slot.OnDays, slot.Outputs, slot.Duration);
}

bool DurationFits(int duration)
{
    return duration >= kMinDuration && duration <= kMaxDuration;
}

// Sorts the banks of `slots` as a store does and tells where the programs
// of `slots` stand afterwards.
WeekEditResult Sorted(ProgramTable &table, const std::vector<int> &slots)
{
    WeekEditResult result;
    std::array<int, kSlotCount> moved{};
    // Slots of a bank that is not sorted below map to themselves.
    for (int i = 0; i < kSlotCount; ++i)
        moved[size_t(i)] = i;
    for (int bank = 1; bank <= 2; ++bank) {
        // A bank without an edited program is left alone, so its order and its texts stay as they
        // were.
        if (std::any_of(slots.begin(), slots.end(), [bank](int slot) { return BankOfSlot(slot) == bank; })) {
            std::array<int, kSlotCount> bankMoved{};
            SortBank(table, bank, &bankMoved);
            for (int i = (bank - 1) * kBankSize; i < bank * kBankSize; ++i)
                moved[size_t(i)] = bankMoved[size_t(i)];
        }
    }
    // The new places come in the order of `slots`: programs[k] tells where slots[k] went.
    for (int slot : slots)
        result.programs.push_back(moved[size_t(slot)]);
    return result;
}

// The functions below return a refusal before they write to the caller's table, so a refused edit
// changes nothing.
WeekEditResult Refused(WeekEditRefusal refusal)
{
    WeekEditResult result;
    result.refusal = refusal;
    return result;
}

// Copies each program with its days or outputs replaced, into the first
// free row of its bank; all or none.
template <typename Change>
WeekEditResult CopyEach(ProgramTable &table, const std::vector<int> &chosen, Change change)
{
    // Works on a copy of the table, so that a bank that fills up halfway leaves the caller's table
    // untouched.
    ProgramTable copy = table;
    std::vector<int> made;
    for (int slot : chosen) {
        // Searches the copy, where earlier duplicates already have outputs and count as taken.
        // Sorting waits until the end, since moving slots now would make the numbers in `chosen`
        // wrong.
        const int free = FirstFreeSlot(copy, BankOfSlot(slot));
        if (free < 0)
            return Refused(WeekEditRefusal::BankFull);
        copy[size_t(free)] = copy[size_t(slot)];
        change(copy[size_t(free)]);
        // The change sets only a number; this makes the texts and switch-off fields follow.
        Rewrite(copy[size_t(free)]);
        made.push_back(free);
    }
    table = copy;
    // Reports the places of the new copies only, though the sort may move the originals too.
    return Sorted(table, made);
}

} // namespace

// Reads an optional sign and then plain seconds, hh:mm or hh:mm:ss, with spaces allowed at both
// ends. "90" is 90 seconds, "-1:30" is -5400 and "+0:00:10" is 10. Anything else gives nullopt.
std::optional<int> ParseTimeShift(const std::string &text)
{
    size_t at = 0;
    while (at < text.size() && text[at] == ' ')
        ++at;
    int sign = 1;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        sign = text[at] == '-' ? -1 : 1;
        ++at;
    }
    std::vector<int> parts{0};
    int digits = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c >= '0' && c <= '9') {
            if (++digits > 6)
                return std::nullopt;
            parts.back() = parts.back() * 10 + (c - '0');
        } else if (c == ':' && digits > 0 && parts.size() < 3) {
            parts.push_back(0);
            digits = 0;
        } else if (c == ' ') {
            // Only spaces may follow from here on, so "1 30" is refused by the next loop.
            break;
        } else {
            return std::nullopt;
        }
    }
    for (; at < text.size(); ++at) {
        if (text[at] != ' ')
            return std::nullopt;
    }
    // Catches an empty text, a sign alone and a colon at the end such as "1:".
    if (digits == 0)
        return std::nullopt;
    int seconds = 0;
    if (parts.size() == 1) {
        seconds = parts[0];
    } else {
        // hh:mm or hh:mm:ss; minutes and seconds below 60.
        for (size_t i = 1; i < parts.size(); ++i) {
            if (parts[i] > 59)
                return std::nullopt;
        }
        seconds = parts[0] * 3600 + parts[1] * 60 + (parts.size() == 3 ? parts[2] : 0);
    }
    // The hours may pass 23, "25:00" being 90000 seconds, but the shift must stay below one week
    // in either direction.
    if (seconds >= kSecondsPerWeek)
        return std::nullopt;
    return sign * seconds;
}

// Finds the firings still running when the day begins. One of 120 s from Sunday 23:59:00 began 60
// s before Monday's midnight and is carried in. One that starts exactly at midnight has before 0
// and is left out, as is one that ends exactly then.
std::vector<Firing> CarriedInto(const std::vector<Firing> &weekFirings, int day)
{
    std::vector<Firing> carried;
    const int midnight = day * kSecondsPerDay;
    for (const Firing &firing : weekFirings) {
        // How long before this midnight it began, on the circle of the week.
        const int before = ((midnight - firing.start) % kSecondsPerWeek + kSecondsPerWeek) % kSecondsPerWeek;
        if (before > 0 && before < firing.duration)
            carried.push_back(firing);
    }
    return carried;
}

// Turns the seven day bits in a circle: Sunday (64) by 1 gives 128 | 1, masked to 1, which is
// Monday, and Monday by -1 becomes a shift of 6 and gives Sunday. Bits above the week stay in
// place.
int RotateDays(int dayCode, int days)
{
    const int shift = ((days % kDaysPerWeek) + kDaysPerWeek) % kDaysPerWeek;
    const int week = dayCode & 0x7F;
    const int rotated = ((week << shift) | (week >> (kDaysPerWeek - shift))) & 0x7F;
    return (dayCode & ~0x7F) | rotated;
}

// Outputs alone decide what is free, as in SortBank. A full bank gives -1 here, whereas SortBank
// returns 0.
int FirstFreeSlot(const ProgramTable &table, int bank)
{
    for (int slot = (bank - 1) * kBankSize; slot < bank * kBankSize; ++slot) {
        if (table[size_t(slot)].Outputs == 0)
            return slot;
    }
    return -1;
}

// Compares numbers and mode but not the texts, so day texts "5" and "05" make no difference.
bool SameProgram(const ProgramSlot &a, const ProgramSlot &b)
{
    return a.OnHour == b.OnHour && a.OnMinute == b.OnMinute && a.OnSecond == b.OnSecond && a.OffHour == b.OffHour
           && a.OffMinute == b.OffMinute && a.OffSecond == b.OffSecond && a.OnDays == b.OnDays && a.OffDays == b.OffDays
           && a.Outputs == b.Outputs && a.Duration == b.Duration && a.Mode == b.Mode;
}

WeekEditResult ShiftPrograms(ProgramTable &table, const std::vector<int> &slots, int seconds)
{
    const std::vector<int> chosen = FiringSlots(table, slots);
    if (chosen.empty())
        return Refused(WeekEditRefusal::NothingChosen);
    // Whole weeks lead back to the same days and time, so they drop out; the sign stays.
    seconds %= kSecondsPerWeek;
    for (int slot : chosen) {
        ProgramSlot &program = table[size_t(slot)];
        const int moved = SecondOfDay(program) + seconds;
        // Whole days crossed, rounded down: -1 for a move before midnight.
        const int days = moved >= 0 ? moved / kSecondsPerDay : -((-moved + kSecondsPerDay - 1) / kSecondsPerDay);
        // Monday 23:30 plus an hour is 88200, so one day is crossed and 1800 remains: Tuesday
        // 00:30. Monday 00:10 less 20 minutes is -600, which gives -1 day and 85800: Sunday 23:50.
        const int second = moved - days * kSecondsPerDay;
        WriteProgram(program, second, RotateDays(program.OnDays, days), program.Outputs, program.Duration);
    }
    return Sorted(table, chosen);
}

WeekEditResult SetDuration(ProgramTable &table, const std::vector<int> &slots, int duration)
{
    const std::vector<int> chosen = FiringSlots(table, slots);
    // Comes before the range test, so an empty choice with a bad duration is reported as
    // NothingChosen.
    if (chosen.empty())
        return Refused(WeekEditRefusal::NothingChosen);
    if (!DurationFits(duration))
        return Refused(WeekEditRefusal::DurationRange);
    for (int slot : chosen) {
        ProgramSlot &program = table[size_t(slot)];
        program.Duration = duration;
        Rewrite(program);
    }
    return Sorted(table, chosen);
}

WeekEditResult ChangeDuration(ProgramTable &table, const std::vector<int> &slots, int seconds)
{
    const std::vector<int> chosen = FiringSlots(table, slots);
    if (chosen.empty())
        return Refused(WeekEditRefusal::NothingChosen);
    // Checks the whole choice before anything is written: if one program would leave the range,
    // none is changed.
    for (int slot : chosen) {
        if (!DurationFits(table[size_t(slot)].Duration + seconds))
            return Refused(WeekEditRefusal::DurationRange);
    }
    for (int slot : chosen) {
        ProgramSlot &program = table[size_t(slot)];
        program.Duration += seconds;
        Rewrite(program);
    }
    return Sorted(table, chosen);
}

WeekEditResult MoveToDay(ProgramTable &table, int slot, int day, bool copy)
{
    const std::vector<int> chosen = FiringSlots(table, {slot});
    if (chosen.empty() || day < 0 || day >= kDaysPerWeek)
        return Refused(WeekEditRefusal::NothingChosen);
    const int dayBit = 1 << day;
    if (copy)
        return CopyEach(table, chosen, [dayBit](ProgramSlot &program) { program.OnDays = dayBit; });
    ProgramSlot &program = table[size_t(slot)];
    const int week = program.OnDays & 0x7F;
    // Not zero when more than one day is set: 5 & 4 is 4, while 4 & 3 is 0. Only a move is refused
    // for this; a copy takes just the target day.
    if ((week & (week - 1)) != 0)
        return Refused(WeekEditRefusal::SeveralDays);
    program.OnDays = (program.OnDays & ~0x7F) | dayBit;
    Rewrite(program);
    return Sorted(table, chosen);
}

WeekEditResult CopyToDays(ProgramTable &table, const std::vector<int> &slots, int days, bool copy)
{
    const std::vector<int> chosen = FiringSlots(table, slots);
    if (chosen.empty())
        return Refused(WeekEditRefusal::NothingChosen);
    // Masked before the test for zero, so a code with only higher bits counts as no day.
    days &= 0x7F;
    if (days == 0)
        return Refused(WeekEditRefusal::NoDayOrOutput);
    if (copy)
        return CopyEach(table, chosen, [days](ProgramSlot &program) { program.OnDays = days; });
    for (int slot : chosen) {
        ProgramSlot &program = table[size_t(slot)];
        // Adds to the days already set and never removes one; with `copy` the new program gets
        // only the given days.
        program.OnDays |= days;
        Rewrite(program);
    }
    return Sorted(table, chosen);
}

WeekEditResult CopyToOutputs(ProgramTable &table, const std::vector<int> &slots, int outputs, bool copy)
{
    const std::vector<int> chosen = FiringSlots(table, slots);
    if (chosen.empty())
        return Refused(WeekEditRefusal::NothingChosen);
    outputs &= 0xFF;
    if (outputs == 0)
        return Refused(WeekEditRefusal::NoDayOrOutput);
    if (copy)
        return CopyEach(table, chosen, [outputs](ProgramSlot &program) { program.Outputs = outputs; });
    for (int slot : chosen) {
        ProgramSlot &program = table[size_t(slot)];
        // Outputs are added in the same way, so mask 1 with 4 becomes 5, whereas a copy carries
        // only the given ones.
        program.Outputs |= outputs;
        Rewrite(program);
    }
    return Sorted(table, chosen);
}

WeekEditResult DuplicatePrograms(ProgramTable &table, const std::vector<int> &slots)
{
    const std::vector<int> chosen = FiringSlots(table, slots);
    if (chosen.empty())
        return Refused(WeekEditRefusal::NothingChosen);
    // A copy starts at the same time with the same outputs as its original, so CheckSchedule
    // reports the two as SameTime until one is changed.
    return CopyEach(table, chosen, [](ProgramSlot &) {});
}

WeekEditResult DeletePrograms(ProgramTable &table, const std::vector<int> &slots)
{
    const std::vector<int> chosen = FiringSlots(table, slots);
    if (chosen.empty())
        return Refused(WeekEditRefusal::NothingChosen);
    for (int slot : chosen)
        ResetSlot(table, slot);
    // There is no sort here: the other programs keep their slots, gaps remain, and the result
    // lists no programs.
    return {};
}

WeekEditResult CreateProgram(ProgramTable &table, int bank, int output, int day, int second, int duration)
{
    if (output < 1 || output > kOutputCount || day < 0 || day >= kDaysPerWeek || second < 0 || second >= kSecondsPerDay)
        return Refused(WeekEditRefusal::NothingChosen);
    if (!DurationFits(duration))
        return Refused(WeekEditRefusal::DurationRange);
    // A bank number other than 2 is taken as bank 1.
    const int free = FirstFreeSlot(table, bank == 2 ? 2 : 1);
    if (free < 0)
        return Refused(WeekEditRefusal::BankFull);
    // Output counts from 1 and day from 0, so output 3 on day 2 gives 4 for both masks.
    WriteProgram(table[size_t(free)], second, 1 << day, 1 << (output - 1), duration);
    return Sorted(table, {free});
}

} // namespace vv
