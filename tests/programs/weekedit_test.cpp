// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/weekedit.h"

#include "support/slothelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vv {
namespace {

using test::ResetAll;
using test::StoreUsed;

// Checks the edits that a week view makes to programs: shifting times, changing durations, copying
// to days or outputs, creating, duplicating and deleting. Edits take a table and slot numbers and
// return either a refusal or the slots where the programs ended up. Because shifting sorts the
// bank again, a slot number from before an edit may name another program afterwards, so callers
// follow the returned ones. The refused edits are compared with a copy of the table to show that
// they change nothing.
constexpr int Mo = 1, Tu = 2, We = 4, Su = 64;

// Bank 1: row 1 at 06:00 Monday, row 2 at 08:00 on Monday and Wednesday.
ProgramTable SmallTable()
{
    ProgramTable table{};
    ResetAll(table);
    StoreUsed(table, 0, 6, 0, 0, 0b1, Mo, 10);
    StoreUsed(table, 1, 8, 0, 0, 0b10, Mo | We, 60);
    return table;
}

// One program before and after a shift. The days are bit masks, and wantSecond counts from
// midnight of the day the program lands on.
struct ShiftCase {
    const char *name;
    int hour, minute, second, days;
    int shift;
    int wantSecond, wantDays;
};

TEST(WeekEdit, ShiftMovesTheTimeAndTakesTheDaysPastMidnight)
{
    // In the second case 30 - 60 gives -30, which is 86370 on the day before, so Monday becomes
    // Sunday and Wednesday becomes Tuesday. The third goes the other way and wraps Sunday to
    // Monday.
    const ShiftCase cases[] = {
        {"later", 6, 0, 0, Mo, 60, 6 * 3600 + 60, Mo},
        {"earlier past midnight", 0, 0, 30, Mo | We, -60, 86400 - 30, Su | Tu},
        {"later past midnight", 23, 30, 0, Su, 3600, 30 * 60, Mo},
        {"an hour back", 12, 0, 0, Tu, -3600, 11 * 3600, Tu},
    };
    for (const ShiftCase &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramTable table{};
        ResetAll(table);
        StoreUsed(table, 0, c.hour, c.minute, c.second, 1, c.days, 10);
        const WeekEditResult result = ShiftPrograms(table, {0}, c.shift);
        ASSERT_TRUE(result.done());
        EXPECT_EQ(SecondOfDay(table[0]), c.wantSecond);
        EXPECT_EQ(table[0].OnDays, c.wantDays);
        EXPECT_EQ(table[0].OffDays, c.wantDays);
        // The switch-off time has to follow the switch-on time, because ModeRule calls a program
        // timed only while the two are equal.
        EXPECT_EQ(SecondOfDay(table[0]), table[0].OffHour * 3600 + table[0].OffMinute * 60 + table[0].OffSecond);
        EXPECT_EQ(table[0].OnHourText, PrintNumber(table[0].OnHour, 2));
        // Days are written unpadded, "1" and not "01": the editor's form, not the one a swap
        // prints.
        EXPECT_EQ(table[0].OnDaysText, std::to_string(c.wantDays));
    }
}

TEST(WeekEdit, AMovedProgramIsSortedInAndFollowed)
{
    ProgramTable table = SmallTable();
    const WeekEditResult result = ShiftPrograms(table, {0}, 3 * 3600); // 06:00 -> 09:00, after row 2
    ASSERT_TRUE(result.done());
    // The program asked for as slot 0 is now slot 1, and only this result tells the caller so.
    ASSERT_EQ(result.programs, std::vector<int>{1});
    EXPECT_EQ(table[1].OnHour, 9);
    EXPECT_EQ(table[0].OnHour, 8);
}

TEST(WeekEdit, DurationsKeepToTheDeviceRange)
{
    ProgramTable table = SmallTable();
    EXPECT_TRUE(SetDuration(table, {0, 1}, 65535).done());
    EXPECT_EQ(table[0].Duration, 65535);
    EXPECT_EQ(table[1].DurationText, "65535");
    // Taken after the accepted change, so the comparison below covers both refused edits.
    const ProgramTable before = table;
    EXPECT_EQ(ChangeDuration(table, {0}, 1).refusal, WeekEditRefusal::DurationRange);
    EXPECT_EQ(SetDuration(table, {0}, 0).refusal, WeekEditRefusal::DurationRange);
    EXPECT_TRUE(table == before);
    // The same step applies to each program: 65535 - 60 is 65475.
    EXPECT_TRUE(ChangeDuration(table, {0, 1}, -60).done());
    EXPECT_EQ(table[0].Duration, 65475);
    EXPECT_EQ(SetDuration(table, {5}, 10).refusal, WeekEditRefusal::NothingChosen); // an empty slot
}

TEST(WeekEdit, DaysMoveOnlyForAProgramOfOneDayAndCopiesGoToAFreeRow)
{
    ProgramTable table = SmallTable();
    // Days count from 0 for Monday, so 4 is Friday. The last argument chooses between moving the
    // program and leaving it in place to make a copy.
    ASSERT_TRUE(MoveToDay(table, 0, 4, false).done());
    EXPECT_EQ(table[0].OnDays, 1 << 4);
    // With Monday and Wednesday both set it is unclear which day should move, so the edit is
    // refused.
    EXPECT_EQ(MoveToDay(table, 1, 4, false).refusal, WeekEditRefusal::SeveralDays);

    const WeekEditResult copy = MoveToDay(table, 1, 6, true);
    ASSERT_TRUE(copy.done());
    ASSERT_EQ(copy.programs.size(), size_t(1));
    EXPECT_EQ(table[size_t(copy.programs[0])].OnDays, Su);
    EXPECT_EQ(table[size_t(copy.programs[0])].OnHour, 8);
    EXPECT_EQ(table[1].OnDays, Mo | We); // the original keeps its days

    // With false the day is added to the same program, which then fires on Tuesday and Friday.
    ASSERT_TRUE(CopyToDays(table, {0}, Tu, false).done());
    EXPECT_EQ(table[0].OnDays, (1 << 4) | Tu);
    ASSERT_TRUE(CopyToOutputs(table, {0}, 0b100, true).done());
    // Counts over the bank instead of reading one slot, because the copy starts at 06:00 like its
    // source and its row depends on sorting. The count also shows that the copy has output 3
    // alone.
    int withOutput3 = 0;
    for (int s = 0; s < kBankSize; ++s)
        withOutput3 += table[size_t(s)].Outputs == 0b100;
    EXPECT_EQ(withOutput3, 1);
}

TEST(WeekEdit, CreateAndDuplicateUseTheFirstFreeRowAndAFullBankRefuses)
{
    ProgramTable table = SmallTable();
    // Arguments are bank, output from 1, day from 0, second of the day and duration. Output 8
    // becomes bit 7, or 0x80.
    const WeekEditResult made = CreateProgram(table, 2, 8, 6, 5 * 3600, 5);
    ASSERT_TRUE(made.done());
    ASSERT_EQ(made.programs, std::vector<int>{50});
    EXPECT_EQ(table[50].Outputs, 0x80);
    EXPECT_EQ(table[50].OnDays, Su);
    EXPECT_EQ(table[50].OnHourText, "05");
    EXPECT_EQ(table[50].Mode, 'i');

    const WeekEditResult twin = DuplicatePrograms(table, {1});
    ASSERT_TRUE(twin.done());
    EXPECT_TRUE(SameProgram(table[1], table[2]));

    // Fills bank 1 only. Bank 2 still has free rows, but the edits below refuse instead of using
    // them.
    for (int s = 0; s < kBankSize; ++s)
        StoreUsed(table, s, s % 24, 0, 0, 1, Mo, 10);
    const ProgramTable full = table;
    EXPECT_EQ(CreateProgram(table, 1, 1, 0, 0, 5).refusal, WeekEditRefusal::BankFull);
    EXPECT_EQ(DuplicatePrograms(table, {3}).refusal, WeekEditRefusal::BankFull);
    EXPECT_EQ(MoveToDay(table, 3, 2, true).refusal, WeekEditRefusal::BankFull);
    EXPECT_TRUE(table == full);

    ASSERT_TRUE(DeletePrograms(table, {3, 4}).done());
    // Deleted rows stay empty where they are: the programs behind them do not move up.
    EXPECT_EQ(table[3].Outputs, 0);
    EXPECT_EQ(table[4].Outputs, 0);
}

TEST(WeekEdit, SortReportsWhereEachProgramWent)
{
    ProgramTable table{};
    ResetAll(table);
    StoreUsed(table, 0, 9, 0, 0);
    StoreUsed(table, 2, 7, 0, 0);
    StoreUsed(table, 3, 8, 0, 0);
    // Indexed by the old slot and filled with the new one. Slot 0 at 09:00 goes last, to 2, while
    // 07:00 and 08:00 come forward over the empty slot 1.
    std::array<int, kSlotCount> moved{};
    SortBank(table, 1, &moved);
    EXPECT_EQ(moved[0], 2);
    EXPECT_EQ(moved[2], 0);
    EXPECT_EQ(moved[3], 1);
    // Sunday wraps to Monday, while bit 7, which is no day, stays in place.
    EXPECT_EQ(RotateDays(Su | 0x80, 1), Mo | 0x80);
}

} // namespace
} // namespace vv

