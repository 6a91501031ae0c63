// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/editor.h"

#include "core/appstate.h"
#include "support/recordingui.h"
#include "support/slothelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace vv {
namespace {

// Takes an entry from the editor's fields into the current program slot and back. StoreEditor
// checks the fields in a fixed order, reports through the ui, and writes the slot and sets
// ModifiedFlag when it accepts the entry; LoadEditor fills the fields from the slot's texts. SetUp
// prepares an entry that would be accepted, so a store test changes just the part it is about.
// Slot, flag and messages last through a test, so loops over cases reset what their checks depend
// on.
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetAll(state.Programs);
        // The number in the text shows which entry a message was taken from, so a test can tell 71
        // from 72.
        for (int n : {71, 72, 73, 74, 75, 76, 77, 91, 92, 93})
            state.Texts.store(n, "text " + std::to_string(n));
        state.CurrentSlot = 57;
        // A valid entry: 07:30:00 on Monday, output 1, 10 seconds.
        fields.OnHour = fields.OffHour = QStringLiteral("07");
        fields.OnMinute = fields.OffMinute = QStringLiteral("30");
        fields.OnSecond = fields.OffSecond = QStringLiteral("00");
        fields.Duration = QStringLiteral("10");
        fields.Days[0] = true;
        fields.Outputs[0] = true;
    }

    // Refers into state, so it shows what a store has just written; a test that needs the slot as
    // it was has to take a copy first.
    const ProgramSlot &slot() const { return state.Programs[size_t(state.CurrentSlot)]; }

    AppState state;
    test::RecordingUi ui;
    EditorFields fields;
};

// A row replaces one field of the valid entry through a pointer to member and says what should
// come of it. name has no part in the check and just labels the row when it is printed.
struct FieldCase {
    const char *name;
    QString EditorFields::*field;
    const char *value;
    const char *message;              // nullptr: stored
    const char *storedText = nullptr; // the text the field's slot copy gets
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of FieldCase.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const FieldCase &c, std::ostream *os)
{
    *os << c.name << " \"" << c.value << '"';
}

class StoreFieldTest : public EditorTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(StoreFieldTest, ChecksTimeFieldsInOrder)
{
    const FieldCase &c = GetParam();
    fields.*c.field = QString::fromUtf8(c.value);
    // The whole table is copied, since a refusal has to leave the other slots alone too.
    const ProgramTable before = state.Programs;

    const bool stored = StoreEditor(state, ui, fields);

    if (c.message) {
        EXPECT_FALSE(stored);
        EXPECT_EQ(ui.messages, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(state.ModifiedFlag, 0);
        EXPECT_EQ(test::DifferingSlots(state.Programs, before), std::vector<int>{});
    } else {
        EXPECT_TRUE(stored);
        EXPECT_TRUE(ui.messages.isEmpty());
        EXPECT_EQ(state.ModifiedFlag, 1);
        if (c.storedText) {
            const std::string texts = slot().OnHourText + ':' + slot().OnMinuteText + ':' + slot().OnSecondText;
            EXPECT_EQ(texts, c.storedText);
        }
    }
}

// Text that is no number gives the odd entry, a number out of range the even one after it: -1 can
// be read, so it gives 72 and not 71. A leading space is accepted, a trailing one is not, and $A
// is read as hexadecimal, 10. The messages for the off fields are fixed strings and do not come
// from state.Texts.
INSTANTIATE_TEST_SUITE_P(
    Table, StoreFieldTest,
    ::testing::Values(FieldCase{"hour", &EditorFields::OnHour, "24", "text 72"},
                      FieldCase{"hour", &EditorFields::OnHour, "-1", "text 72"},
                      FieldCase{"hour", &EditorFields::OnHour, "", "text 71"},
                      FieldCase{"hour", &EditorFields::OnHour, "7 ", "text 71"},
                      FieldCase{"hour", &EditorFields::OnHour, "ab", "text 71"},
                      FieldCase{"hour", &EditorFields::OnHour, " 7", nullptr, "07:30:00"},
                      FieldCase{"hour", &EditorFields::OnHour, "23", nullptr, "23:30:00"},
                      FieldCase{"hour", &EditorFields::OnHour, "$A", nullptr, "10:30:00"},
                      FieldCase{"minute", &EditorFields::OnMinute, "60", "text 74"},
                      FieldCase{"minute", &EditorFields::OnMinute, "x", "text 73"},
                      FieldCase{"minute", &EditorFields::OnMinute, "59", nullptr, "07:59:00"},
                      FieldCase{"second", &EditorFields::OnSecond, "60", "text 76"},
                      FieldCase{"second", &EditorFields::OnSecond, "+", "text 75"},
                      FieldCase{"second", &EditorFields::OnSecond, "59", nullptr, "07:30:59"},
                      FieldCase{"off hour", &EditorFields::OffHour, "24", "Kikapcsolási óra 0-23 !"},
                      FieldCase{"off hour", &EditorFields::OffHour, "", "Kikapcsolási óra adathiba !"},
                      FieldCase{"off minute", &EditorFields::OffMinute, "60", "Kikapcsolási perc 0-59 !"},
                      FieldCase{"off minute", &EditorFields::OffMinute, "5a", "Kikapcsolási perc adathiba !"},
                      FieldCase{"off second", &EditorFields::OffSecond, "-1", "Kikapcsolási mp 0-59 !"},
                      FieldCase{"off second", &EditorFields::OffSecond, "é", "Kikapcsolási mp adathiba !"},
                      // Only the on fields are stored; the hidden ones are checked and dropped.
                      FieldCase{"off hour", &EditorFields::OffHour, "3", nullptr, "07:30:00"}));

TEST_F(EditorTest, OnlyTheFirstFailedFieldIsReported)
{
    // The hour is checked first and ends the store, so the minute 99, which alone would give text
    // 74, and the bad off second are not reported.
    fields.OnHour = QStringLiteral("ab");
    fields.OnMinute = QStringLiteral("99");
    fields.OffSecond = QStringLiteral("x");
    EXPECT_FALSE(StoreEditor(state, ui, fields));
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("text 71")});
}

