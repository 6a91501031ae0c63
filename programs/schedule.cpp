// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/schedule.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <tuple>

namespace vv {

namespace {

// Works out when the programs of a table switch on during a week and which of them are faulty or
// clash. Fires decides whether a slot counts, and WeekFirings turns each such slot into one entry
// per set day, sorted by start. CheckSchedule first judges the slots one by one, then walks that
// sorted list to find pairs that share an output at the same moment. The table is only read, and
// day codes are judged by their low seven bits.
constexpr int kWeekdayBits = 0x7F; // bits 0..6, Monday to Sunday

bool HasDay(const ProgramSlot &slot)
{
    return (slot.OnDays & kWeekdayBits) != 0;
}

bool ValidTime(const ProgramSlot &slot)
{
    return slot.OnHour >= 0 && slot.OnHour <= 23 && slot.OnMinute >= 0 && slot.OnMinute <= 59 && slot.OnSecond >= 0
           && slot.OnSecond <= 59;
}

bool ValidDuration(const ProgramSlot &slot)
{
    return slot.Duration >= 1 && slot.Duration <= kMaxDuration;
}

// Pairs already reported, per kind, by (later, earlier) program.
class PairSet {
public:
    // True the first time a pair is added.
    bool add(int a, int b)
    {
        // Ordering the two slots first makes (a, b) and (b, a) the same bit. Two programs that
        // meet on Monday and again on Tuesday are therefore reported once.
        const size_t bit = size_t(std::max(a, b)) * kSlotCount + size_t(std::min(a, b));
        if (m_seen.test(bit))
            return false;
        m_seen.set(bit);
        return true;
    }

private:
    std::bitset<kSlotCount * kSlotCount> m_seen;
};

} // namespace

// Mode is not asked: a slot with outputs but another mode than 'i' still fires, and CheckSchedule
// reports it as NotTimed.
bool Fires(const ProgramSlot &slot)
{
    return slot.Outputs != 0 && HasDay(slot) && ValidTime(slot) && ValidDuration(slot);
}

std::vector<Firing> WeekFirings(const ProgramTable &table)
{
    std::vector<Firing> firings;
    firings.reserve(kSlotCount * kDaysPerWeek);
    for (int s = 0; s < kSlotCount; ++s) {
        const ProgramSlot &slot = table[size_t(s)];
        if (!Fires(slot))
            continue;
        for (int day = 0; day < kDaysPerWeek; ++day) {
            // Bit 2 is Wednesday, so 06:30:00 on that day starts at 2 * 86400 + 23400 = 196200
            // seconds into the week.
            if (slot.OnDays & (1 << day))
                firings.push_back({s, day * kSecondsPerDay + SecondOfDay(slot), slot.Duration, OutputBits(slot)});
        }
    }
    // Slots that start together are ordered by number, since std::sort alone promises no order for
    // equal keys. CheckSchedule needs the list ordered by start.
    std::sort(firings.begin(), firings.end(),
              [](const Firing &a, const Firing &b) { return std::tie(a.start, a.slot) < std::tie(b.start, b.slot); });
    return firings;
}

std::vector<Firing> DayAgenda(const std::vector<Firing> &weekFirings, int day)
{
    std::vector<Firing> agenda;
    for (const Firing &firing : weekFirings) {
        if (firing.day() == day)
            agenda.push_back(firing);
    }
    return agenda;
}

std::vector<Finding> CheckSchedule(const ProgramTable &table)
{
    std::vector<Finding> findings;
    for (int s = 0; s < kSlotCount; ++s) {
        const ProgramSlot &slot = table[size_t(s)];
        // Comes before the test for empty slots, so an empty slot with a number out of range is
        // reported too. The -1 means that no second program is involved.
        if (!FitsDeviceAt(slot, s))
            findings.push_back({FindingKind::Unsendable, s, -1});
        if (slot.Outputs == 0)
            continue;
        if (!HasDay(slot))
            findings.push_back({FindingKind::NoDays, s, -1});
        if (!ValidTime(slot))
            findings.push_back({FindingKind::BadTime, s, -1});
        if (!ValidDuration(slot))
            findings.push_back({FindingKind::BadDuration, s, -1});
        if (slot.Mode != 'i')
            findings.push_back({FindingKind::NotTimed, s, -1});
    }

    // Pairs: in week order, each firing meets the firings that start while
    // it holds its outputs on, on the circle of the week. Durations are
    // shorter than a day, so the scan from one firing ends within a day.
    const std::vector<Firing> firings = WeekFirings(table);
    const size_t count = firings.size();
    PairSet sameTime;
    PairSet overlap;
    for (size_t i = 0; i < count; ++i) {
        const Firing &a = firings[i];
        for (size_t k = 1; k < count; ++k) {
            const size_t j = (i + k) % count;
            const Firing &b = firings[j];
            // Past the end of the list a week is added. A firing on Sunday 23:59:00 (604740) for
            // 120 s meets one on Monday 00:00:30 (30): 30 - 604740 + 604800 = 90, which is below
            // 120, so they overlap.
            const int delta = b.start - a.start + (i + k >= count ? kSecondsPerWeek : 0);
            // The distance cannot shrink as k grows, so no later firing can fall inside this one
            // either. A start exactly at the end, 08:01:00 after 60 s from 08:00:00, is no
            // overlap.
            if (delta >= a.duration)
                break;
            if (b.slot == a.slot || (a.outputs & b.outputs) == 0)
                continue;
            const int later = std::max(a.slot, b.slot);
            const int earlier = std::min(a.slot, b.slot);
            if (delta == 0) {
                if (sameTime.add(later, earlier))
                    findings.push_back({FindingKind::SameTime, later, earlier});
            } else if (overlap.add(later, earlier)) {
                findings.push_back({FindingKind::Overlap, later, earlier});
            }
        }
    }

    // Within a slot the findings follow the order of the FindingKind values, so reordering the
    // enum reorders the report.
    std::sort(findings.begin(), findings.end(), [](const Finding &a, const Finding &b) {
        return std::tuple(a.slot, int(a.kind), a.other) < std::tuple(b.slot, int(b.kind), b.other);
    });
    return findings;
}

const char *FindingKindName(FindingKind kind)
{
    switch (kind) {
    case FindingKind::Unsendable:
        return "unsendable";
    case FindingKind::NoDays:
        return "no-days";
    case FindingKind::BadTime:
        return "bad-time";
    case FindingKind::BadDuration:
        return "bad-duration";
    case FindingKind::NotTimed:
        return "not-timed";
    case FindingKind::SameTime:
        return "same-time";
    case FindingKind::Overlap:
        return "overlap";
    }
    return "";
}

} // namespace vv