namespace vv {
namespace {

TEST(WeekEdit, TypedShiftsAndWhatADayCarriesOver)
{
    // One number is seconds, two are hours and minutes, three add seconds, so "-1:00" is -3600.
    // Minutes stop at 59, and a shift of a whole week, 168 hours, is refused.
    const std::pair<const char *, std::optional<int>> cases[] = {
        {"+00:05:00", 300},          {"-1:00", -3600},       {"90", 90},
        {" -00:00:30 ", -30},        {"1:60", std::nullopt}, {"abc", std::nullopt},
        {"", std::nullopt},          {"+", std::nullopt},    {"1::2", std::nullopt},
        {"168:00:00", std::nullopt},
    };
    for (const auto &[text, want] : cases)
        EXPECT_EQ(ParseTimeShift(text), want) << text;

    ProgramTable table{};
    test::ResetAll(table);
    test::StoreUsed(table, 0, 23, 0, 0, 0x80, 1 << 6, 7200); // Sunday 23:00 for two hours
    test::StoreUsed(table, 1, 22, 0, 0, 0x01, 1 << 0, 600);  // Monday 22:00, ends before midnight
    // Sunday 23:00 plus 7200 s ends on Monday at 01:00, so the last day of the week carries into
    // the first.
    const std::vector<Firing> monday = CarriedInto(WeekFirings(table), 0);
    ASSERT_EQ(monday.size(), size_t(1));
    EXPECT_EQ(monday[0].slot, 0);
    EXPECT_TRUE(CarriedInto(WeekFirings(table), 1).empty());
}

} // namespace
} // namespace vv
