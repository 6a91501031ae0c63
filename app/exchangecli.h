// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace vv {

struct AppState;
class ConsoleUi;

// import IN.csv OUT.dat [--into BASE.dat]: the programs of a CSV table
// written as a program file (".dat" added as the download adds it), over
// empty slots or over BASE.dat's. Every refused line is reported on
// standard error as "IN.csv:LINE: column: reason", and nothing is written
// then. Returns the exit code: 0 written, 2 refused or not written.
int RunImportCommand(AppState &state, ConsoleUi &ui, const QString &in, const QString &out, const QString &into);

// diff A.dat B.dat [--csv]: the programs of two files compared as verify
// compares; one line per differing program, or with csv one line per
// differing field after the header "program,bank,row,field,first,second".
// Returns 0 when all agree, 3 when any differs, 2 when a file cannot be read.
int RunDiffCommand(AppState &state, ConsoleUi &ui, const QString &first, const QString &second, bool csv);

// The separator that export --csv takes with --separator: ',' or ';' (TAB
// written as "\t" or "tab" too); 0 for another text.
char CsvSeparatorOption(const QString &text);

} // namespace vv
