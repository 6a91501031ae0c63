// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace vv {

struct ProgramSlot;
struct DisplayTables;
class TextTable;

// Texts of the program list screen, as Windows-1250 bytes. The title and
// the heading are widened when the language texts make them longer than
// their nominal width (title 39, heading 119 characters), never cut. A row
// keeps its columns: a duration text longer than its block loses its tail,
// and the row's head is cut where the output text begins (column 76).

// " %s %2d": text 64 and the bank number.
std::string ListTitle(const TextTable &texts, int bank);

// The column heading from texts 65, 66, 67, 68 and 77.
std::string ListHeading(const TextTable &texts);

// The row of slot `slot` (0..99): an empty slot shows its row number and
// text 69; a used one its days, switch-on time, duration or dashes, and
// outputs, laid out by character columns.
std::string ListRow(const ProgramSlot &slot, int slotIndex, const DisplayTables &display, const TextTable &texts);

} // namespace vv
