// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vv {

// One switching program. Every value is kept twice: as a number (sent to
// the device, compared when sorting) and as a text copy (shown in the list
// and the editor, stored in program files). The text's form depends on
// which operation wrote it last. Text copies are strings, so a value of any
// width (a device byte, a duration up to 65535, any 32-bit integer from a
// program file) fits without spilling into a neighbour.
struct ProgramSlot {
    int32_t OnHour = 0;
    int32_t OnMinute = 0;
    int32_t OnSecond = 0;
    int32_t OffHour = 0;
    int32_t OffMinute = 0;
    int32_t OffSecond = 0;
    int32_t OnDays = 0; // bit 0 Monday .. bit 6 Sunday
    int32_t OffDays = 0;
    int32_t Outputs = 0;  // bit k: output k+1; 0 marks an empty slot
    int32_t Duration = 0; // seconds
    char Mode = 0;        // 'i' timed, 'n' otherwise

    std::string OnHourText;
    std::string OnMinuteText;
    std::string OnSecondText;
    std::string OffHourText;
    std::string OffMinuteText;
    std::string OffSecondText;
    std::string OnDaysText;
    std::string OffDaysText;
    std::string OutputsText;
    std::string DurationText;

    // Every number, text copy and the mode alike.
    bool operator==(const ProgramSlot &) const = default;
};

inline constexpr int kSlotCount = 100;   // slots 0..99 hold programs
inline constexpr int kScratchSlot = 100; // used by SwapSlots only
inline constexpr int kBankSize = 50;     // bank 1: slots 0..49, bank 2: 50..99

using ProgramTable = std::array<ProgramSlot, kSlotCount + 1>;

} // namespace vv

namespace vv {

// Puts slot 0..99 back to its defaults: 12:00:00 on and off, duration 1,
// no days, no outputs (empty), mode 'n', with the texts "12" "00" "00",
// "001", "0", "0", "0".
void ResetSlot(ProgramTable &table, int slot);

// Exchanges the numbers and Mode of slots a and b (0..99, a != b) through
// the scratch slot, then reprints both slots' text copies ("%02d" times and
// day codes, "%03d" outputs and duration).
void SwapSlots(ProgramTable &table, int a, int b);

// Sorts bank 1 or 2 in place: used slots first by switch-on time, empty
// slots last. Returns the bank-relative index of the first empty slot, or 0
// when the bank has none. With `moved`, (*moved)[s] tells where the program
// that stood in slot s of the bank stands afterwards.
int SortBank(ProgramTable &table, int bank, std::array<int, kSlotCount> *moved = nullptr);

// Rewrites all ten text copies of a slot from its numbers in the device's
// forms: "%02d" for the six times and both day codes, "%03d" for outputs
// and duration. Used by SwapSlots and by the device download.
void PrintSlotTexts(ProgramSlot &slot);

// 'i' when the switch-off fields equal the switch-on fields and the slot
// has outputs; otherwise 'n'.
char ModeRule(const ProgramSlot &slot);

// Program N (1..100) is slot N-1: bank 1 row N for N <= 50, bank 2 row
// N-50 otherwise. Bank and row of a slot 0..99, and the "bank-row" name
// that reports give a program, such as "2-07".
inline int BankOfSlot(int slot)
{
    return slot / kBankSize + 1;
}
inline int RowOfSlot(int slot)
{
    return slot % kBankSize + 1;
}
std::string BankRowName(int slot);

// Whether the six values the device stores of a slot fit its bytes:
// outputs, day code, hour, minute and second 0..255, duration 0..65535.
// An upload sends only what fits; it refuses a table with a slot that
// does not (empty slots included, since every slot is sent).
bool FitsDevice(const ProgramSlot &slot);

// FitsDevice for the slot at index 0..99 of a table, and more: the device
// takes the hour byte 0xFF of the first slot as the mark of an empty
// memory, so slot 0 may not send it (an empty slot is sent as well).
bool FitsDeviceAt(const ProgramSlot &slot, int index);

// printf's "%0<minDigits>d" of value: "%02d" of 7 is "07", of -1 is "-1";
// minDigits 0 or 1 gives plain "%d". Wider values are never cut.
std::string PrintNumber(int32_t value, int minDigits);

} // namespace vv
