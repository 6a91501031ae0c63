// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>

namespace vv {

class TextTable;

// Display strings (Windows-1250) for a day code and an output mask in the
// program list. A day code shows EarlyDayTexts[code % 16] (Monday to
// Thursday) and LateDayTexts[code / 16] (Friday to Sunday); an output mask
// LowOutputTexts[mask % 16] and HighOutputTexts[mask / 16].
struct DisplayTables {
    DisplayTables(); // the built-in strings

    std::array<std::string, 16> EarlyDayTexts;
    std::array<std::string, 16> LateDayTexts;
    std::array<std::string, 16> LowOutputTexts;
    std::array<std::string, 16> HighOutputTexts;

    // Once a language is applied the day tables show its texts 120..135
    // (early, all 16) and 136..143 (late, entries 0..7); late entries 8..15
    // (bit 7 of the day code, no day) keep their blanks.
    void SwitchDaysToLanguage(const TextTable &texts);
};

} // namespace vv
