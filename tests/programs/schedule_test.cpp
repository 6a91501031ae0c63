// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/schedule.h"
#include "programs/schedulereport.h"

#include "lang/texttable.h"

#include "support/slothelpers.h"
#include "support/textlanguage.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace vv {

// Checks what a program table means over a week: which faults and clashes CheckSchedule finds,
// when programs fire, and how both are written as text and CSV. The check cases each fill a reset
// table and compare the whole list of findings, so order and duplicates count as well as content.
// The agenda tests pass the firings of WeekFirings on to DayAgenda and then to the line and CSV
// writers. Slots are counted from 0 in the findings and from 1 in the written forms, and the tests
// of translated lines choose the text language first.
void PrintTo(const Finding &f, std::ostream *os)
{
    *os << FindingKindName(f.kind) << '(' << f.slot << ", " << f.other << ')';
}

namespace {

using test::ResetAll;
using test::StoreUsed;

// Day bits start with Monday at bit 0, so Thursday would be 8 and Saturday 32. Bit 7 belongs to no
// day.
constexpr int Mo = 1, Tu = 2, We = 4, Fr = 16, Su = 64;

// A table to check, and what the check must find in it.
struct CheckCase {
    // Also becomes the test's name, so it must be unique and made only of letters, digits and
    // underscores.
    const char *name;
    // Receives a table that has already been reset, so a case sets only the slots it is about.
    std::function<void(ProgramTable &)> fill;
    // Compared element by element in the order CheckSchedule returns them. The second number is
    // the other slot of a pair, or -1 when the finding concerns one program alone.
    std::vector<Finding> expected;
};

// Makes a failing case show its name, since the function object inside it has no readable form.
void PrintTo(const CheckCase &c, std::ostream *os)
{
    *os << c.name;
}

using K = FindingKind;

const CheckCase kCheckCases[] = {
    {"reset_table", [](ProgramTable &) {}, {}},
    {"empty_slots_with_values_the_device_cannot_hold",
     [](ProgramTable &t) {
         t[4].OnHour = 300;     // a byte too wide, in a slot without outputs
         // Range checks on what is sent apply to empty slots too, whereas day, time and duration
         // rules do not: these slots have no days, yet no NoDays is expected.
         t[5].Duration = 70000; // wider than 16 bits
         t[6].OnDays = -1;
         t[7].OnMinute = 99; // fits a byte: an empty slot's time is not checked
     },
     {{K::Unsendable, 4, -1}, {K::Unsendable, 5, -1}, {K::Unsendable, 6, -1}}},
    {"first_slot_sending_the_devices_empty_mark",
     [](ProgramTable &t) {
         t[0].OnHour = 255;  // the hour byte 0xFF of the first record marks an empty device
         t[50].OnHour = 255; // fits a byte anywhere else
     },
     {{K::Unsendable, 0, -1}}},
    {"slots_that_never_fire",
     [](ProgramTable &t) {
         StoreUsed(t, 0, 8, 0, 0, 1, 0);   // no day at all
         StoreUsed(t, 1, 8, 0, 0, 1, 128); // bit 7 names no day
         // 24 fits a byte, so the device could hold it and only BadTime is expected. The second -1
         // in slot 4 breaks both rules and gives two findings, Unsendable first.
         StoreUsed(t, 2, 24, 0, 0, 1, Mo); // hour out of range
         StoreUsed(t, 3, 8, 60, 0, 1, Mo); // minute out of range
         StoreUsed(t, 4, 8, 0, -1, 1, Mo); // second below 0: does not fit a byte either
     },
     {{K::NoDays, 0, -1},
      {K::NoDays, 1, -1},
      {K::BadTime, 2, -1},
      {K::BadTime, 3, -1},
      {K::Unsendable, 4, -1},
      {K::BadTime, 4, -1}}},
    {"durations_and_modes",
     [](ProgramTable &t) {
         StoreUsed(t, 0, 8, 0, 0, 1, Mo, 0);
         // One more than 16 bits hold, so it is both unsendable and a bad duration. It would also
         // run past slot 2's start on the same output, but a program with a bad duration is not
         // paired.
         StoreUsed(t, 1, 9, 0, 0, 1, Mo, 65536);
         StoreUsed(t, 2, 10, 0, 0, 1, Mo, 65535); // the longest a device holds
         // Uses output 2 because slot 2 still holds output 1 at 20:00: 65535 s from 10:00 is
         // 18:12:15, which ends at 04:12:15 on Tuesday.
         StoreUsed(t, 3, 20, 0, 0, 2, Mo);
         t[3].Mode = 'n';
     },
     {{K::BadDuration, 0, -1}, {K::Unsendable, 1, -1}, {K::BadDuration, 1, -1}, {K::NotTimed, 3, -1}}},
    {"same_time_sharing_one_of_several_outputs_and_one_of_several_days",
     [](ProgramTable &t) {
         // The masks share only output 2 (0b0010) and only Wednesday, which is enough for a clash.
         // The pair is reported as SameTime alone, not as an overlap as well.
         StoreUsed(t, 0, 7, 0, 0, 0b0011, Mo | We);
         StoreUsed(t, 10, 7, 0, 0, 0b0110, We | Fr);
     },
     {{K::SameTime, 10, 0}}},
    {"same_time_without_a_common_output_or_day",
     [](ProgramTable &t) {
         // Slots 0 and 1 share the day but no output, slots 0 and 2 the output but no day. Both
         // must be shared for a finding.
         StoreUsed(t, 0, 7, 0, 0, 0b0001, Mo);
         StoreUsed(t, 1, 7, 0, 0, 0b0010, Mo);
         StoreUsed(t, 2, 7, 0, 0, 0b0001, Tu);
     },
     {}},
    {"duration_from_sunday_into_monday_overlaps_a_monday_program",
     [](ProgramTable &t) {
         StoreUsed(t, 1, 0, 0, 30, 1, Mo, 10);
         // Runs from Sunday 23:59:00 to Monday 00:01:00, so the week has to wrap round to meet
         // slot 1, which starts at Monday 00:00:30.
         StoreUsed(t, 53, 23, 59, 0, 1, Su, 120);
     },
     {{K::Overlap, 53, 1}}},
    {"overlap_of_a_later_start_is_reported_on_the_later_program",
     [](ProgramTable &t) {
         StoreUsed(t, 0, 8, 1, 0, 0b0100, Mo | Tu, 10); // starts while slot 9 holds output 3
         // Holds its outputs until 08:02:00. The finding goes to the higher slot number, 9,
         // although slot 0 is the one that starts later in the day.
         StoreUsed(t, 9, 8, 0, 0, 0b0110, Mo | Tu, 120);
     },
     {{K::Overlap, 9, 0}}},
    {"one_ending_as_the_other_starts_does_not_overlap",
     [](ProgramTable &t) {
         // Ends at 08:01:00, the very second slot 1 starts. The end does not belong to the run, so
         // touching programs do not clash.
         StoreUsed(t, 0, 8, 0, 0, 1, Mo, 60);
         StoreUsed(t, 1, 8, 1, 0, 1, Mo, 60);
         StoreUsed(t, 2, 8, 2, 0, 2, Mo, 600); // holds output 2 only
         StoreUsed(t, 3, 8, 3, 0, 1, Mo, 60);
     },
     {}},
    {"programs_that_never_fire_do_not_pair",
     [](ProgramTable &t) {
         StoreUsed(t, 0, 8, 0, 0, 1, Mo, 600);
         StoreUsed(t, 1, 8, 0, 0, 1, 0);     // no day
         // Would start inside slot 0's run of 08:00 to 08:10 if it had a duration.
         StoreUsed(t, 2, 8, 1, 0, 1, Mo, 0); // no duration
     },
     {{K::NoDays, 1, -1}, {K::BadDuration, 2, -1}}},
    {"findings_ordered_by_program_kind_and_other",
     [](ProgramTable &t) {
         StoreUsed(t, 0, 6, 0, 0, 1, Mo, 600);
         StoreUsed(t, 1, 6, 0, 0, 1, Mo, 10);
         // At 06:05 only slot 0 is still running, as slots 1 and 3 end at 06:00:10. Slot 3 is not
         // timed but is still paired with the others.
         StoreUsed(t, 2, 6, 5, 0, 1, Mo, 10);
         StoreUsed(t, 3, 6, 0, 0, 1, Mo, 10);
         t[3].Mode = 'n';
     },
     {{K::SameTime, 1, 0}, {K::Overlap, 2, 0}, {K::NotTimed, 3, -1}, {K::SameTime, 3, 0}, {K::SameTime, 3, 1}}},
};

class ScheduleCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(ScheduleCheck, FindsWhatTheTableHolds)
{
    ProgramTable table{};
    ResetAll(table);
    GetParam().fill(table);
    EXPECT_EQ(CheckSchedule(table), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Tables, ScheduleCheck, ::testing::ValuesIn(kCheckCases),
                         [](const ::testing::TestParamInfo<CheckCase> &test) { return std::string(test.param.name); });

TEST(ScheduleCheck, PairOverlappingOnSeveralDaysIsReportedOnce)
{
    ProgramTable table{};
    ResetAll(table);
    // 31 is Monday to Friday, so each pair meets on five days and would give five findings if days
    // were reported one by one.
    StoreUsed(table, 0, 8, 0, 0, 1, 31, 600);
    StoreUsed(table, 1, 8, 0, 0, 1, 31, 600);
    StoreUsed(table, 2, 8, 1, 0, 1, 31, 10);
    EXPECT_EQ(CheckSchedule(table),
              (std::vector<Finding>{{K::SameTime, 1, 0}, {K::Overlap, 2, 0}, {K::Overlap, 2, 1}}));
}

TEST(WeekFirings, DayAgendaListsADaysFiringsInTimeThenProgramOrder)
{
    ProgramTable table{};
    ResetAll(table);
    StoreUsed(table, 60, 9, 0, 0, 0b101, Mo | We, 30);
    StoreUsed(table, 2, 7, 30, 0, 1, We, 10);
    StoreUsed(table, 1, 9, 0, 0, 2, We, 5);
    StoreUsed(table, 0, 23, 0, 0, 1, We, 7200); // runs into Thursday, listed on Wednesday

    const std::vector<Firing> week = WeekFirings(table);
    // One firing for each day of a program: two for slot 60 and one for each of the other three.
    ASSERT_EQ(week.size(), 5u);
    // A start counts seconds from Monday 00:00, so Monday 09:00 is 32400. The list is in time
    // order, although slot 60 is the highest slot used.
    EXPECT_EQ(week.front(), (Firing{60, 9 * 3600, 30, 0b101}));

    const std::vector<Firing> wednesday = DayAgenda(week, 2);
    const int day = 2 * kSecondsPerDay;
    // At 09:00 two programs start together and the lower slot, 1, comes first.
    EXPECT_EQ(wednesday, (std::vector<Firing>{{2, day + 7 * 3600 + 1800, 10, 1},
                                              {1, day + 9 * 3600, 5, 2},
                                              {60, day + 9 * 3600, 30, 0b101},
                                              {0, day + 23 * 3600, 7200, 1}}));
    EXPECT_TRUE(DayAgenda(week, 3).empty());

    test::UseTextLanguageNamed(""); // no language file: Hungarian
    // Slot 60 is row 60 - 50 + 1 = 11 of bank 2, and mask 0b101 reads as outputs 1 and 3. The CSV
    // below keeps its English column names and day code while the line is in Hungarian.
    EXPECT_EQ(AgendaLine(wednesday[2]).toStdString(), "09:00:00  1 3          30 mp  2-11");
    EXPECT_EQ(AgendaCsv({wednesday[2]}), "day,time,outputs,duration,program,bank,row\nWe,09:00:00,1 3,30,61,2,11\n");
}

TEST(ScheduleReport, FindingsCsvHasItsColumnsAndLeavesOtherEmptyForOneProgram)
{
    const std::vector<Finding> findings = {{K::NotTimed, 4, -1}, {K::Overlap, 53, 1}};
    // Programs are numbered slot + 1, so slot 53 is program 54, and the other slot 1 is written as
    // 2. A finding with -1 ends in a bare comma, which keeps the number of columns constant.
    EXPECT_EQ(FindingsCsv(findings), "program,bank,row,kind,other\n"
                                     "5,1,5,not-timed,\n"
                                     "54,2,4,overlap,2\n");
}

TEST(ScheduleReport, FindingLinesNameProgramsByBankAndRowInTheProgramsLanguage)
{
    test::UseTextLanguageNamed(""); // no language file: Hungarian
    EXPECT_EQ(FindingLine({K::SameTime, 53, 1}).toStdString(), "2-04: egy időben kapcsol ezzel: 1-02");
    EXPECT_EQ(FindingLine({K::NoDays, 0, -1}).toStdString(), "1-01: egy napon sem kapcsol");
    test::UseTextLanguageNamed("en");
    EXPECT_EQ(FindingLine({K::SameTime, 53, 1}).toStdString(), "2-04: switches on at the same time as 1-02");
    EXPECT_EQ(FindingLine({K::NoDays, 0, -1}).toStdString(), "1-01: has no day set: never fires");
    // Goes back to the default, so a test run afterwards does not find English selected.
    test::UseTextLanguageNamed("");
}

TEST(ScheduleReport, ExportCsvColumns)
{
    ProgramTable table{};
    ResetAll(table);
    StoreUsed(table, 0, 7, 30, 0, 0b10000101, 0b1111, 10);
    StoreUsed(table, 51, 18, 5, 9, 2, Su | Fr, 65535);
    // The comma would split the row into an extra column, so the expected text has it in quotes.
    table[51].Mode = ','; // any byte a program file held
    table[52].OnHour = 9; // empty: only with all
    // The export still gives 09:00:00, so it prints the number and not this text.
    table[52].OnHourText = "9";

    EXPECT_EQ(ExportCsv(table, false), "program,bank,row,time,days,outputs,duration,mode,day_code,output_mask\n"
                                       "1,1,1,07:30:00,Mo Tu We Th,1 3 8,10,i,15,133\n"
                                       "52,2,2,18:05:09,Fr Su,2,65535,\",\",80,2\n");

    const std::string all = ExportCsv(table, true);
    // A header and 100 slots, each ending in a newline.
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 101);
    // The leading newline ties the match to the start of a row. Days and outputs are blank while
    // their numeric columns are 0.
    EXPECT_NE(all.find("\n53,2,3,09:00:00,,,1,n,0,0\n"), std::string::npos);
    EXPECT_EQ(WithCrLf("a\nb\n"), "a\r\nb\r\n");
}

} // namespace
} // namespace vv
