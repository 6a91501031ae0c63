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

// The refused lines of an import: the first kImportProblemsKept of them, in
// the order of the file, and how many there are in all. A file of a million
// bad lines keeps only those few.
inline constexpr size_t kImportProblemsKept = 20;
struct ImportProblems {
    std::vector<ImportProblem> shown;
    size_t count = 0;

    bool empty() const { return count == 0; }
    void add(ImportProblem problem);
};

// A refused value as a problem quotes it: at most kShownValueLength
// characters, a longer one cut and ended with "…".
inline constexpr qsizetype kShownValueLength = 40;
QString ShownValue(const QString &text);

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
// - No cell of a known column may hold a control character (other than
//   blanks and line breaks between words) or a character that the program
//   file's code page cannot hold.
// - A stored slot gets the numbers and texts of the editor's store: the
//   switch-off values equal the switch-on ones, "%02d" times, the day code
//   as a plain number, "%03d" outputs and duration.
// The slots no line names keep what `table` held. Returns the refused lines,
// with the first problem of each; `table` is changed only when there are
// none, and only after the table has been written to a program file's text
// and read back from it unchanged. The text is read one line at a time:
// memory grows with the longest line, not with the number of lines.
ImportProblems ImportProgramsCsv(std::string_view bytes, ProgramTable &table);

// "IN.csv:LINE: column: reason", as the command line reports a problem.
QString ImportProblemLine(const QString &file, const ImportProblem &problem);

// A table of 100 empty slots, as start-up makes it.
ProgramTable EmptyProgramTable();

} // namespace vv
