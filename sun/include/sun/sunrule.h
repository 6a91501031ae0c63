// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "programs/programtable.h"
#include "sun/suntimes.h"

#include <QDate>
#include <QString>
#include <QTimeZone>

#include <optional>
#include <vector>

namespace vv {

// When a rule switches on or off: a fixed time of day, or a moment of the
// sun moved by an offset.
struct SunRuleTime {
    std::optional<SunEvent> event; // none: the fixed time
    int seconds = 0;               // the time of day, or the offset from the moment

    bool operator==(const SunRuleTime &) const = default;
};

// A rule as written on one line:
//   outputs=2,3;place=47.4979,19.0402;on=sunset+15m;off=sunrise-10m;rows=2-44..2-50
// outputs 1..8; place latitude,longitude in degrees, north and east
// positive; on and off "hh:mm" or "hh:mm:ss", or sunrise, sunset,
// civil-dawn or civil-dusk with an optional offset of +/- hours, minutes and
// seconds ("+15m", "-1h30m", "+90s", at most 12 hours); rows bank-row names
// and ranges of them, separated by commas ("1-05,2-44..2-50"). The rows are
// the rule's own: each computation replaces what they hold.
struct SunRule {
    int outputs = 0; // bit k: output k+1
    SunPlace place;
    SunRuleTime on;
    SunRuleTime off;
    std::vector<int> rows; // slots 0..99, in the order written

    bool operator==(const SunRule &) const = default;
};

// A rule read from its line, or why it cannot be (in the program's
// language).
struct SunRuleParse {
    std::optional<SunRule> rule;
    QString problem;
};
SunRuleParse ParseSunRule(const QString &line);

// The rule's line, as ParseSunRule reads it back to the same rule: the
// keys in the order above, offsets in whole hours, minutes and seconds,
// row runs as ranges.
QString WriteSunRule(const SunRule &rule);

// What happened to one day of the week.
enum class SunDayOutcome {
    Programmed, // switched on and off as the rule says
    Capped,     // on for 65,535 s, the longest the device holds: the off time came later or not at all
    LeftOut,    // the on moment does not happen that day, or the off time is before it: no program
};

struct SunWeekDay {
    QDate date;
    SunDayOutcome outcome = SunDayOutcome::Programmed;
    std::optional<qint64> on;  // seconds since 1970 UTC
    std::optional<qint64> off; // when the rule would switch off; none when it never would within a day
    // For a day left out or capped for want of a moment: which moment and
    // where the sun stayed.
    std::optional<SunEvent> missing;
    SunStays sunStays = SunStays::Crosses;
    int duration = 0;                      // seconds the program holds the outputs on
};

// One program of the week: a time of day, its days and duration.
struct SunProgram {
    int second = 0; // of the local day
    int days = 0;   // bit 0 Monday .. bit 6 Sunday
    int duration = 0;
};

struct SunWeek {
    QDate monday;
    std::vector<SunWeekDay> days;      // Monday to Sunday
    std::vector<SunProgram> programs;  // days with equal times share a program, in day order
};

// The week (Monday to Sunday) that holds `date`, by the rule, in `zone`.
// For each day: on at that day's on time, rounded to the whole minute, and
// off at the off time of the same day, or of the next day when the on time
// is of the evening and the off time of the morning (the night between).
// Sunrise, civil dawn and fixed times before 12:00 are of the morning,
// sunset, civil dusk and later fixed times of the evening; two fixed times
// are the next day's when the off time is not after the on time. The
// duration is the seconds between on and off, so that a change of the
// clocks in the night is counted as it happens.
// - The on moment does not happen that day (the sun stays up or down, or
//   the moment falls past midnight): the day is left out.
// - The off time comes before or at the on time (a fixed off time that
//   the sun has overtaken): the day is left out.
// - The off moment does not happen that day (the sun stays up or down), or
//   the duration is over 65,535 s: the duration is capped at 65,535 s, the
//   longest the device holds, and the outputs go off early.
SunWeek ComputeSunWeek(const SunRule &rule, const QDate &date, const QTimeZone &zone);

// One computation of every rule into a table.
struct SunApplied {
    bool ok = false;
    QString problem;             // when refused, in the program's language
    std::vector<SunWeek> weeks;  // one per rule
    std::vector<int> rows;      // every slot the rules wrote or emptied
    std::vector<int> others;    // when refused for them: the rows holding programs the rules did not write
};

// What a computation does with a rule's row that holds a program the rule
// cannot have written (other outputs, or not a timed program): such a
// program is the operator's, put there by hand or moved there by a store's
// sort, and a computation replaces it only when the operator said so.
enum class SunOtherPrograms { Refuse, Replace };

// Writes each rule's week into its rows, in the rows' order, as stored
// timed programs of the rule's outputs, and empties the rows it leaves
// over. Refused, with the table untouched, when two rules name one row, a
// rule has fewer rows than programs, or (with SunOtherPrograms::Refuse) a
// rule's row holds a program of other outputs than the rule's or one that
// is not timed. The bank is not sorted: the rows are the rule's own.
SunApplied ApplySunRules(ProgramTable &table, const std::vector<SunRule> &rules, const QDate &date,
                         const QTimeZone &zone, SunOtherPrograms others = SunOtherPrograms::Refuse);

// The notes of a computed week for the operator: one line per day that
// was capped or left out, such as "Tue 2027-06-22: left out, the sun does
// not set".
QStringList SunWeekNotes(const SunWeek &week);

// "sunset+15m", "23:00": a rule's time as the rule line writes it.
QString WriteSunRuleTime(const SunRuleTime &time);

} // namespace vv
