// SPDX-License-Identifier: GPL-3.0-or-later
#include "lang/displaytables.h"

#include "lang/textids.h"
#include "lang/texttable.h"

namespace vv {

// The strings are Windows-1250 bytes: "\xE9" is the letter e with acute.
DisplayTables::DisplayTables()
    : EarlyDayTexts{
        "            ",
        " H\xE9         ",
        "    Ke      ",
        " H\xE9 Ke      ",
        "       Sz   ",
        "_H\xE9____Sz___",
        "....Ke.Sz...",
        "-H\xE9-Ke-Sz---",
        "          Cs",
        " H\xE9       Cs",
        "    Ke    Cs",
        " H\xE9 Ke    Cs",
        "       Sz Cs",
        " H\xE9    Sz Cs",
        "    Ke Sz Cs",
        " H\xE9 Ke Sz Cs",
    }
    , LateDayTexts{
        "            ",
        " P\xE9         ",
        "    Sz      ",
        " P\xE9 Sz      ",
        "       Va   ",
        " P\xE9    Va   ",
        "    Sz Va   ",
        " P\xE9 Sz Va   ",
        // Bit 7 of a day code names no day.
        "            ",
        "            ",
        "            ",
        "            ",
        "            ",
        "            ",
        "            ",
        "            ",
    }
    , LowOutputTexts{
        "       ", "1      ", " 2     ", "12     ",
        "  3    ", "1 3    ", " 23    ", "123    ",
        "   4   ", "1  4   ", " 2 4   ", "12 4   ",
        "  34   ", "1 34   ", " 234   ", "1234   ",
    }
    , HighOutputTexts{
        "          ", "5         ", " 6        ", "56        ",
        "  7       ", "5 7       ", " 67       ", "567       ",
        "   8      ", "5  8      ", " 6 8      ", "56 8      ",
        "  78      ", "5 78      ", " 678      ", "5678      ",
    }
{
}

// Overwrites the day strings in place and leaves the output strings alone. The built-in day
// strings are not kept, so only a newly constructed DisplayTables has them again.
void DisplayTables::SwitchDaysToLanguage(const TextTable &texts)
{
    // The index is itself the bit pattern of the days, Monday as bit 0: i = 5 is Monday with
    // Wednesday and takes text 125.
    for (int i = 0; i < 16; ++i)
        EarlyDayTexts[size_t(i)] = texts.raw(txt::FirstEarlyDayText + i);
    // Day code 96 gives 96 / 16 = 6, Saturday with Sunday, which is text 142. Running on to 16
    // would read texts 144 to 151, which are no day texts, over the blanks of the upper half.
    for (int i = 0; i < 8; ++i)
        LateDayTexts[size_t(i)] = texts.raw(txt::FirstLateDayText + i);
}

} // namespace vv
