// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/listrow.h"

#include "lang/displaytables.h"
#include "lang/texttable.h"
#include "programs/programtable.h"
#include "support/slothelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace vv {
namespace {

// Holds an example slot and the texts from which ListRow builds its row. Each test gets a fresh
// fixture, so it may change them freely. The full row is 79 characters long, with days from column
// 7, time from 31, duration from 51, outputs from 62 and the output code from 76.
class ListRowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The strings the rows below use, in case the built-in tables are
        // not filled in yet; they are the built-in ones.
        if (display.EarlyDayTexts[15].empty()) {
            // The indexes are the halves of the masks: days 31 split into 15 and 1, outputs 165
            // into 5 and 10, as 10 * 16 + 5 = 165. LateDayTexts[8] serves the case with days 128,
            // since 128 / 16 = 8.
            display.EarlyDayTexts[0] = display.LateDayTexts[0] = display.LateDayTexts[8] = std::string(12, ' ');
            display.EarlyDayTexts[15] = " H\xE9 Ke Sz Cs";
            display.LateDayTexts[1] = " P\xE9         ";
            display.LowOutputTexts[5] = "1 3    ";
            display.HighOutputTexts[10] = " 6 8      ";
        }
        texts.store(69, "ures");
        // The example slot: 07:30:00, Monday to Friday, outputs 1, 3, 6, 8
        // for 10 seconds, as the editor stores it.
        ProgramTable table{};
        test::StoreUsed(table, 0, 7, 30, 0, 165, 31, 10);
        slot = table[0];
    }

    DisplayTables display;
    TextTable texts;
    ProgramSlot slot;
};

TEST_F(ListRowTest, TimedSlotFillsEveryColumn)
{
    const std::string row = ListRow(slot, 0, display, texts);
    // The low output text has 7 characters, but 4 of them remain, because the high output text
    // starts at column 66 over its blanks.
    const std::string expected = std::string("01.:   ") + " H\xE9 Ke Sz Cs" + " P\xE9         " + " 07:30:00"
                                 + std::string(11, ' ') + "010 mp" + std::string(5, ' ') + "1 3 " + " 6 8      "
                                 + "165";
    EXPECT_EQ(row, expected);
    EXPECT_EQ(row.size(), 79u);
    EXPECT_EQ(row.substr(62, 4), "1 3 ");
    EXPECT_EQ(row.substr(66, 10), " 6 8      ");
}

TEST_F(ListRowTest, UntimedSlotShowsDashesFromColumn50)
{
    slot.Mode = 'n';
    // Rows count from 1 within a bank of 50, so slot 99 is row 50 of the second bank.
    const std::string row = ListRow(slot, 99, display, texts);
    EXPECT_EQ(row.substr(0, 4), "50.:");
    EXPECT_EQ(row.substr(50, 12), " ----       ");
    EXPECT_EQ(row.substr(62), "1 3  6 8      165");
}

TEST_F(ListRowTest, EmptySlotShowsRowNumberAndText69)
{
    ProgramTable table{};
    test::ResetAll(table);
    // The percent sign shows that the text goes into the row as data and not as a format.
    texts.store(69, "%s nincs");
    // Numbering starts again at slot 50: slot 57 is row 57 - 50 + 1 = 8.
    const struct {
        int slot;
        const char *row;
    } cases[] = {{0, "01.:    %s nincs"}, {49, "50.:    %s nincs"}, {50, "01.:    %s nincs"}, {57, "08.:    %s nincs"}};
    for (const auto &c : cases)
        EXPECT_EQ(ListRow(table[size_t(c.slot)], c.slot, display, texts), c.row) << c.slot;
}

TEST_F(ListRowTest, BlocksKeepTheirColumnsWhateverTheHead)
{
    // Day strings of a language file: empty ones leave the blocks at their
    // columns on a field of blanks; long ones are overwritten by them.
    for (const std::string &day : {std::string(), std::string(40, 'D')}) {
        SCOPED_TRACE(day.size());
        display.EarlyDayTexts[15] = display.LateDayTexts[1] = day;
        // With 40 characters in both day strings the head would be 7 + 80 + 9 = 96 long, beyond
        // the whole row; the blocks still have to stand at their columns and the row to end at 79.
        const std::string row = ListRow(slot, 0, display, texts);
        EXPECT_EQ(row.size(), 79u);
        EXPECT_EQ(row.substr(51, 11), "010 mp     ");
        EXPECT_EQ(row.substr(62), "1 3  6 8      165");
    }
    display.EarlyDayTexts[15] = display.LateDayTexts[1] = "";
    EXPECT_EQ(ListRow(slot, 0, display, texts).substr(0, 51), "01.:    07:30:00" + std::string(35, ' '));
}

