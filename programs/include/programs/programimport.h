// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "programs/programtable.h"

#include <QString>

#include <string_view>
#include <vector>

namespace vv {

// One refused line of an imported table: the line (from 1), the column it
// is about, and why, in the program's language.
struct ImportProblem {
    int line = 0;
    QString column;
    QString reason;
};

// Reads a table of programs as ExportCsv writes it, or as a spreadsheet
// saves it, over `table`:
// - UTF-8 with or without a byte order mark, LF or CR LF line ends, RFC 4180
//   quotes; the separator is the first of ',', ';' or TAB of the header line.
// - The header names the columns in any order and letter case, blanks
//   around the names ignored; columns of other names are ignored. Known:
//   program, bank, row, time, days, outputs, duration, mode, day_code,
//   output_mask.
// - Every further line that is not blank sets one slot, named by program
//   (1..100) or by bank (1..2) and row (1..50); both must agree, and no slot
//   may be named twice. outputs ("1 3 8") or output_mask (0..255), days
//   ("Mo Tu", any case) or day_code (0..127); both forms must agree. Empty
//   outputs empty the slot as a delete does; otherwise time (h:mm or
//   h:mm:ss), the days and duration (1..65535) are needed, and mode is one
//   character, 'i' when not given.
// - A stored slot gets the numbers and texts of the editor's store: the
//   switch-off values equal the switch-on ones, "%02d" times, the day code
//   as a plain number, "%03d" outputs and duration.
// The slots no line names keep what `table` held. Returns every refused
// line, with the first problem of each; `table` is changed only when there
// are none.
std::vector<ImportProblem> ImportProgramsCsv(std::string_view bytes, ProgramTable &table);

// "IN.csv:LINE: column: reason", as the command line reports a problem.
QString ImportProblemLine(const QString &file, const ImportProblem &problem);

// A table of 100 empty slots, as start-up makes it.
ProgramTable EmptyProgramTable();

} // namespace vv