TEST_F(EditorTest, StoreWritesSlotInTheEditorsForms)
{
    fields.OnHour = QStringLiteral("7");
    fields.OnMinute = QStringLiteral("5");
    fields.OnSecond = QStringLiteral("03");
    fields.Days[2] = true; // Monday and Wednesday
    const ProgramTable before = state.Programs;

    ASSERT_TRUE(StoreEditor(state, ui, fields));
    const ProgramSlot &s = slot();
    // Times are padded to two digits, outputs and duration to three, and the day mask not at all:
    // Monday and Wednesday are 1 + 4 = 5. The off time is a copy of the on time, 07:05:03,
    // although the off fields still say 07:30:00.
    EXPECT_EQ(std::vector<std::string>({s.OnHourText, s.OnMinuteText, s.OnSecondText, s.OffHourText, s.OffMinuteText,
                                        s.OffSecondText, s.OnDaysText, s.OffDaysText, s.OutputsText, s.DurationText}),
              std::vector<std::string>({"07", "05", "03", "07", "05", "03", "5", "5", "001", "010"}));
    EXPECT_EQ(std::vector<int32_t>({s.OnHour, s.OnMinute, s.OnSecond, s.OffHour, s.OffMinute, s.OffSecond, s.OnDays,
                                    s.OffDays, s.Outputs, s.Duration}),
              std::vector<int32_t>({7, 5, 3, 7, 5, 3, 5, 5, 1, 10}));
    EXPECT_EQ(s.Mode, 'i');
    EXPECT_EQ(state.ModifiedFlag, 1);
    EXPECT_TRUE(ui.messages.isEmpty());
    // The scratch slot is part of the range, so a store may not leave anything behind there
    // either.
    for (int i = 0; i <= kScratchSlot; ++i) {
        if (i != state.CurrentSlot) {
            ASSERT_EQ(state.Programs[size_t(i)], before[size_t(i)]) << "slot " << i;
        }
    }
}