// Durations up to 65535 s keep " mp" and the outputs in their columns;
// the digits reach left into the blanks after the time.
TEST_F(ListRowTest, LongDurationsKeepTheColumns)
{
    const std::string threeDigits = ListRow(slot, 0, display, texts);
    for (const int duration : {999, 1620, 65535}) {
        SCOPED_TRACE(duration);
        ProgramTable table{};
        test::StoreUsed(table, 0, 7, 30, 0, 165, 31, duration);
        const std::string row = ListRow(table[0], 0, display, texts);
        EXPECT_EQ(row.size(), threeDigits.size());
        EXPECT_EQ(row.substr(0, 45), threeDigits.substr(0, 45));
        EXPECT_EQ(row.substr(54), threeDigits.substr(54));
        const std::string digits = std::to_string(duration);
        // The digits end at column 53, before " mp": 999 starts at 51, 1620 at 50 and 65535 at 49.
        EXPECT_EQ(row.substr(54 - digits.size(), digits.size()), digits);
    }
}

TEST_F(ListRowTest, UnusableDayOrOutputTextsShowBlanks)
{
    // -91 equals 165 modulo 256, so a plain cast to a byte would show outputs for it; the row has
    // to show blanks instead. An unusable text in one field leaves the other field as it was.
    const struct {
        const char *days;
        const char *outputs;
        std::string dayPart;    // columns 7..30
        std::string outputPart; // columns 62..75
    } cases[] = {
        {"zz", "165", std::string(24, ' '), "1 3  6 8      "},
        {"-1", "165", std::string(24, ' '), "1 3  6 8      "},
        {"256", "165", std::string(24, ' '), "1 3  6 8      "},
        {"128", "165", std::string(24, ' '), "1 3  6 8      "}, // bit 7 is no day
        {"31", "300", " H\xE9 Ke Sz Cs P\xE9         ", std::string(14, ' ')},
        {"31", "0x", " H\xE9 Ke Sz Cs P\xE9         ", std::string(14, ' ')},
        {"31", "-91", " H\xE9 Ke Sz Cs P\xE9         ", std::string(14, ' ')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.days) + " / " + c.outputs);
        // The numbers in the slot stay 31 and 165, so the blanks show that the row is built from
        // these texts.
        slot.OnDaysText = c.days;
        slot.OutputsText = c.outputs;
        const std::string row = ListRow(slot, 0, display, texts);
        EXPECT_EQ(row.substr(7, 24), c.dayPart);
        EXPECT_EQ(row.substr(31, 9), " 07:30:00");
        EXPECT_EQ(row.substr(62, 14), c.outputPart);
        EXPECT_EQ(row.substr(76), c.outputs);
    }
}

TEST_F(ListRowTest, LongTextsWidenTheirFields)
{
    const std::string longText(79, 'x');
    slot.OutputsText = std::string(60, '0') + "165"; // still converts to 165
    const std::string row = ListRow(slot, 0, display, texts);
    // There are 76 columns before the code and 60 + 3 characters in it; the last column is not
    // cut.
    EXPECT_EQ(row.size(), 76u + 63u);
    EXPECT_EQ(row.substr(76), slot.OutputsText);

    texts.store(64, longText);
    EXPECT_EQ(ListTitle(texts, 2), " " + longText + "  2");
    for (int n : {65, 66, 67, 68, 77})
        texts.store(n, std::string(79, char('a' + n - 65)));
    // The letters a, b, c, d and m mark texts 65, 66, 67, 68 and 77, so a swapped pair would show.
    const std::string heading = ListHeading(texts);
    EXPECT_EQ(heading, "        " + std::string(79, 'a') + "      " + std::string(79, 'b') + std::string(16, ' ')
                           + std::string(79, 'c') + "   " + std::string(79, 'd') + "  " + std::string(79, 'm'));
}

TEST_F(ListRowTest, TitleAndHeadingUseTextsAsValues)
{
    // One blank before the text and two after it remain.
    EXPECT_EQ(ListTitle(texts, 1), "   1") << "empty text 64";
    texts.store(64, "Program %s%d");
    EXPECT_EQ(ListTitle(texts, 2), " Program %s%d  2");
    texts.store(65, "Sor");
    texts.store(66, "Napok");
    texts.store(67, "Id\xF5");
    texts.store(68, "Hossz");
    texts.store(77, "Kimenet");
    EXPECT_EQ(ListHeading(texts), "        Sor      Napok                Id\xF5   Hossz  Kimenet");
}

} // namespace
} // namespace vv
