// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/programtable.h"

#include <cstdio>
#include <utility>

namespace vv {
namespace {

// The numbers and Mode of a slot; the text copies stay where they are.
void CopyNumbers(const ProgramSlot &from, ProgramSlot &to)
{
    to.OnHour = from.OnHour;
    to.OnMinute = from.OnMinute;
    to.OnSecond = from.OnSecond;
    to.OffHour = from.OffHour;
    to.OffMinute = from.OffMinute;
    to.OffSecond = from.OffSecond;
    to.OnDays = from.OnDays;
    to.OffDays = from.OffDays;
    to.Outputs = from.Outputs;
    to.Duration = from.Duration;
    to.Mode = from.Mode;
}

// Whether slot i switches on later than slot j; equal times are not later.
bool SwitchesOnLater(const ProgramSlot &i, const ProgramSlot &j)
{
    if (i.OnHour != j.OnHour)
        return i.OnHour > j.OnHour;
    if (i.OnMinute != j.OnMinute)
        return i.OnMinute > j.OnMinute;
    return i.OnSecond > j.OnSecond;
}

} // namespace

// Pads with leading zeros to at least minDigits and never shortens: 5 with 2 gives "05", 123 with
// 2 gives "123", and 0 asks for no padding. A minus sign takes up one of the places. Keep
// minDigits at 23 or less, because n is the full wanted length and has to fit the buffer.
std::string PrintNumber(int32_t value, int minDigits)
{
    char buffer[24];
    const int n = std::snprintf(buffer, sizeof buffer, "%0*d", minDigits, int(value));
    return std::string(buffer, size_t(n));
}

// Outputs 0 is what makes the slot count as empty for SortBank and FirstFreeSlot. The texts are
// set by hand, because PrintSlotTexts would give "00" for the days and "000" for the outputs
// instead of "0".
void ResetSlot(ProgramTable &table, int slot)
{
    ProgramSlot &s = table[size_t(slot)];
    s.OnHourText = "12";
    s.OnMinuteText = "00";
    s.OnSecondText = "00";
    s.OffHourText = "12";
    s.OffMinuteText = "00";
    s.OffSecondText = "00";
    s.DurationText = "001";
    s.OnDaysText = "0";
    s.OffDaysText = "0";
    s.OutputsText = "0";

    s.OnHour = 12;
    s.OnMinute = 0;
    s.OnSecond = 0;
    s.OffHour = 12;
    s.OffMinute = 0;
    s.OffSecond = 0;
    s.Duration = 1;
    s.OnDays = 0;
    s.OffDays = 0;
    s.Outputs = 0;
    s.Mode = 'n';
}

void PrintSlotTexts(ProgramSlot &slot)
{
    slot.OnHourText = PrintNumber(slot.OnHour, 2);
    slot.OnMinuteText = PrintNumber(slot.OnMinute, 2);
    slot.OnSecondText = PrintNumber(slot.OnSecond, 2);
    slot.OffHourText = PrintNumber(slot.OffHour, 2);
    slot.OffMinuteText = PrintNumber(slot.OffMinute, 2);
    slot.OffSecondText = PrintNumber(slot.OffSecond, 2);
    slot.DurationText = PrintNumber(slot.Duration, 3);
    slot.OnDaysText = PrintNumber(slot.OnDays, 2);
    slot.OffDaysText = PrintNumber(slot.OffDays, 2);
    slot.OutputsText = PrintNumber(slot.Outputs, 3);
}

// Overwrites the numbers in kScratchSlot, so nothing worth keeping may stand there.
void SwapSlots(ProgramTable &table, int a, int b)
{
    ProgramSlot &scratch = table[kScratchSlot];
    ProgramSlot &first = table[size_t(a)];
    ProgramSlot &second = table[size_t(b)];
    CopyNumbers(first, scratch);
    CopyNumbers(second, first);
    CopyNumbers(scratch, second);
    // The texts are printed anew rather than exchanged, so after a swap
    // both slots carry the device's forms ("05", "000").
    PrintSlotTexts(first);
    PrintSlotTexts(second);
}

// Brings the programs with outputs to the front of a bank in order of switch-on time and the empty
// slots behind them; days play no part. The bank counts from 1, so bank 2 starts at slot
// kBankSize. The result is the row, from 0, of the first empty slot. It is 0 for an entirely empty
// bank and also for a full one.
int SortBank(ProgramTable &table, int bank, std::array<int, kSlotCount> *moved)
{
    const int first = kBankSize * (bank - 1);
    const int end = kBankSize * bank;
    // origin[i]: the slot whose program stands in slot i now.
    std::array<int, kSlotCount> origin{};
    for (int i = 0; i < kSlotCount; ++i)
        origin[size_t(i)] = i;
    auto swap = [&](int i, int j) {
        SwapSlots(table, i, j);
        std::swap(origin[size_t(i)], origin[size_t(j)]);
    };
    // A plain exchange sort over the bank: slots that compare equal may
    // change their order, and only exchanged slots are reprinted.
    for (int i = first; i < end; ++i) {
        for (int j = i + 1; j < end; ++j) {
            const ProgramSlot &si = table[size_t(i)];
            const ProgramSlot &sj = table[size_t(j)];
            if (si.Outputs != 0 && sj.Outputs != 0 && SwitchesOnLater(si, sj))
                swap(i, j);
            // Reads the table again, since the swap above may have changed both slots. Once slot i
            // holds a program it never becomes empty again in this pass.
            if (table[size_t(i)].Outputs == 0 && table[size_t(j)].Outputs != 0)
                swap(i, j);
        }
    }
    // Turns origin round, so that moved[old slot] is the new slot. With 08:00, empty, 06:00 in
    // slots 0 to 2, origin ends as 2, 0, 1, which makes moved 1, 2, 0. Slots outside the bank map
    // to themselves.
    if (moved) {
        for (int i = 0; i < kSlotCount; ++i)
            (*moved)[size_t(origin[size_t(i)])] = i;
    }
    for (int k = 0; k < kBankSize; ++k) {
        if (table[size_t(first + k)].Outputs == 0)
            return k;
    }
    return 0;
}

// The switch-off days must match as well as the time, and a slot without outputs gets 'n' even
// when they do.
char ModeRule(const ProgramSlot &slot)
{
    const bool offEqualsOn = slot.OffHour == slot.OnHour && slot.OffMinute == slot.OnMinute
                             && slot.OffSecond == slot.OnSecond && slot.OffDays == slot.OnDays;
    return offEqualsOn && slot.Outputs != 0 ? 'i' : 'n';
}

std::string BankRowName(int slot)
{
    return PrintNumber(BankOfSlot(slot), 0) + "-" + PrintNumber(RowOfSlot(slot), 2);
}

// Tests only whether the numbers fit their bytes and the 16-bit duration, not whether they make
// sense: hour 25 passes here and fails ValidTime. The switch-off fields and Mode are not looked
// at.
bool FitsDevice(const ProgramSlot &slot)
{
    auto isByte = [](int32_t value) { return value >= 0 && value <= 255; };
    return isByte(slot.Outputs) && isByte(slot.OnDays) && isByte(slot.OnHour) && isByte(slot.OnMinute)
           && isByte(slot.OnSecond) && slot.Duration >= 0 && slot.Duration <= 65535;
}

// An hour of 255 fits a byte, yet it is refused in slot 0 and accepted in the other slots.
bool FitsDeviceAt(const ProgramSlot &slot, int index)
{
    return FitsDevice(slot) && !(index == 0 && slot.OnHour == 0xFF);
}

} // namespace vv
