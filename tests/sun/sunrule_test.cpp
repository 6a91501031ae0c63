// SPDX-License-Identifier: GPL-3.0-or-later
#include "sun/sunrule.h"

#include "programs/programimport.h"
#include "support/slothelpers.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <cmath>

namespace vv {
namespace {

// Checks rules that switch outputs by sunrise, sunset, twilight or clock time. A text line is
// parsed into a rule, ComputeSunWeek turns the rule and a date into at most a week of programs,
// and ApplySunRules writes those into the rule's rows of the table. The tests follow that path:
// reading and writing lines, computing weeks with their caps and left-out days, then storing. Time
// zones matter throughout, because a program starts at a local clock time but runs for real
// elapsed seconds. A refused rule set must leave the whole table as it was.
const SunPlace kBudapest{47.4979, 19.0402};
const SunPlace kTromso{69.6492, 18.9553};

// A line that does not parse fails the test with the parser's message. The default rule is
// returned then, so the caller carries on without reading an empty optional.
SunRule Rule(const QString &line)
{
    const SunRuleParse parsed = ParseSunRule(line);
    EXPECT_TRUE(parsed.rule) << line.toStdString() << ": " << parsed.problem.toStdString();
    return parsed.rule.value_or(SunRule{});
}

TEST(SunRuleLine, ReadsAndWritesBackTheSameRule)
{
    struct Case {
        const char *line;
        const char *written; // nullptr: the line itself
    };
    // The later lines show the standard form: spaces go, keys take a set order, a repeated output
    // is merged, rows get two digits and 90s becomes 1m30s. A range may cross banks, as 1-50..2-01
    // does with slots 49 and 50.
    const Case cases[] = {
        {"outputs=2,3;place=47.4979,19.0402;on=sunset+15m;off=sunrise-10m;rows=2-44..2-50", nullptr},
        {"outputs=8;place=-33.8688,151.2093;on=civil-dusk;off=23:00;rows=1-01,1-03..1-05", nullptr},
        {" rows = 1-7 ; off=civil-dawn+1h30m ; on=18:30:15 ; place=64.1,-21.9 ; outputs=1,1 ",
         "outputs=1;place=64.1,-21.9;on=18:30:15;off=civil-dawn+1h30m;rows=1-07"},
        {"outputs=1;place=0,0;on=sunrise-90s;off=sunset+12h;rows=1-50..2-01", "outputs=1;place=0,0;"
                                                                           "on=sunrise-1m30s;off=sunset+12h;"
                                                                           "rows=1-50..2-01"},
    };
    for (const Case &c : cases) {
        const SunRule rule = Rule(QString::fromLatin1(c.line));
        const QString written = WriteSunRule(rule);
        EXPECT_EQ(written.toStdString(), c.written ? c.written : c.line);
        // Reading the written line again must give an equal rule, so nothing was lost even where
        // the text changed.
        EXPECT_EQ(Rule(written), rule) << c.line;
    }
    const SunRule rule = Rule(QStringLiteral("outputs=2,3;place=47.4979,19.0402;on=sunset+15m;off=sunrise-10m;"
                                             "rows=2-44..2-50"));
    // Output n is bit n - 1, so outputs 2 and 3 give 0b110.
    EXPECT_EQ(rule.outputs, 0b110);
    EXPECT_EQ(rule.on, (SunRuleTime{SunEvent::Sunset, 900}));
    EXPECT_EQ(rule.off, (SunRuleTime{SunEvent::Sunrise, -600}));
    // Row 44 of bank 2 is slot 50 + 43 = 93. Ranges are expanded into single slots, in the order
    // written.
    EXPECT_EQ(rule.rows, (std::vector<int>{93, 94, 95, 96, 97, 98, 99}));
}

TEST(SunRuleLine, RefusesWhatItCannotRead)
{
    const char *const base = "outputs=2;place=47.5,19;on=sunset;off=23:00;rows=2-44..2-50";
    const QString good = QString::fromLatin1(base);
    // Each pair spoils one part of a good line. Many sit just past a limit: latitude 91, longitude
    // 181, row 51, or an offset of 12h1s where the test above accepts 12h. The offset of
    // 999999999h is about 3.6e12 seconds, too large for 32 bits, so a parser that let it wrap
    // could take it for a small one.
    const std::pair<const char *, const char *> replacements[] = {
        {"outputs=2", "outputs=9"},   {"outputs=2", "outputs=0"},    {"outputs=2", "outputs="},
        {"place=47.5,19", "place=91,19"}, {"place=47.5,19", "place=47.5,181"}, {"place=47.5,19", "place=47.5"},
        {"place=47.5,19", "place=north,19"}, {"on=sunset", "on=sundown"}, {"on=sunset", "on=sunset+"},
        {"on=sunset", "on=sunset15m"}, {"on=sunset", "on=sunset+12h1s"}, {"on=sunset", "on=sunset+999999999h"},
        {"off=23:00", "off=24:00"},   {"off=23:00", "off=23:60"},    {"rows=2-44..2-50", "rows=2-50..2-44"},
        {"rows=2-44..2-50", "rows=3-01"}, {"rows=2-44..2-50", "rows=2-51"}, {"rows=2-44..2-50", "rows=2-44,2-44"},
        {"rows=2-44..2-50", "rows=2-44..2-45..2-46"}, {";rows=2-44..2-50", ""}, {"on=sunset", "on=sunset;on=23:00"},
        {"on=sunset", "colour=red"}, {"on=sunset", "sunset"},
    };
    for (const auto &[from, to] : replacements) {
        // Works on a copy, because replace changes the string itself and the next pair needs the
        // good line.
        QString line = good;
        line.replace(QLatin1String(from), QLatin1String(to));
        const SunRuleParse parsed = ParseSunRule(line);
        EXPECT_FALSE(parsed.rule) << line.toStdString();
        EXPECT_FALSE(parsed.problem.isEmpty()) << line.toStdString();
    }
    // Shows that the unspoiled line is accepted. Otherwise all the refusals above could have one
    // common cause and prove nothing.
    EXPECT_TRUE(ParseSunRule(good).rule);
}

// Rounds epoch seconds to the nearest whole minute, so 100 becomes 120 and 80 becomes 60. The
// expected times need this because the computed programs switch on whole minutes.
qint64 Minute(qint64 at)
{
    return qint64(std::llround(double(at) / 60.0)) * 60;
}

// Reads the wall clock of the zone as seconds after midnight. On a day when the clocks change this
// differs from the time elapsed since midnight, and the wall clock is what a program's start is
// given in.
int LocalSecond(qint64 at, const QTimeZone &zone)
{
    return QDateTime::fromSecsSinceEpoch(at, zone).time().msecsSinceStartOfDay() / 1000;
}

// Dusk to dawn in November, when the times move by minutes a day: one
// program a day, from that day's sunset and a quarter of an hour to ten
// minutes before the next sunrise.
TEST(SunWeek, SwitchesOnAtDuskAndOffAtTheNextDawn)
{
    const QTimeZone zone("Europe/Budapest");
    const SunRule rule = Rule(QStringLiteral("outputs=2,3;place=47.4979,19.0402;on=sunset+15m;off=sunrise-10m;"
                                             "rows=2-44..2-50"));
    // The date is the Sunday of its week, and the week computed is the one that contains it, not
    // the seven days that follow.
    const SunWeek week = ComputeSunWeek(rule, QDate(2027, 11, 14), zone);
    EXPECT_EQ(week.monday, QDate(2027, 11, 8));
    ASSERT_EQ(week.days.size(), 7u);
    ASSERT_EQ(week.programs.size(), 7u);
    for (int d = 0; d < 7; ++d) {
        const QDate date = week.monday.addDays(d);
        // The offset is added before rounding, in the same order as for the off moment. Rounding
        // the sunset first could end on another minute if an offset had odd seconds.
        const qint64 on = Minute(*SunTimesOfDay(date, kBudapest, zone).at(SunEvent::Sunset) + 900);
        // The night ends on the next date, so Sunday's program needs the sunrise of the following
        // Monday, outside the week itself.
        const qint64 off = Minute(*SunTimesOfDay(date.addDays(1), kBudapest, zone).at(SunEvent::Sunrise) - 600);
        const SunProgram &program = week.programs[size_t(d)];
        EXPECT_EQ(week.days[size_t(d)].outcome, SunDayOutcome::Programmed);
        // Start or length differs from day to day here, so no two days can share a program and
        // each has a single day bit.
        EXPECT_EQ(program.days, 1 << d);
        EXPECT_EQ(program.second, LocalSecond(on, zone));
        // The difference of two rounded moments in epoch seconds, so midnight needs no special
        // handling.
        EXPECT_EQ(program.duration, off - on);
        // Lights on from about 16:30 to 6:30.
        EXPECT_GT(program.second, 16 * 3600 + 20 * 60);
        EXPECT_LT(program.second, 16 * 3600 + 50 * 60);
        EXPECT_GT(program.duration, 13 * 3600 + 30 * 60);
    }
    EXPECT_TRUE(SunWeekNotes(week).isEmpty());
}

// The cases where a day cannot be switched as written, and two fixed
// times that share one program but for the night the clocks change.
TEST(SunWeek, CapsLeavesOutAndCountsTheNightOfAClockChange)
{
    struct Day {
        SunDayOutcome outcome;
        int duration; // -1: any
    };
    // One rule computed for the week around a date. All days of a case are expected to have the
    // same outcome.
    struct Case {
        const char *name;
        const char *rule;
        const char *zone;
        QDate date;
        std::vector<SunProgram> programs; // empty: none expected; second -1: not compared
        SunDayOutcome outcome;            // of every day
        const char *note;                 // a part of every day's note, or nullptr for none
    };
    // All seven day bits. Days with equal start and duration are merged, so a rule of plain clock
    // times normally needs one program only.
    const int week = 0x7F;
    // From 22:00 to 06:00 is eight hours, but seven on the Saturday night when clocks go forward
    // and nine when they go back. Saturday is bit 5, so that night gets its own program with 0x20
    // and the other six days share 0x5F. In the Reykjavik case Monday evening's sunset falls at
    // 00:04 on Tuesday, so the list starts with Tuesday (0x02) and ends with Monday (0x01), where
    // Sunday evening's sunset lands. Its 10260 s reach to 02:55.
    const Case cases[] = {
        {"fixed times over midnight", "outputs=1;place=47.5,19;on=22:00;off=06:00;rows=1-01..1-07",
         "Europe/Budapest", QDate(2027, 1, 12), {{22 * 3600, week, 8 * 3600}}, SunDayOutcome::Programmed, nullptr},
        {"spring forward on the Saturday night", "outputs=1;place=47.5,19;on=22:00;off=06:00;rows=1-01..1-07",
         "Europe/Budapest", QDate(2027, 3, 24), {{22 * 3600, 0x5F, 8 * 3600}, {22 * 3600, 0x20, 7 * 3600}},
         SunDayOutcome::Programmed, nullptr},
        {"fall back on the Saturday night", "outputs=1;place=47.5,19;on=22:00;off=06:00;rows=1-01..1-07",
         "Europe/Budapest", QDate(2027, 10, 31), {{22 * 3600, 0x5F, 8 * 3600}, {22 * 3600, 0x20, 9 * 3600}},
         SunDayOutcome::Programmed, nullptr},
        {"fixed off before a June sunset", "outputs=1;place=47.4979,19.0402;on=sunset;off=17:00;rows=1-01..1-07",
         "Europe/Budapest", QDate(2027, 6, 21), {}, SunDayOutcome::LeftOut, "off time comes before the on time"},
        // Reykjavik's sun sets just after midnight in June: each evening's
        // set is on the next date, and the light is on until that morning's
        // rise, not from that set through the day.
        {"sunset after midnight", "outputs=1;place=64.1466,-21.9426;on=sunset;off=sunrise;rows=1-01..1-07",
         "Atlantic/Reykjavik", QDate(2027, 6, 21),
         {{240, 0x02, 10260}, {240, 0x0C, 10320}, {240, 0x10, 10380}, {180, 0x20, 10500}, {120, 0x40, 10620},
          {120, 0x01, 10680}},
         SunDayOutcome::Programmed, nullptr},
        {"midnight sun", "outputs=1;place=69.6492,18.9553;on=sunset;off=sunrise;rows=1-01..1-07", "Europe/Oslo",
         QDate(2027, 6, 21), {}, SunDayOutcome::LeftOut, "the sun does not set"},
        {"polar night", "outputs=1;place=69.6492,18.9553;on=sunset;off=sunrise;rows=1-01..1-07", "Europe/Oslo",
         QDate(2027, 12, 21), {}, SunDayOutcome::LeftOut, "the sun does not rise"},
        {"polar night from civil dusk to dawn",
         "outputs=1;place=69.6492,18.9553;on=civil-dusk;off=civil-dawn;rows=1-01..1-07", "Europe/Oslo",
         QDate(2027, 12, 21), {{-1, -1, 65535}}, SunDayOutcome::Capped, "capped at 65535 s"},
        {"off moment that never comes", "outputs=1;place=69.6492,18.9553;on=20:00;off=sunrise;rows=1-01..1-07",
         "Europe/Oslo", QDate(2027, 12, 21), {{20 * 3600, week, 65535}}, SunDayOutcome::Capped,
         "the sun does not rise"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QTimeZone zone(c.zone);
        // Any date of the week will do: the cases use a Tuesday, a Wednesday and a Sunday among
        // others.
        const SunWeek computed = ComputeSunWeek(Rule(QString::fromLatin1(c.rule)), c.date, zone);
        for (const SunWeekDay &day : computed.days)
            EXPECT_EQ(day.outcome, c.outcome) << day.date.toString(Qt::ISODate).toStdString();
        // A negative second marks a case whose start times and days are not compared. There must
        // still be some program, and each must have the expected duration.
        if (!c.programs.empty() && c.programs.front().second < 0) {
            for (const SunProgram &program : computed.programs)
                EXPECT_EQ(program.duration, c.programs.front().duration);
            EXPECT_FALSE(computed.programs.empty());
        } else {
            // Stops the test when the counts differ, because the loop below indexes both lists.
            ASSERT_EQ(computed.programs.size(), c.programs.size());
            for (size_t i = 0; i < c.programs.size(); ++i) {
                EXPECT_EQ(computed.programs[i].second, c.programs[i].second) << i;
                EXPECT_EQ(computed.programs[i].days, c.programs[i].days) << i;
                EXPECT_EQ(computed.programs[i].duration, c.programs[i].duration) << i;
            }
        }
        // Notes are made only for days that could not be switched as written. A capped day still
        // gets its program as well as a note, a left-out day only the note.
        const QStringList notes = SunWeekNotes(computed);
        if (!c.note) {
            EXPECT_TRUE(notes.isEmpty()) << notes.join(QLatin1Char('\n')).toStdString();
        } else {
            // One note for each day, even when the reason is the same all week.
            ASSERT_EQ(notes.size(), 7);
            for (const QString &note : notes)
                EXPECT_TRUE(note.contains(QLatin1String(c.note))) << note.toStdString();
        }
    }
}

TEST(SunApply, WritesTheRowsInOrderAndEmptiesTheRest)
{
    ProgramTable table = EmptyProgramTable();
    test::StoreUsed(table, 0, 7, 30, 0);
    test::StoreUsed(table, 95, 12, 0, 0, 0x80, 1, 99); // a row of the rule, the operator's: replaced when asked
    test::StoreUsed(table, 96, 18, 0, 0, 0b110, 1, 99); // a row of the rule, as the rule writes: replaced
    // Taken after the operator's programs are stored, so slot 0 counts as unchanged and slots 95
    // and 96 as changed when they are emptied.
    const ProgramTable before = table;
    // Row 2-50 is named before 2-45, so the rows are slots 99, 94, 95 and 96 in that order. The
    // week has the spring clock change, which makes two programs for four rows.
    const SunRule rule = Rule(QStringLiteral("outputs=2,3;place=47.5,19;on=22:00;off=06:00;rows=2-50,2-45..2-47"));
    // Replace lets the rule take over row 2-46, whose program uses another output. Without this
    // argument such a program stops the whole call, as the next test shows.
    const SunApplied applied = ApplySunRules(table, {rule}, QDate(2027, 3, 24), QTimeZone("Europe/Budapest"),
                                             SunOtherPrograms::Replace);
    ASSERT_TRUE(applied.ok) << applied.problem.toStdString();
    // Only the rule's rows change: 94 and 99 are filled, 95 and 96 emptied. Slot 0 keeps its
    // program.
    EXPECT_EQ(test::DifferingSlots(before, table), (std::vector<int>{94, 95, 96, 99}));
    // The first program goes to the first row named, not to the lowest slot, and the bank is not
    // sorted afterwards.
    const ProgramSlot &first = table[99];
    EXPECT_EQ(first.Outputs, 0b110);
    EXPECT_EQ(first.OnDays, 0x5F);
    EXPECT_EQ(first.OnHour, 22);
    EXPECT_EQ(first.Duration, 8 * 3600);
    EXPECT_EQ(first.Mode, 'i');
    // The check that knows the slot number is used here, since what the device accepts can depend
    // on the slot.
    EXPECT_TRUE(FitsDeviceAt(first, 99));
    EXPECT_EQ(table[94].OnDays, 0x20);
    EXPECT_EQ(table[94].Duration, 7 * 3600);
    // Rows left over are emptied, otherwise a program from an earlier week would go on firing
    // there.
    EXPECT_EQ(table[95].Outputs, 0);
    EXPECT_EQ(table[96].Outputs, 0);
    // All rows of the rule are reported in its own order, the emptied ones included.
    EXPECT_EQ(applied.rows, (std::vector<int>{99, 94, 95, 96}));
}

TEST(SunApply, RefusesAndLeavesTheTableUntouched)
{
    struct Case {
        std::vector<const char *> rules;
        const char *problem;
    };
    // The second case needs seven rows because dusk and dawn shift daily in November and no days
    // can be merged. In the last case the first rule alone would be fine, but the second meets the
    // operator's program, so neither is written.
    const Case cases[] = {
        {{"outputs=1;place=47.5,19;on=22:00;off=06:00;rows=1-01..1-03",
          "outputs=2;place=47.5,19;on=sunset;off=sunrise;rows=1-03..1-10"},
         "rules 1 and 2 both name row 1-03"},
        {{"outputs=1;place=47.5,19;on=sunset;off=sunrise;rows=1-01..1-06"}, "needs 7 rows"},
        // The operator's program in a rule's row (another output), as a
        // store's sort leaves it there: kept, nothing computed.
        {{"outputs=2;place=47.5,19;on=sunset;off=sunrise;rows=1-01..1-07"}, "(1-03)"},
        {{"outputs=1;place=47.5,19;on=sunset;off=sunrise;rows=1-10..1-16",
          "outputs=3;place=47.5,19;on=sunset;off=sunrise;rows=1-01..1-07"},
         "(1-03)"},
    };
    for (const Case &c : cases) {
        ProgramTable table = EmptyProgramTable();
        // Slot 2 is row 1-03, which the conflict messages below name.
        test::StoreUsed(table, 2, 7, 30, 0);
        const ProgramTable before = table;
        std::vector<SunRule> rules;
        for (const char *line : c.rules)
            rules.push_back(Rule(QString::fromLatin1(line)));
        const SunApplied applied = ApplySunRules(table, rules, QDate(2027, 11, 14), QTimeZone("Europe/Budapest"));
        EXPECT_FALSE(applied.ok);
        EXPECT_TRUE(applied.problem.contains(QLatin1String(c.problem))) << applied.problem.toStdString();
        // The table is all or nothing: no row may have been written before the refusal.
        EXPECT_TRUE(test::DifferingSlots(before, table).empty());
    }
}

TEST(SunApply, AnUntimedProgramOfTheRulesOutputsIsTheOperators)
{
    ProgramTable table = EmptyProgramTable();
    test::StoreUsed(table, 0, 7, 30, 0);
    // Programs written by a rule are timed, with mode 'i'. This one has the rule's output but mode
    // 'n', so it cannot come from a rule and is not overwritten.
    table[0].Mode = 'n';
    const ProgramTable before = table;
    const SunRule rule = Rule(QStringLiteral("outputs=1;place=47.5,19;on=22:00;off=06:00;rows=1-01..1-07"));
    const SunApplied applied = ApplySunRules(table, {rule}, QDate(2027, 11, 14), QTimeZone("Europe/Budapest"));
    EXPECT_FALSE(applied.ok);
    // The slots in the way are returned as numbers too, so a caller can ask about them before
    // trying again with Replace.
    EXPECT_EQ(applied.others, std::vector<int>{0});
    EXPECT_TRUE(test::DifferingSlots(before, table).empty());
}

} // namespace
} // namespace vv
