// SPDX-License-Identifier: GPL-3.0-or-later
#include "lang/displaytables.h"
#include "lang/texttable.h"

#include <gtest/gtest.h>

namespace vv {
namespace {

// Column j (three characters) of a day string shows day j: a fill
// character and the day's two letters when bit j is set, three fill
// characters when not.
std::string DayString(int bits, const char *const *days, int dayCount, char fill)
{
    std::string out;
    // Four columns are built even for fewer days, so the result has 12 characters: bits 5 with the
    // early days and a blank fill gives " Hé    Sz   ". Testing dayCount first keeps days[3] from
    // being read when there are three late days.
    for (int j = 0; j < 4; ++j)
        out += (j < dayCount && (bits >> j & 1)) ? fill + std::string(days[j]) : std::string(3, fill);
    return out;
}

TEST(DisplayTables, BuiltInDayStringsFollowTheColumnLayout)
{
    const DisplayTables tables;
    const char *const early[] = {"H\xE9", "Ke", "Sz", "Cs"};
    const char *const late[] = {"P\xE9", "Sz", "Va"};
    for (int i = 0; i < 16; ++i) {
        // Early rows 5, 6 and 7 have a fill character of their own, in set and unset columns
        // alike: row 5 reads "_Hé____Sz___".
        const char fill = i == 5 ? '_' : i == 6 ? '.' : i == 7 ? '-' : ' ';
        EXPECT_EQ(tables.EarlyDayTexts[size_t(i)], DayString(i, early, 4, fill)) << "early " << i;
        // Three late days need three bits, so rows 8 to 15 stay blank.
        EXPECT_EQ(tables.LateDayTexts[size_t(i)], i < 8 ? DayString(i, late, 3, ' ') : std::string(12, ' '))
            << "late " << i;
    }
}

TEST(DisplayTables, BuiltInOutputStringsShowTheDigitsOfTheSetBits)
{
    const DisplayTables tables;
    for (int i = 0; i < 16; ++i) {
        std::string low, high;
        for (int k = 0; k < 4; ++k) {
            // Bit k shows digit k + 1 in the low string and k + 5 in the high one: i = 5 gives "1
            // 3 " and "5 7 " before the trailing blanks.
            low += (i >> k & 1) ? char('1' + k) : ' ';
            high += (i >> k & 1) ? char('5' + k) : ' ';
        }
        EXPECT_EQ(tables.LowOutputTexts[size_t(i)], low + "   ") << i;
        EXPECT_EQ(tables.HighOutputTexts[size_t(i)], high + "      ") << i;
    }
}

TEST(DisplayTables, LanguageReplacesTheDayStringsButNotBit7OrTheOutputs)
{
    TextTable texts;
    // Each text names its own entry, so a row taken from a wrong entry fails.
    for (int n = 0; n < kTextCount; ++n)
        texts.store(n, "T" + std::to_string(n));
    DisplayTables tables;
    tables.SwitchDaysToLanguage(texts);
    const DisplayTables builtIn;
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(tables.EarlyDayTexts[size_t(i)], "T" + std::to_string(120 + i));
        EXPECT_EQ(tables.LateDayTexts[size_t(i)], i < 8 ? "T" + std::to_string(136 + i) : std::string(12, ' '));
    }
    EXPECT_EQ(tables.LowOutputTexts, builtIn.LowOutputTexts);
    EXPECT_EQ(tables.HighOutputTexts, builtIn.HighOutputTexts);
}

} // namespace
} // namespace vv