// A refused store changes nothing in the slot, not even the days or
// outputs that passed their checks.
TEST_F(EditorTest, RefusedDurationChangesNothing)
{
    const struct {
        const char *duration;
        const char *message;
    } cases[] = {{"0", "text 92"}, {"1000", "text 92"}, {"-5", "text 92"}, {"abc", "text 91"}, {"", "text 91"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.duration);
        // Filled again for each case with values unlike those in the fields, so that a partly
        // written slot would show.
        test::StoreUsed(state.Programs, state.CurrentSlot, 12, 0, 0, 1, 0, 5); // timed, 5 seconds
        const ProgramSlot before = slot();
        state.ModifiedFlag = 0;
        ui.messages.clear();
        fields.Outputs = {false, true, false, false, false, false, false, true}; // outputs 2 and 8
        fields.Days = {true, true, false, false, false, false, false};
        fields.Duration = QString::fromUtf8(c.duration);

        EXPECT_FALSE(StoreEditor(state, ui, fields));
        EXPECT_EQ(ui.messages, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(state.ModifiedFlag, 0);
        EXPECT_EQ(slot(), before);
    }
    for (const char *accepted : {"1", "999", " 42"}) {
        fields.Duration = QString::fromUtf8(accepted);
        EXPECT_TRUE(StoreEditor(state, ui, fields)) << accepted;
        EXPECT_EQ(slot().DurationText, PrintNumber(slot().Duration, 3));
    }
    // The last value stored was " 42": the leading space is dropped and the number padded to three
    // digits.
    EXPECT_EQ(slot().DurationText, "042");
    // fields still holds the outputs of the refused cases, 2 and 8: 2 + 128 = 130.
    EXPECT_EQ(slot().Outputs, 130);
}

// A duration over 999 s (from a file or the week view) is stored as it is
// while its field shows it unchanged; typed, the editor's 1-999 holds.
TEST_F(EditorTest, LongDurationKeptWhenItsFieldIsLeftAlone)
{
    // The field is compared as text. 01620 is the same number as the 1620 held, but it counts as
    // typed, so the limit of 999 applies and it is refused; 1621 and 1000 are refused for the same
    // reason.
    const struct {
        int held;
        const char *field;
        bool stored;
        int duration;
    } cases[] = {
        {1620, "1620", true, 1620},  {65535, "65535", true, 65535}, {1620, "1621", false, 1620},
        {1620, "1000", false, 1620}, {1620, "999", true, 999},      {1620, "01620", false, 1620},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        test::StoreUsed(state.Programs, state.CurrentSlot, 12, 0, 0, 1, 0, c.held);
        // Has to follow the filling of the slot, so that the fields start from the held program
        // and just the Sunday and the duration differ from it.
        LoadEditor(state, fields);
        fields.Days[6] = true; // Sunday ticked as well
        fields.Duration = QString::fromUtf8(c.field);
        ui.messages.clear();
        EXPECT_EQ(StoreEditor(state, ui, fields), c.stored);
        EXPECT_EQ(slot().Duration, c.duration);
        EXPECT_EQ(slot().DurationText, PrintNumber(c.duration, 3));
        // Sunday is bit 6. The held slot does not have it, so it tells whether the rest of the
        // entry went in along with the duration.
        EXPECT_EQ((slot().OnDays >> 6) & 1, c.stored ? 1 : 0);
        EXPECT_EQ(ui.messages.isEmpty(), c.stored);
    }
}

TEST_F(EditorTest, NoOutputsStoresAnEmptySlotWithAWarning)
{
    test::StoreUsed(state.Programs, state.CurrentSlot, 12, 0, 0, 1, 0, 5);
    fields.Outputs = {};
    fields.Days = {};
    // No number, yet text 91 does not appear: without outputs the duration is not checked, and the
    // slot keeps its 5 seconds.
    fields.Duration = QStringLiteral("abc");

    // The warning is no refusal. The store returns true and sets the flag, so a message alone does
    // not mean that the entry was turned down.
    EXPECT_TRUE(StoreEditor(state, ui, fields));
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("text 93")});
    EXPECT_EQ(slot().Outputs, 0);
    EXPECT_EQ(slot().OutputsText, "000");
    EXPECT_EQ(slot().OnDays, 0);
    EXPECT_EQ(slot().OnDaysText, "0");
    EXPECT_EQ(slot().Mode, 'n');
    EXPECT_EQ(slot().Duration, 5);
    EXPECT_EQ(slot().DurationText, "005");
    EXPECT_EQ(state.ModifiedFlag, 1);
}

TEST_F(EditorTest, LoadShowsTextsAsTheyStandAndChecksFromTheirValues)
{
    ProgramSlot &s = state.Programs[size_t(state.CurrentSlot)];
    // The texts are changed here and not the numbers beside them, so the values expected below can
    // come from nowhere but the texts.
    s.OnHourText = "7";
    s.OffMinuteText = "99";
    s.DurationText = "65535";
    s.OnDaysText = "05";
    s.OutputsText = "129";
    // The %s has to come out as it stands: the text is put before the value and not used as a
    // format.
    state.Texts.store(77, "Kimenet %s");

    LoadEditor(state, fields);
    // Slots count from 0 and captions from 1, so slot 57 shows 58.
    EXPECT_EQ(fields.Caption, QStringLiteral("58"));
    EXPECT_EQ(fields.OnHour, QStringLiteral("7"));
    EXPECT_EQ(fields.OnMinute, QStringLiteral("00"));
    EXPECT_EQ(fields.OffMinute, QStringLiteral("99"));
    EXPECT_EQ(fields.Duration, QStringLiteral("65535"));
    // 05 is 1 + 4, Monday and Wednesday; 129 below is 1 + 128, outputs 1 and 8.
    EXPECT_EQ(fields.Days, (std::array<bool, 7>{true, false, true, false, false, false, false}));
    EXPECT_EQ(fields.Outputs, (std::array<bool, 8>{true, false, false, false, false, false, false, true}));
    EXPECT_EQ(fields.OutputValue, QStringLiteral("Kimenet %s: 129"));
}

