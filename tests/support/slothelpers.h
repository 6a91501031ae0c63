// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "programs/programtable.h"

#include <ostream>
#include <vector>

namespace vv::test {

// The slots, scratch slot included, in which two tables differ: a failed
// comparison names them instead of printing whole tables.
inline std::vector<int> DifferingSlots(const ProgramTable &a, const ProgramTable &b)
{
    std::vector<int> differing;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            differing.push_back(int(i));
    }
    return differing;
}

inline void ResetAll(ProgramTable &table)
{
    for (int i = 0; i < kSlotCount; ++i)
        ResetSlot(table, i);
}

// A used slot as the editor stores it: days as "%d", the rest zero-padded,
// timed.
inline void StoreUsed(ProgramTable &table, int slot, int hour, int minute, int second, int outputs = 1, int days = 5,
                      int duration = 10)
{
    ProgramSlot &s = table[size_t(slot)];
    s.OnHour = s.OffHour = hour;
    s.OnMinute = s.OffMinute = minute;
    s.OnSecond = s.OffSecond = second;
    s.OnDays = s.OffDays = days;
    s.Outputs = outputs;
    s.Duration = duration;
    s.Mode = 'i';
    s.OnHourText = s.OffHourText = PrintNumber(hour, 2);
    s.OnMinuteText = s.OffMinuteText = PrintNumber(minute, 2);
    s.OnSecondText = s.OffSecondText = PrintNumber(second, 2);
    s.OnDaysText = s.OffDaysText = PrintNumber(days, 0);
    s.OutputsText = PrintNumber(outputs, 3);
    s.DurationText = PrintNumber(duration, 3);
}

} // namespace vv::test

namespace vv {

// One line per slot in test output: the record as the file would hold it,
// then its numbers.
inline std::ostream &operator<<(std::ostream &os, const ProgramSlot &s)
{
    return os << s.OnHourText << ' ' << s.OnMinuteText << ' ' << s.OnSecondText << ' ' << s.OffHourText << ' '
              << s.OffMinuteText << ' ' << s.OffSecondText << ' ' << s.OnDaysText << ' ' << s.OffDaysText << ' '
              << s.OutputsText << ' ' << s.DurationText << ' ' << s.Mode << " [" << s.OnHour << ':' << s.OnMinute << ':'
              << s.OnSecond << " days " << s.OnDays << " out " << s.Outputs << " dur " << s.Duration << ']';
}

} // namespace vv
