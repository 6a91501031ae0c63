// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/programtable.h"

#include "support/slothelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vv {
namespace {

using test::ResetAll;
using test::StoreUsed;

// Checks how timer programs are kept in a table of two banks of 50 slots, where a slot holds
// numbers, their printed texts and a mode letter. The fixture resets the table before its tests,
// which then store programs, call a table function and compare numbers and texts separately, since
// the two can differ in form. A reset slot has short texts such as "0", while swapping and sorting
// print padded ones such as "00", so a text also shows whether its slot was exchanged. The last
// tests cover the mode rule, the device's ranges and slot names without the fixture.
class ProgramTableTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAll(table); }

    // Joins the stored texts, not the numbers, so a comparison also catches a slot whose texts
    // were left behind when its numbers moved.
    std::string Time(int slot) const
    {
        const ProgramSlot &s = table[size_t(slot)];
        return s.OnHourText + ':' + s.OnMinuteText + ':' + s.OnSecondText;
    }

    ProgramTable table{};
};

TEST_F(ProgramTableTest, ResetSlotGivesEmptyNoonSlot)
{
    // Every value here differs from its reset value, so a field that ResetSlot left alone would
    // show up below.
    StoreUsed(table, 3, 7, 30, 15, 255, 127, 999);
    ResetSlot(table, 3);
    const ProgramSlot &s = table[3];
    EXPECT_EQ(s.Outputs, 0) << "a reset slot is empty";
    EXPECT_EQ(std::vector<int32_t>({s.OnHour, s.OnMinute, s.OnSecond, s.OffHour, s.OffMinute, s.OffSecond, s.OnDays,
                                    s.OffDays, s.Duration}),
              std::vector<int32_t>({12, 0, 0, 12, 0, 0, 0, 0, 1}));
    // Days and outputs reset to a bare "0", but the duration to "001". Printing the same numbers
    // through PrintSlotTexts would give "00" and "000", so these texts do not come from that
    // function.
    EXPECT_EQ(std::vector<std::string>({s.OnHourText, s.OnMinuteText, s.OnSecondText, s.OffHourText, s.OffMinuteText,
                                        s.OffSecondText, s.OnDaysText, s.OffDaysText, s.OutputsText, s.DurationText}),
              std::vector<std::string>({"12", "00", "00", "12", "00", "00", "0", "0", "0", "001"}));
    EXPECT_EQ(s.Mode, 'n');
}

TEST_F(ProgramTableTest, SwapExchangesNumbersAndReprintsBothSlots)
{
    StoreUsed(table, 4, 7, 5, 3, 1, 5, 10); // editor form: day text "5"
    table[4].Mode = 'n';                    // not what the mode rule would give
    SwapSlots(table, 4, 9);

    const ProgramSlot &moved = table[9];
    EXPECT_EQ(moved.OnHour, 7);
    EXPECT_EQ(moved.OnDays, 5);
    EXPECT_EQ(moved.Outputs, 1);
    // The editor form "5" became "05", which shows that the text was printed anew from the number
    // instead of travelling with it.
    EXPECT_EQ(moved.OnDaysText, "05");
    EXPECT_EQ(moved.OffDaysText, "05");
    EXPECT_EQ(moved.OutputsText, "001");
    EXPECT_EQ(moved.DurationText, "010");
    EXPECT_EQ(moved.Mode, 'n') << "Mode is carried, not recomputed";

    const ProgramSlot &reset = table[4];
    EXPECT_EQ(reset.Outputs, 0);
    // Slot 9 held the reset form "0" and its content is now in slot 4 as "000": both sides of a
    // swap are reprinted, the empty one too.
    EXPECT_EQ(reset.OutputsText, "000");
    EXPECT_EQ(reset.OnDaysText, "00");
    EXPECT_EQ(reset.OnHourText, "12");
    EXPECT_EQ(reset.DurationText, "001");
    EXPECT_EQ(reset.Mode, 'n');

    EXPECT_TRUE(table[kScratchSlot].OnHourText.empty()) << "the scratch slot's texts are never written";
}

