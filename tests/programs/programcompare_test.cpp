// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/programcompare.h"

#include "lang/texttable.h"

#include "support/slothelpers.h"
#include "support/textlanguage.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace vv {
namespace {

using test::ResetAll;
using test::StoreUsed;

// StoreUsed writes into a table, so a scratch table is filled and its slot 0 returned. Outputs
// come before days in the parameters, as they do there.
ProgramSlot Used(int hour, int minute, int second, int outputs, int days, int duration)
{
    ProgramTable table{};
    ResetAll(table);
    StoreUsed(table, 0, hour, minute, second, outputs, days, duration);
    return table[0];
}

struct AgreeCase {
    const char *name;
    std::function<void(ProgramSlot &)> change; // applied to the device's copy
    bool agree;
    std::vector<SlotField> fields; // the fields reported when they do not
};

void PrintTo(const AgreeCase &c, std::ostream *os)
{
    *os << c.name;
}

class SlotComparison : public ::testing::TestWithParam<AgreeCase> {};

TEST_P(SlotComparison, AgreesOnlyWhenBothEmptyOrAllSixValuesAreEqual)
{
    ProgramTable pc{};
    ResetAll(pc);
    // One used slot in an otherwise reset table: what the comparison finds can come only from the
    // change to the device's copy.
    pc[7] = Used(7, 30, 15, 3, 31, 999);
    ProgramTable device = pc;
    GetParam().change(device[7]);

    EXPECT_EQ(SlotsAgree(pc[7], device[7]), GetParam().agree);
    const std::vector<SlotDifference> differences = CompareTables(pc, device);
    if (GetParam().agree) {
        EXPECT_TRUE(differences.empty());
        return;
    }
    ASSERT_EQ(differences.size(), 1u);
    EXPECT_EQ(differences[0].slot, 7);
    std::vector<SlotField> fields;
    for (const FieldDifference &f : differences[0].fields) {
        fields.push_back(f.field);
        // The two values are checked separately, so a report with PC and device exchanged would
        // fail.
        EXPECT_EQ(f.pc, SlotFieldValue(pc[7], f.field));
        EXPECT_EQ(f.device, SlotFieldValue(device[7], f.field));
    }
    EXPECT_EQ(fields, GetParam().fields);
}

// The last case turns hour 7 into 263, whose low byte is still 7: a comparison of bytes would miss
// it. Case names become test names and so must be distinct and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlotComparison,
    ::testing::Values(AgreeCase{"Same", [](ProgramSlot &) {}, true, {}},
                      // The device keeps no switch-off values, text copies or mode.
                      AgreeCase{"OnlyWhatTheDeviceDoesNotKeep",
                                [](ProgramSlot &s) {
                                    s.OffHour = 1;
                                    s.OffDays = 2;
                                    s.OnHourText = "7";
                                    s.Mode = 'n';
                                },
                                true,
                                {}},
                      AgreeCase{"Hour", [](ProgramSlot &s) { s.OnHour = 6; }, false, {SlotField::Hour}},
                      AgreeCase{"Duration", [](ProgramSlot &s) { s.Duration = 998; }, false, {SlotField::Duration}},
                      AgreeCase{"EveryFieldInReportOrder",
                                [](ProgramSlot &s) {
                                    // Set in the reverse of the report order, so the order
                                    // expected below must come from the comparison. Outputs stay
                                    // nonzero, as a zero mask would make the slot empty.
                                    s.Duration = 1;
                                    s.OnSecond = 0;
                                    s.OnMinute = 0;
                                    s.OnHour = 0;
                                    s.OnDays = 0;
                                    s.Outputs = 1;
                                },
                                false,
                                {SlotField::Outputs, SlotField::Days, SlotField::Hour, SlotField::Minute,
                                 SlotField::Second, SlotField::Duration}},
                      // Emptied on the device: the output mask, and whatever else differs.
                      AgreeCase{"EmptyOnTheDevice",
                                [](ProgramSlot &s) {
                                    // A zero mask empties this side alone, so the fields are still
                                    // compared: 3 against 0 and 999 against 1. Hour, minute,
                                    // second and days are equal and go unreported.
                                    s.Outputs = 0;
                                    s.Duration = 1;
                                },
                                false,
                                {SlotField::Outputs, SlotField::Duration}},
                      // A value wider than its byte is compared as the number it is.
                      AgreeCase{"WiderThanAByte", [](ProgramSlot &s) { s.OnHour += 256; }, false, {SlotField::Hour}}),
    [](const ::testing::TestParamInfo<AgreeCase> &test) { return std::string(test.param.name); });

TEST(TableComparison, EmptySlotsAgreeWhateverTheirOtherValues)
{
    ProgramTable pc{};
    ResetAll(pc);
    ProgramTable device{};
    ResetAll(device);
    // The slots stay empty because their outputs are not touched; values left in an empty slot
    // count for nothing.
    device[3].OnHour = 23;
    device[3].Duration = 65535;
    device[99].OnDays = 127;
    EXPECT_TRUE(CompareTables(pc, device).empty());
}

TEST(TableComparison, ListsTheDifferingProgramsInSlotOrderAcrossBothBanks)
{
    ProgramTable pc{};
    ResetAll(pc);
    ProgramTable device = pc;
    // Covers a slot used on the device alone (99), on the PC alone (49) and on both with seconds 3
    // and 4 (0). They are filled from the highest down, while the result has to ascend.
    device[99] = Used(1, 2, 3, 4, 5, 6);
    pc[49] = Used(1, 2, 3, 4, 5, 6);
    pc[0] = Used(1, 2, 3, 4, 5, 6);
    device[0] = Used(1, 2, 4, 4, 5, 6);
    std::vector<int> found;
    for (const SlotDifference &d : CompareTables(pc, device))
        found.push_back(d.slot);
    EXPECT_EQ(found, (std::vector<int>{0, 49, 99}));
}

TEST(DifferenceReport, NamesTheProgramAndItsFieldsInTheProgramsLanguage)
{
    // Slot 52 is written 2-03: 52 / 50 + 1 = 2 for the bank and 52 % 50 + 1 = 3 for the row, in
    // two digits. Duration 266 is 256 + 10, so it must appear in full and not as its low byte.
    const SlotDifference difference{52, {{SlotField::Hour, 7, 6}, {SlotField::Duration, 10, 266}}};
    test::UseTextLanguageNamed(""); // no language file: Hungarian
    EXPECT_EQ(DifferenceLine(difference), QStringLiteral("2-03: óra PC 7, Készülék 6; időzítés PC 10, Készülék 266"));

    test::UseTextLanguageNamed("en");
    EXPECT_EQ(DifferenceLine(difference), QStringLiteral("2-03: hour PC 7, Device 6; duration PC 10, Device 266"));
    // Puts the shared language back for later tests. The names checked next are English even so,
    // which shows that SlotFieldName does not follow the language.
    test::UseTextLanguageNamed("");

    const char *names[] = {"outputs", "days", "hour", "minute", "second", "duration"};
    for (size_t k = 0; k < kSlotFields.size(); ++k)
        EXPECT_STREQ(SlotFieldName(kSlotFields[k]), names[k]);
}

} // namespace
} // namespace vv
