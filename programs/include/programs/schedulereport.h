// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "programs/programtable.h"
#include "programs/schedule.h"

#include <QString>

#include <string>
#include <vector>

namespace vv {

class TextTable;

// The English two-letter name of day 0..6 that scripts read: "Mo" .. "Su".
const char *DayAbbreviation(int day);

// Day 0..6 from the two-letter name, in any letter case; -1 for another text.
int DayFromAbbreviation(const QString &text);

// The name of weekday 0..6 in the loaded language (texts 30..36), or the
// built-in Hungarian name while the language leaves it empty.
QString WeekdayName(const TextTable &texts, int day);

// "hh:mm:ss" of a slot's switch-on numbers, each with at least two digits.
std::string TimeText(const ProgramSlot &slot);
// "hh:mm:ss" of a second of the day 0..86399.
std::string TimeOfDayText(int secondOfDay);

// The abbreviations of the set day bits 0..6, Monday first, separated by
// single blanks: "Mo Tu We Th Fr".
std::string DayList(int dayCode);

// The numbers 1..8 of the set output bits 0..7, separated by single
// blanks: "1 3 8".
std::string OutputList(int mask);

// The outputs of a mask in eight columns, the digit of each output that is
// on at its own column and blanks elsewhere: "1 3     ".
std::string OutputColumns(int mask);

// The text of a finding, which stands after the program's name; a pair's
// stands before the other program's. Translated (UseTextLanguage).
QString FindingText(FindingKind kind);

// The unit after a number of seconds ("s"; Hungarian "mp"). Translated.
QString SecondsUnit();

// One finding in the program's language: the program as bank-row, the
// finding's text, and for a pair the other program, as "1-05: <text> 1-02".
QString FindingLine(const Finding &finding);

// The findings for scripts: the header "program,bank,row,kind,other", then
// one line per finding with the program number 1..100, its bank and row,
// the kind's name and the other program's number (empty for one-program
// kinds). Lines end in '\n'.
std::string FindingsCsv(const std::vector<Finding> &findings);

// One line of a day agenda: time, outputs in columns, duration and the
// program as bank-row, such as "07:30:00  1 3        10 mp  1-01".
QString AgendaLine(const Firing &firing);

// Agenda lines for scripts: the header "day,time,outputs,duration,program,
// bank,row", then one line per firing of the given days in week order.
// Lines end in '\n'.
std::string AgendaCsv(const std::vector<Firing> &firings);

// The table for spreadsheets: the header
// "program,bank,row,time,days,outputs,duration,mode,day_code,output_mask",
// then one line per slot with outputs (every slot with `all`), in program
// order. UTF-8, fields quoted as RFC 4180 asks; lines end in '\n'. A
// separator other than ',' (';') stands between the fields instead.
std::string ExportCsv(const ProgramTable &table, bool all, char separator = ',');

// '\n' line ends turned into CR LF, for output that is not written through
// the text file writer.
std::string WithCrLf(const std::string &text);

} // namespace vv