TEST_F(ProgramTableTest, PrintedTextsHoldValuesOfAnyWidth)
{
    struct Case {
        int32_t value;
        const char *two;   // "%02d"
        const char *three; // "%03d"
    };
    // The widths 2 and 3 are minimums: 65535 keeps its five digits. A minus sign counts towards
    // the width, so -1 is "-1" at width two and "-01" at width three.
    const Case cases[] = {
        {0, "00", "000"},
        {7, "07", "007"},
        {99, "99", "099"},
        {255, "255", "255"},
        {65535, "65535", "65535"},
        {-1, "-1", "-01"},
        {INT32_MIN, "-2147483648", "-2147483648"},
    };
    for (const Case &c : cases) {
        ProgramSlot s;
        s.OnHour = s.OffSecond = s.OnDays = s.Outputs = s.Duration = c.value;
        PrintSlotTexts(s);
        EXPECT_EQ(s.OnHourText, c.two) << c.value;
        EXPECT_EQ(s.OffSecondText, c.two) << c.value;
        EXPECT_EQ(s.OnDaysText, c.two) << c.value;
        EXPECT_EQ(s.OutputsText, c.three) << c.value;
        EXPECT_EQ(s.DurationText, c.three) << c.value;
    }
}

TEST_F(ProgramTableTest, SortMovesEmptySlotsBehindAndReturnsFirstEmpty)
{
    for (int bank : {1, 2}) {
        SCOPED_TRACE(bank);
        ResetAll(table);
        // Bank 1 begins at slot 0 and bank 2 at slot 50.
        const int first = 50 * (bank - 1);
        StoreUsed(table, first + 0, 8, 0, 0);
        StoreUsed(table, first + 2, 7, 0, 0);
        // Copied after the programs are stored and before the sort, so the loop at the end can
        // show that the other bank was not touched.
        const ProgramTable otherBank = table;

        // The result counts from the start of the bank: for bank 2 it is 2, not 52.
        EXPECT_EQ(SortBank(table, bank), 2);
        EXPECT_EQ(Time(first + 0), "07:00:00");
        EXPECT_EQ(Time(first + 1), "08:00:00");
        EXPECT_EQ(table[size_t(first + 2)].Outputs, 0);
        const int other = bank == 1 ? 50 : 0;
        for (int i = other; i < other + 50; ++i)
            ASSERT_EQ(table[size_t(i)], otherBank[size_t(i)]) << "slot " << i;
    }
}

TEST_F(ProgramTableTest, SortMayReorderEqualTimes)
{
    // C at 07:00 is exchanged with A in slot 0, which puts A in slot 2, behind B. The order A, B
    // is therefore lost although both start at 08:00, and callers cannot rely on equal times
    // keeping their order.
    StoreUsed(table, 0, 8, 0, 0, /*outputs A*/ 1);
    StoreUsed(table, 1, 8, 0, 0, /*outputs B*/ 2);
    StoreUsed(table, 2, 7, 0, 0, /*outputs C*/ 4);
    EXPECT_EQ(SortBank(table, 1), 3);
    EXPECT_EQ(table[0].Outputs, 4);
    EXPECT_EQ(table[1].Outputs, 2);
    EXPECT_EQ(table[2].Outputs, 1);
}

TEST_F(ProgramTableTest, SortComparesSignedNumbersHourMinuteSecond)
{
    // Texts as a program file may leave them: "9" sorts before "10" by value.
    const struct {
        // The hour -1 must come first, which holds only for a signed comparison. The three 07
        // hours differ in minute or second, so the lower fields decide among them.
        int hour, minute, second;
        const char *hourText;
    } slots[] = {{10, 0, 0, "10"}, {9, 0, 0, "9"},    {7, 30, 10, "07"},
                 {7, 30, 5, "07"}, {7, 29, 59, "07"}, {-1, 0, 0, "-1"}};
    for (int i = 0; i < 6; ++i) {
        StoreUsed(table, i, slots[i].hour, slots[i].minute, slots[i].second);
        table[size_t(i)].OnHourText = slots[i].hourText;
    }
    // All six slots change places, so the loose text "9" comes out as "09" in the order below.
    EXPECT_EQ(SortBank(table, 1), 6);
    std::vector<std::string> order;
    order.reserve(6);
    for (int i = 0; i < 6; ++i)
        order.push_back(Time(i));
    EXPECT_EQ(order,
              (std::vector<std::string>{"-1:00:00", "07:29:59", "07:30:05", "07:30:10", "09:00:00", "10:00:00"}));
}

