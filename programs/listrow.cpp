// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/listrow.h"

#include "base/texttoint.h"
#include "lang/displaytables.h"
#include "lang/textids.h"
#include "lang/texttable.h"
#include "programs/programtable.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace vv {
namespace {

constexpr size_t kDurationColumn = 50;
constexpr size_t kLowOutputColumn = 62;
constexpr size_t kHighOutputColumn = 66;
constexpr size_t kOutputsTextColumn = 76;
constexpr size_t kDayBlankWidth = 24; // two built-in day strings
constexpr size_t kWidestDuration = 5; // 65535

// Writes text at column, widening the row with blanks as needed; what stood
// in those columns is replaced.
void Put(std::string &row, size_t column, std::string_view text)
{
    if (row.size() < column + text.size())
        row.resize(column + text.size(), ' ');
    row.replace(column, text.size(), text);
}

// The first `width` characters of s, filled up with blanks.
std::string Fixed(std::string_view s, size_t width)
{
    std::string out(s.substr(0, width));
    out.resize(width, ' ');
    return out;
}

// The value of a day or output text when it can index the display tables.
std::optional<int32_t> DisplayIndex(const std::string &text)
{
    const std::optional<int32_t> value = TextToInt(text);
    if (!value || *value < 0 || *value > 255)
        return std::nullopt;
    return value;
}

} // namespace

std::string ListTitle(const TextTable &texts, int bank)
{
    char number[16];
    std::snprintf(number, sizeof number, "%2d", bank);
    return " " + texts.raw(txt::ListTitle) + " " + number;
}

std::string ListHeading(const TextTable &texts)
{
    return "        " + texts.raw(txt::ListHeading1) + "      " + texts.raw(txt::ListHeading2) + "                "
           + texts.raw(txt::ListHeading3) + "   " + texts.raw(txt::ListHeading4) + "  " + texts.raw(txt::OutputsWord);
}

std::string ListRow(const ProgramSlot &slot, int slotIndex, const DisplayTables &display, const TextTable &texts)
{
    const std::string number = PrintNumber(slotIndex % kBankSize + 1, 2);
    if (slot.Outputs == 0)
        return number + ".:    " + texts.raw(txt::EmptyRow);

    // Day and output texts that do not convert, or whose value lies outside
    // the display tables (only a program file can bring such words), show
    // blanks in place of the day names or the output digits.
    std::string row = number + ".:   ";
    if (const std::optional<int32_t> days = DisplayIndex(slot.OnDaysText))
        row += display.EarlyDayTexts[size_t(*days % 16)] + display.LateDayTexts[size_t(*days / 16)];
    else
        row.append(kDayBlankWidth, ' ');
    row += ' ' + slot.OnHourText + ':' + slot.OnMinuteText + ':' + slot.OnSecondText;

    if (slot.Mode == 'i') {
        // Three digits stand from column 51; a longer duration (up to 65535
        // s, from a file or the week view) reaches left into the blanks
        // before it, so that " mp" and the outputs keep their columns.
        const size_t extra =
            std::min(slot.DurationText.size(), kWidestDuration) - std::min(slot.DurationText.size(), size_t(3));
        Put(row, kDurationColumn + 1 - extra,
            Fixed(slot.DurationText + " mp", kLowOutputColumn - kDurationColumn - 1 + extra));
    } else {
        Put(row, kDurationColumn, Fixed(" ----", kLowOutputColumn - kDurationColumn));
    }
    // The duration block ends where the outputs begin: a duration text
    // longer still (only a program file can bring one) loses its tail.

    const std::optional<int32_t> outputs = DisplayIndex(slot.OutputsText);
    Put(row, kLowOutputColumn,
        Fixed(outputs ? std::string_view(display.LowOutputTexts[size_t(*outputs % 16)]) : "", 4));
    Put(row, kHighOutputColumn,
        Fixed(outputs ? std::string_view(display.HighOutputTexts[size_t(*outputs / 16)]) : "", 10));

    // The row ends after the output text; a longer head is cut here.
    row.resize(kOutputsTextColumn);
    row += slot.OutputsText;
    return row;
}

} // namespace vv
