// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "programs/schedule.h"

#include <optional>
#include <string>
#include <vector>

namespace vv {

// Edits that the week view makes on the program table. Each one works on a
// few programs (slots 0..99 that fire), writes them as the editor panel
// writes a store (hour 0-23, minute and second 0-59, the switch-off fields
// equal to the switch-on fields, mode 'i', the text copies printed afresh),
// then sorts the banks it touched as a store does. A duration may be
// 1..65535 s here, what the file and the device hold.
//
// An edit that cannot be made as a whole leaves the table as it was and
// says why. A time moved past midnight takes the days with it: 00:00:30
// moved one minute earlier becomes 23:59:30 of the day before, on every day
// of the program (Monday's part goes to Sunday), so the program keeps
// firing at the same moments of the week relative to each other.

enum class WeekEditRefusal {
    None,
    NothingChosen, // no program that fires among those given
    BankFull,      // no free row for a new program
    DurationRange, // the duration would leave 1..65535
    SeveralDays,   // a program of several days cannot move to one day
    NoDayOrOutput, // the days or outputs asked are empty
};

struct WeekEditResult {
    WeekEditRefusal refusal = WeekEditRefusal::None;
    // Where the programs edited or made stand after the sort; a deleted
    // program has none.
    std::vector<int> programs;

    bool done() const { return refusal == WeekEditRefusal::None; }
};

inline constexpr int kMinDuration = 1;

// Moves the switch-on time of the programs by `seconds` (either sign, less
// than a week); the days follow past midnight.
WeekEditResult ShiftPrograms(ProgramTable &table, const std::vector<int> &programs, int seconds);
// Sets the duration of the programs.
WeekEditResult SetDuration(ProgramTable &table, const std::vector<int> &programs, int duration);
// Lengthens (or, below 0, shortens) the duration of the programs.
WeekEditResult ChangeDuration(ProgramTable &table, const std::vector<int> &programs, int seconds);
// Moves a program of one day to day 0..6 (Monday first), or with `copy`
// makes a copy of it for that day alone in the first free row of its bank.
WeekEditResult MoveToDay(ProgramTable &table, int slot, int day, bool copy);
// Adds the days (bits 0..6) to each program, or with `copy` makes one copy
// of each for those days.
WeekEditResult CopyToDays(ProgramTable &table, const std::vector<int> &programs, int days, bool copy);
// Adds the outputs (bits 0..7) to each program, or with `copy` makes one
// copy of each for those outputs.
WeekEditResult CopyToOutputs(ProgramTable &table, const std::vector<int> &programs, int outputs, bool copy);
// Copies each program into the first free row of its bank.
WeekEditResult DuplicatePrograms(ProgramTable &table, const std::vector<int> &programs);
// Empties the programs' programs, as the list's delete does.
WeekEditResult DeletePrograms(ProgramTable &table, const std::vector<int> &programs);
// A new program in the first free row of bank 1 or 2: output 1..8, day
// 0..6, second of the day, duration.
WeekEditResult CreateProgram(ProgramTable &table, int bank, int output, int day, int second, int duration);

// The first slot of bank 1 or 2 without outputs, or -1.
int FirstFreeSlot(const ProgramTable &table, int bank);

// Whether two programs hold the same program: numbers and mode alike, the
// text copies aside (a sort reprints them).
bool SameProgram(const ProgramSlot &a, const ProgramSlot &b);

// An amount of time typed as "[+|-]hh:mm:ss" (or "hh:mm", or seconds
// alone) in seconds, less than a week; empty for any other text.
std::optional<int> ParseTimeShift(const std::string &text);

// The firings of the week still on at 00:00 of day 0..6 that began on an
// earlier day, in week order: what a day's agenda carries over.
std::vector<Firing> CarriedInto(const std::vector<Firing> &weekFirings, int day);

// The day code rotated by `days` on the circle of the week: bits 0..6
// move, Sunday goes on to Monday; other bits stay.
int RotateDays(int dayCode, int days);

} // namespace vv