TEST_F(ProgramTableTest, SortReprintsOnlyExchangedSlots)
{
    // All empty: nothing moves, reset texts ("0") keep their form.
    const ProgramTable before = table;
    // In an empty bank the first empty slot is row 0, so 0 is the result here as well as for a
    // full bank. A caller has to look at the slot to tell the two apart.
    EXPECT_EQ(SortBank(table, 1), 0);
    EXPECT_EQ(test::DifferingSlots(table, before), std::vector<int>{});

    // Already in order: editor forms ("5") stay.
    StoreUsed(table, 0, 6, 0, 0);
    StoreUsed(table, 1, 7, 0, 0);
    EXPECT_EQ(SortBank(table, 1), 2);
    EXPECT_EQ(table[0].OnDaysText, "5");
    EXPECT_EQ(table[1].OnDaysText, "5");
    EXPECT_EQ(table[2].OnDaysText, "0");
}

TEST_F(ProgramTableTest, FullBankSortsAndReturnsZero)
{
    // Hours run down from 49 to 0, the worst order for a sort, and go past 23 because sorting does
    // not check ranges. The outputs number the slots, so each program can be traced.
    for (int k = 0; k < 50; ++k)
        StoreUsed(table, 50 + k, 49 - k, 0, 0, k + 1);
    EXPECT_EQ(SortBank(table, 2), 0);
    for (int k = 0; k < 50; ++k) {
        EXPECT_EQ(table[size_t(50 + k)].OnHour, k);
        // Hour k started in the bank's row 49 - k with outputs 50 - k: hour 0, for example, came
        // from slot 99 with outputs 50.
        EXPECT_EQ(table[size_t(50 + k)].Outputs, 50 - k);
    }
}

TEST(ModeRuleTest, TimedOnlyWhenSwitchOffEqualsSwitchOnAndOutputsSet)
{
    ProgramTable table{};
    StoreUsed(table, 0, 7, 30, 0);
    EXPECT_EQ(ModeRule(table[0]), 'i');
    // Moves one switch-off field at a time by one, so a rule that forgot to compare any of the
    // four would still answer 'i' and fail.
    for (int32_t ProgramSlot::*field :
         {&ProgramSlot::OffHour, &ProgramSlot::OffMinute, &ProgramSlot::OffSecond, &ProgramSlot::OffDays}) {
        ProgramSlot s = table[0];
        s.*field += 1;
        EXPECT_EQ(ModeRule(s), 'n');
    }
    ProgramSlot empty = table[0];
    empty.Outputs = 0;
    EXPECT_EQ(ModeRule(empty), 'n');
}

TEST(FitsDeviceTest, EachOfTheSixDeviceValuesAtAndPastItsEdges)
{
    struct Case {
        int32_t ProgramSlot::*field;
        int32_t largest;
    };
    const Case cases[] = {
        {&ProgramSlot::Outputs, 255},  {&ProgramSlot::OnDays, 255},   {&ProgramSlot::OnHour, 255},
        {&ProgramSlot::OnMinute, 255}, {&ProgramSlot::OnSecond, 255}, {&ProgramSlot::Duration, 65535},
    };
    for (const Case &c : cases) {
        for (const auto &[value, fits] : {std::pair{0, true}, {c.largest, true}, {c.largest + 1, false}, {-1, false}}) {
            // A fresh slot for each value: its other fields fit, so the result depends on the one
            // field being set.
            ProgramSlot slot;
            slot.*c.field = value;
            EXPECT_EQ(FitsDevice(slot), fits) << "value " << value << ", largest " << c.largest;
        }
    }
    // The switch-off values are never sent.
    ProgramSlot slot;
    slot.OffHour = 300;
    slot.OffDays = 999;
    EXPECT_TRUE(FitsDevice(slot));
}

TEST(BankRowNameTest, NamesProgramsByBankAndRow)
{
    // Slots count from 0 but names from 1, with the row padded to two digits. Slot 50 is the first
    // of bank 2, hence "2-01".
    EXPECT_EQ(BankRowName(0), "1-01");
    EXPECT_EQ(BankRowName(49), "1-50");
    EXPECT_EQ(BankRowName(50), "2-01");
    EXPECT_EQ(BankRowName(99), "2-50");
}

} // namespace
} // namespace vv
