// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "programs/programtable.h"

#include <cstdint>
#include <vector>

namespace vv {

// What the programs of a table do on the device over one week. A slot with
// outputs fires on every day whose bit 0..6 is set in its day code, at its
// switch-on time, and holds the outputs of its mask on for its duration; a
// duration that runs past midnight goes on into the next day, and past
// Sunday midnight into Monday: the week is a circle.

inline constexpr int kSecondsPerDay = 86400;
inline constexpr int kSecondsPerWeek = 7 * kSecondsPerDay;
inline constexpr int kDaysPerWeek = 7;
inline constexpr int kOutputCount = 8;
inline constexpr int kMaxDuration = 65535;

// Whether a slot switches anything at all: outputs, a day among bits 0..6,
// a valid time (hour 0..23, minute and second 0..59) and a duration
// 1..65535.
bool Fires(const ProgramSlot &slot);

// The outputs 1..8 that a slot's mask switches, as bits 0..7.
inline int OutputBits(const ProgramSlot &slot)
{
    return slot.Outputs & 0xFF;
}

// The switch-on time of a slot as seconds after midnight; only meaningful
// for a valid time.
inline int SecondOfDay(const ProgramSlot &slot)
{
    return slot.OnHour * 3600 + slot.OnMinute * 60 + slot.OnSecond;
}

// One switching of one program: it starts `start` seconds after Monday
// 00:00 (0..604799) and holds `outputs` (bits 0..7) on for `duration`
// seconds.
struct Firing {
    int slot = 0;
    int start = 0;
    int duration = 0;
    int outputs = 0;

    int day() const { return start / kSecondsPerDay; }
    int secondOfDay() const { return start % kSecondsPerDay; }
    bool operator==(const Firing &) const = default;
};

// Every firing of the table's programs 0..99 that fire, in week order
// (start, then slot).
std::vector<Firing> WeekFirings(const ProgramTable &table);

// The firings that start on day 0..6 (Monday first), in time order, then
// program order.
std::vector<Firing> DayAgenda(const std::vector<Firing> &weekFirings, int day);

// The kinds of finding, in the order a report lists them for one program.
enum class FindingKind {
    Unsendable,  // a value does not fit the device's bytes; the upload refuses the table
    NoDays,      // outputs but no day among bits 0..6: never fires
    BadTime,     // outputs but hour, minute or second out of range: never fires
    BadDuration, // outputs but a duration outside 1..65535
    NotTimed,    // outputs but mode not 'i': the list shows dashes, yet the device switches
    SameTime,    // switches on at the same second of a common day as `other`, sharing an output
    Overlap,     // switches on while `other` holds a shared output on, or the other way round
};

inline constexpr int kFindingKindCount = 7;

struct Finding {
    FindingKind kind = FindingKind::Unsendable;
    int slot = 0;   // the program the finding is about (for a pair, the later one)
    int other = -1; // for a pair, the earlier program; -1 otherwise

    bool operator==(const Finding &) const = default;
};

// Every finding of the table, ordered by program, then by kind, then by
// the other program. A pair is reported once per kind, on the later
// program.
std::vector<Finding> CheckSchedule(const ProgramTable &table);

// The kind's name as scripts read it: "unsendable", "no-days", "bad-time",
// "bad-duration", "not-timed", "same-time", "overlap".
const char *FindingKindName(FindingKind kind);

} // namespace vv