TEST_F(EditorTest, LoadOfUnusableDayOrOutputTexts)
{
    // Unusable text counts as 0, and a trailing space makes it unusable, as in the time fields.
    // 255 has eight bits for seven days and 511 nine for eight outputs, yet the label shows the
    // full 511.
    const struct {
        const char *days;
        const char *outputs;
        int dayChecks;
        int outputChecks;
        const char *label;
    } cases[] = {
        {"zz", "q", 0, 0, "text 77: 000"},
        {"", "7 ", 0, 0, "text 77: 000"},
        {"255", "511", 7, 8, "text 77: 511"}, // bits beyond the lists are not shown
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.days);
        // Ticked beforehand, so the load has to clear the boxes and cannot pass by leaving them
        // alone.
        fields.Days.fill(true);
        fields.Outputs.fill(true);
        state.Programs[size_t(state.CurrentSlot)].OnDaysText = c.days;
        state.Programs[size_t(state.CurrentSlot)].OutputsText = c.outputs;
        LoadEditor(state, fields);
        EXPECT_EQ(std::count(fields.Days.begin(), fields.Days.end(), true), c.dayChecks);
        EXPECT_EQ(std::count(fields.Outputs.begin(), fields.Outputs.end(), true), c.outputChecks);
        EXPECT_EQ(fields.OutputValue, QString::fromUtf8(c.label));
    }
}

TEST_F(EditorTest, DayButtonsAndOutputValue)
{
    // Monday is bit 0, so the workdays are 1 + 2 + 4 + 8 + 16 = 31, the weekend 32 + 64 = 96, and
    // all days 127.
    const struct {
        void (*button)(EditorFields &);
        int32_t days;
    } cases[] = {{CheckWorkdays, 31}, {CheckWeekend, 96}, {CheckAllDays, 127}};
    for (const auto &c : cases) {
        // Tuesday, Thursday and Saturday are ticked, so the workday and weekend buttons have to
        // clear days as well as set them.
        fields.Days = {false, true, false, true, false, true, false};
        c.button(fields);
        ASSERT_TRUE(StoreEditor(state, ui, fields));
        EXPECT_EQ(slot().OnDays, c.days);
        EXPECT_EQ(slot().OffDays, c.days);
    }

    fields.Outputs = {false, false, true, false, false, false, false, false};
    // Output 3 is bit 2, so the mask is 4, which the label pads to 004.
    EXPECT_EQ(OutputMask(fields), 4);
    EXPECT_EQ(ShowOutputValue(state, OutputMask(fields)), QStringLiteral("text 77: 004"));
    fields.Outputs.fill(true);
    EXPECT_EQ(ShowOutputValue(state, OutputMask(fields)), QStringLiteral("text 77: 255"));
}

TEST_F(EditorTest, StoredSlotLoadsBackIntoTheSameFields)
{
    fields.Days = {true, true, true, true, true, false, false};
    fields.Outputs = {true, false, true, false, false, true, false, true};
    ASSERT_TRUE(StoreEditor(state, ui, fields));
    // A fresh object, so what it holds after the load comes from the slot and not from the fields
    // that were stored.
    EditorFields loaded;
    LoadEditor(state, loaded);
    EXPECT_EQ(loaded.OnHour, QStringLiteral("07"));
    // Entered as 10, the duration comes back in the slot's three-digit form.
    EXPECT_EQ(loaded.Duration, QStringLiteral("010"));
    EXPECT_EQ(loaded.Days, fields.Days);
    EXPECT_EQ(loaded.Outputs, fields.Outputs);
    // Outputs 1, 3, 6 and 8 are 1 + 4 + 32 + 128 = 165.
    EXPECT_EQ(loaded.OutputValue, QStringLiteral("text 77: 165"));
}

} // namespace
} // namespace vv
