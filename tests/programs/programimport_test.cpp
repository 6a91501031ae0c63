// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/programimport.h"
#include "programs/schedulereport.h"

#include "support/slothelpers.h"
#include "support/textlanguage.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace vv {
namespace {

using test::DifferingSlots;
using test::StoreUsed;

// One bit per day, combined with |: Monday to Friday give 31, the weekend 96 and the whole week
// 127.
constexpr int Mo = 1, Tu = 2, We = 4, Th = 8, Fr = 16, Sa = 32, Su = 64;

// Programs in both banks with every kind of value the device holds: the
// edges of each range, a mode other than 'i', a slot left empty between.
ProgramTable SampleTable()
{
    // Slots 0 to 49 form bank 1 and slots 50 to 99 bank 2, so slot 50 is bank 2, row 1 and slot 99
    // is bank 2, row 50. The mode of slot 3 is set after StoreUsed, which fills in the whole slot.
    ProgramTable table = EmptyProgramTable();
    StoreUsed(table, 0, 7, 30, 0, 0b1, Mo | Tu | We | Th | Fr, 5);
    StoreUsed(table, 1, 0, 0, 0, 0b10000101, Sa | Su, 1);
    StoreUsed(table, 3, 23, 59, 59, 0xFF, 127, 65535);
    table[3].Mode = 'n';
    StoreUsed(table, 50, 12, 5, 9, 0b10, We, 999);
    StoreUsed(table, 99, 18, 0, 0, 0b1000000, Su, 60);
    return table;
}

// The search goes on behind the inserted text, because `to` may contain `from`: the blank-line
// form below replaces "\r\n2," by a text that ends in it, and searching from the same place would
// never finish. `from` must not be empty.
std::string Replaced(std::string text, const std::string &from, const std::string &to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A way of writing the sample table as a spreadsheet might save it.
struct RoundTripCase {
    const char *name;
    // Gets the sample table and returns the CSV text to be imported, so each form decides alone
    // about separators, quotes, line ends and columns.
    std::function<std::string(const ProgramTable &)> write;
};

// GoogleTest finds this overload by the argument's type and prints the name of the case in its
// messages instead of the raw bytes of the struct.
void PrintTo(const RoundTripCase &c, std::ostream *os)
{
    *os << c.name;
}

class ImportRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// The import writes into the table it is given, so slot 7 is filled beforehand and must still be
// there afterwards, as none of the forms has a line for program 8. The other slots must equal the
// sample in both numbers and texts.
TEST_P(ImportRoundTrip, GivesBackTheExportedPrograms)
{
    const ProgramTable table = SampleTable();
    ProgramTable imported = EmptyProgramTable();
    imported[7] = table[0]; // a slot the file does not name empties it only in an empty base
    ProgramTable expected = table;
    expected[7] = table[0];
    const std::string csv = GetParam().write(table);
    const ImportProblems problems = ImportProgramsCsv(csv, imported);
    // Each reported problem becomes a failure of its own, so a broken form shows the line and the
    // reason and not only the slots that differ.
    for (const ImportProblem &p : problems.shown)
        ADD_FAILURE() << p.line << ": " << p.column.toStdString() << ": " << p.reason.toStdString();
    EXPECT_EQ(DifferingSlots(imported, expected), std::vector<int>{}) << csv;
}

// The name of a form becomes part of the test name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Forms, ImportRoundTrip,
    ::testing::Values(
        RoundTripCase{"Comma", [](const ProgramTable &table) { return ExportCsv(table, false); }},
        RoundTripCase{"CommaEverySlot",
                      [](const ProgramTable &table) {
                          // Empty slots in the file are emptied, as a delete does.
                          std::string csv = ExportCsv(table, true);
                          // Cuts out the line of program 8, which is slot 7. As an empty line it
                          // would clear the slot that the test filled beforehand. The second part
                          // starts with the line end before program 9, so the lines around the gap
                          // stay separate.
                          return csv.substr(0, csv.find("\n8,1,8,")) + csv.substr(csv.find("\n9,1,9,"));
                      }},
        RoundTripCase{"Semicolon", [](const ProgramTable &table) { return ExportCsv(table, false, ';'); }},
        RoundTripCase{"BomCrLfAndBlankLines",
                      [](const ProgramTable &table) {
                          // A byte order mark stands before the header, and an empty line and a
                          // line of bare separators come before program 2. Neither of those lines
                          // names a slot or holds a value, so they must be skipped without a
                          // problem.
                          return "\xEF\xBB\xBF"
                                 + Replaced(WithCrLf(ExportCsv(table, false)), "\r\n2,", "\r\n\r\n,,,\r\n2,") + "\r\n";
                      }},
        RoundTripCase{
            "Tab",
            [](const ProgramTable &table) { return Replaced(Replaced(ExportCsv(table, false), ",", "\t"), "\"", ""); }},
        RoundTripCase{"NumbersOnlyInAnyOrderAndCase",
                      [](const ProgramTable &table) {
                          // Column names are matched without regard to case or surrounding blanks,
                          // and their order is free. The column "notes" is unknown to the import
                          // and must be ignored together with its cells.
                          std::string csv = " Output_Mask ;DAY_CODE;Duration; time ;Row;Bank;mode;notes\n";
                          for (int s : {0, 1, 3, 50, 99}) {
                              const ProgramSlot &slot = table[size_t(s)];
                              // Slot 0 becomes 1;31;5;7:30;1;1;; and the note. Seconds are written
                              // only when they are not 0, and mode 'i' is left out, so a missing
                              // second must read as 0 and an empty mode as 'i'. The note holds a
                              // comma and doubled quotes, which must not disturb the cells before
                              // it.
                              csv += std::to_string(slot.Outputs) + ";" + std::to_string(slot.OnDays) + ";"
                                     + std::to_string(slot.Duration) + ";" + std::to_string(slot.OnHour) + ":"
                                     + PrintNumber(slot.OnMinute, 2)
                                     + (slot.OnSecond ? ":" + PrintNumber(slot.OnSecond, 2) : "") + ";"
                                     + std::to_string(RowOfSlot(s)) + ";" + std::to_string(BankOfSlot(s)) + ";"
                                     + (slot.Mode == 'i' ? "" : std::string(1, slot.Mode)) + ";\"a, \"\"note\"\"\"\n";
                          }
                          return csv;
                      }},
        RoundTripCase{"WordsOnlyQuoted",
                      [](const ProgramTable &table) {
                          // Here the slot is named by its program number alone, which is the slot
                          // index plus 1, and days and outputs come only as lists. Even numbers
                          // are quoted, so quotes must not turn a cell into something else.
                          std::string csv = "\"program\",\"days\",\"outputs\",\"time\",\"duration\",\"mode\"\r\n";
                          for (int s : {0, 1, 3, 50, 99}) {
                              const ProgramSlot &slot = table[size_t(s)];
                              csv += "\"" + std::to_string(s + 1) + "\",\"" + DayList(slot.OnDays) + "\",\""
                                     + OutputList(slot.Outputs) + "\",\"" + TimeText(slot) + "\",\""
                                     + std::to_string(slot.Duration) + "\",\"" + std::string(1, slot.Mode) + "\"\r\n";
                          }
                          return csv;
                      }}),
    [](const testing::TestParamInfo<RoundTripCase> &param) { return std::string(param.param.name); });

// Lists may be in any order and case: outputs "3 1" give the bits 101, which is 5 and is stored as
// "005", and "mo FR" gives 1 + 16 = 17. The whole slot is compared, so the padded texts must match
// those of StoreUsed as well.
TEST(ProgramImport, OneLineStoresWhatTheEditorStores)
{
    ProgramTable table = EmptyProgramTable();
    ASSERT_TRUE(ImportProgramsCsv("outputs,days,time,program,duration\n"
                                  "3 1,mo FR,7:05,2,10\n",
                                  table)
                    .empty());
    ProgramTable expected = EmptyProgramTable();
    StoreUsed(expected, 1, 7, 5, 0, 0b101, Mo | Fr, 10);
    EXPECT_EQ(table[1], expected[1]);
    EXPECT_EQ(table[1].OnDaysText, "17");
    EXPECT_EQ(table[1].OutputsText, "005");
    EXPECT_EQ(table[1].DurationText, "010");

    // A day code of 0 is a value (a program that never fires), not a gap.
    ASSERT_TRUE(ImportProgramsCsv("program;output_mask;day_code;time;duration\n3;1;0;0:00:01;1\n", table).empty());
    EXPECT_EQ(table[2].OnDays, 0);
    EXPECT_EQ(table[2].Outputs, 1);
}

// A line that names a slot and leaves the other cells empty is an order to clear that slot, while
// a slot without a line is left alone. Programs 2 and 5 are slots 1 and 4, and output 8 is the
// highest bit, 0x80.
TEST(ProgramImport, IntoABaseKeepsTheSlotsNoLineNames)
{
    ProgramTable table = SampleTable();
    const ProgramTable before = table;
    // Slot 1 emptied, slot 4 set; the others as they were.
    ASSERT_TRUE(ImportProgramsCsv("program,outputs,days,time,duration\n2,,,,\n5,8,Su,6:00,3\n", table).empty());
    EXPECT_EQ(DifferingSlots(table, before), (std::vector<int>{1, 4}));
    EXPECT_EQ(table[1], EmptyProgramTable()[1]);
    EXPECT_EQ(table[4].Outputs, 0x80);
}

// A file the import refuses, and the line and column it names first.
struct RefusalCase {
    const char *name;
    const char *csv;
    int line;
    // The column's name as in the header, or "header" or "line" when the fault belongs to no
    // single column.
    const char *column;
};

void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << c.name;
}

class ImportRefusal : public ::testing::TestWithParam<RefusalCase> {};

// The table starts with programs in it, so a refused import that had stored some lines, or cleared
// the table first, would show up in the last check. Only the first problem is compared; a file may
// have more.
TEST_P(ImportRefusal, NamesTheLineAndChangesNothing)
{
    ProgramTable table = SampleTable();
    const ImportProblems problems = ImportProgramsCsv(GetParam().csv, table);
    ASSERT_FALSE(problems.empty());
    ASSERT_FALSE(problems.shown.empty());
    EXPECT_EQ(problems.shown.front().line, GetParam().line);
    EXPECT_EQ(problems.shown.front().column.toStdString(), GetParam().column);
    EXPECT_FALSE(problems.shown.front().reason.isEmpty());
    EXPECT_EQ(DifferingSlots(table, SampleTable()), std::vector<int>{}) << "the table is left as it was";
}

#define FIRST_LINES "program,bank,row,time,days,outputs,duration,mode,day_code,output_mask\n1,1,1,7:00,Mo,1,5,,,\n"

// Limits are tried one step outside: program 101, bank 3, row 51, mask 256, day code 128, duration
// 65536. Where two columns say the same thing they must agree: program 51 is bank 2, row 1, so
// bank 1 is refused. A slot named twice is found even when the second line uses bank and row, and
// it is reported under "program". An unclosed quote is reported on the line where it opens.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImportRefusal,
    ::testing::Values(
        RefusalCase{"EmptyFile", "", 1, "header"}, RefusalCase{"NoSlotColumn", "time,outputs\n7:00,1\n", 1, "header"},
        RefusalCase{"NoOutputColumn", "program,time\n1,7:00\n", 1, "header"},
        RefusalCase{"ColumnTwice", "program,Program,outputs\n", 1, "program"},
        RefusalCase{"ProgramOutOfRange", "program,outputs\n\n101,1\n", 3, "program"},
        RefusalCase{"BankOutOfRange", "bank,row,outputs\n3,1,1\n", 2, "bank"},
        RefusalCase{"RowOutOfRange", "bank,row,outputs\n1,51,1\n", 2, "row"},
        RefusalCase{"BankWithoutRow", "program,bank,row,outputs\n,1,,1\n", 2, "row"},
        RefusalCase{"ProgramAndBankDisagree", "program,bank,row,outputs\n51,1,1,\n", 2, "program"},
        RefusalCase{"NoSlotNamed", "program,outputs\n,1\n", 2, "program"},
        RefusalCase{"SlotTwice", "program,bank,row,outputs\n1,,,\n2,,,\n,1,1,\n", 4, "program"},
        RefusalCase{"OutputNine", "program,outputs\n1,1 9\n", 2, "outputs"},
        RefusalCase{"MaskTooLarge", "program,output_mask\n1,256\n", 2, "output_mask"},
        RefusalCase{"OutputsDisagreeWithMask", "program,outputs,output_mask\n1,1 2,1\n", 2, "outputs"},
        RefusalCase{"DayWord", "program,outputs,days,time,duration\n1,1,Mon,7:00,5\n", 2, "days"},
        RefusalCase{"DayCodeTooLarge", "program,outputs,day_code,time,duration\n1,1,128,7:00,5\n", 2, "day_code"},
        RefusalCase{"DaysDisagree", "program,outputs,days,day_code,time,duration\n1,1,Mo,2,7:00,5\n", 2, "days"},
        RefusalCase{"DaysMissing", "program,outputs,days,time,duration\n1,1,,7:00,5\n", 2, "days"},
        RefusalCase{"TimeMissing", "program,outputs,days,duration\n1,1,Mo,5\n", 2, "time"},
        RefusalCase{"TimeForm", "program,outputs,days,time,duration\n1,1,Mo,7.00,5\n", 2, "time"},
        RefusalCase{"HourTooLarge", "program,outputs,days,time,duration\n1,1,Mo,24:00,5\n", 2, "time"},
        RefusalCase{"SecondTooLarge", "program,outputs,days,time,duration\n1,1,Mo,7:00:60,5\n", 2, "time"},
        RefusalCase{"DurationZero", "program,outputs,days,time,duration\n1,1,Mo,7:00,0\n", 2, "duration"},
        RefusalCase{"DurationTooLong", "program,outputs,days,time,duration\n1,1,Mo,7:00,65536\n", 2, "duration"},
        RefusalCase{"DurationMissing", "program,outputs,days,time\n1,1,Mo,7:00\n", 2, "duration"},
        RefusalCase{"ModeTwoCharacters", "program,outputs,days,time,duration,mode\n1,1,Mo,7:00,5,ii\n", 2, "mode"},
        // A byte 26 ends a program file where it stands; a character
        // outside the code page would be saved as '?'.
        RefusalCase{"ModeControlCharacter", "program,outputs,days,time,duration,mode\n1,1,Mo,7:00,5,\x1A\n", 2, "mode"},
        RefusalCase{"ModeOutsideCodePage", "program,outputs,days,time,duration,mode\n1,1,Mo,7:00,5,\xD0\xB6\n", 2,
                    "mode"},
        RefusalCase{"ControlCharacterInAnyKnownCell", "program,outputs,days,time,duration\n1,1,Mo\x7F,7:00,5\n", 2,
                    "days"},
        RefusalCase{"C1ControlCharacter", "program,outputs,days,time,duration\n1,1,Mo\xC2\x80,7:00,5\n", 2, "days"},
        RefusalCase{"TwelveHourNeedsHourOneToTwelve", "program,outputs,days,time,duration\n1,1,Mo,0:30 AM,5\n", 2,
                    "time"},
        RefusalCase{"TwelveHourMarkerTwice", "program,outputs,days,time,duration\n1,1,Mo,PM 7:30 PM,5\n", 2, "time"},
        RefusalCase{"FractionOfASecond", "program,outputs,days,time,duration\n1,1,Mo,7:30:00.5,5\n", 2, "time"},
        RefusalCase{"DigitsOfAnotherScript", "program,outputs,days,time,duration\n1,1,Mo,\xD9\xA7:00,5\n", 2, "time"},
        RefusalCase{"NotUtf8", "program,outputs,days,time,duration,mode\n1,1,Mo,7:00,5,\xE9\n", 2, "line"},
        RefusalCase{"UnclosedQuote", "program,outputs\n1,\n2,\"1\n", 3, "line"},
        RefusalCase{"ErrorAfterGoodLines", FIRST_LINES "2,1,2,7:00,Mo,1,5,,,\n\n3,1,3,7:00,Xx,1,5,,,\n", 5, "days"}),
    [](const testing::TestParamInfo<RefusalCase> &param) { return std::string(param.param.name); });

#undef FIRST_LINES

TEST(ProgramImport, EveryBadLineIsReportedAsFileLineColumnReason)
{
    ProgramTable table = EmptyProgramTable();
    const ImportProblems problems =
        ImportProgramsCsv("program,outputs,days,time,duration\n0,1,Mo,7:00,5\n2,1,Mo,7:00,5\n3,1,Mo,25:00,5\n", table);
    ASSERT_EQ(problems.count, 2u);
    ASSERT_EQ(problems.shown.size(), 2u);
    EXPECT_EQ(problems.shown[0].line, 2);
    EXPECT_EQ(problems.shown[1].line, 4);
    test::UseTextLanguageNamed("en");
    // The first 15 characters are exactly "in.csv:4: time:", so the wording of the reason after
    // them is free to change.
    EXPECT_EQ(ImportProblemLine(QStringLiteral("in.csv"), problems.shown[1]).toStdString().substr(0, 15),
              "in.csv:4: time:");
    test::UseTextLanguageNamed("");
    EXPECT_EQ(table[1].Outputs, 0) << "nothing of the good lines is taken";
}

TEST(ProgramImport, TakesTheTimesSpreadsheetsWrite)
{
    struct Case {
        const char *text;
        int hour, minute, second;
    };
    // With a 12-hour marker 12 AM is hour 0, 12 PM stays 12, and other PM hours gain 12, so
    // 1:05:09 after "du." is 13:05:09. The marker may stand before or after the time, also behind
    // a narrow no-break space. A fraction is taken only when it is all zeros.
    const Case cases[] = {
        {"7:55", 7, 55, 0},
        {"07:55:00", 7, 55, 0},
        {"07:55:00 AM", 7, 55, 0},
        {"7:55 pm", 19, 55, 0},
        {"12:00:00 AM", 0, 0, 0},
        {"12:30 PM", 12, 30, 0},
        {"11:59:59 P.M.", 23, 59, 59},
        {"7:55:00\u202FAM", 7, 55, 0},
        {"de. 7:55:00", 7, 55, 0},
        {"du. 1:05:09", 13, 5, 9},
        {"07:55:00,000", 7, 55, 0},
        {"23:59:59.00", 23, 59, 59},
    };
    for (const Case &c : cases) {
        ProgramTable table = EmptyProgramTable();
        // The time is quoted because "07:55:00,000" contains the separator and would otherwise
        // split into two cells.
        const std::string csv = std::string("program,outputs,days,time,duration\n1,1,Mo,\"") + c.text + "\",5\n";
        const ImportProblems problems = ImportProgramsCsv(csv, table);
        EXPECT_TRUE(problems.empty()) << c.text << ": "
                                      << (problems.shown.empty() ? "" : problems.shown[0].reason.toStdString());
        EXPECT_EQ((std::vector<int>{table[0].OnHour, table[0].OnMinute, table[0].OnSecond}),
                  (std::vector<int>{c.hour, c.minute, c.second}))
            << c.text;
    }
}

TEST(ProgramImport, KeepsTheFirstProblemsAndCountsTheRestWithValuesCut)
{
    // Thousands of bad lines, each with a value far too long to echo.
    const std::string longValue(1000, '9');
    std::string csv = "program,outputs,days,time,duration\n";
    // Every line fails at its program number, so the count of problems equals the number of data
    // lines.
    for (int i = 0; i < 2000; ++i)
        csv += longValue + ",1,Mo,7:00,5\n";
    ProgramTable table = EmptyProgramTable();
    const ImportProblems problems = ImportProgramsCsv(csv, table);
    EXPECT_EQ(problems.count, 2000u);
    ASSERT_EQ(problems.shown.size(), kImportProblemsKept);
    for (const ImportProblem &problem : problems.shown) {
        // The refused value alone has 1000 characters, so a reason under 100 proves that it was
        // shortened; what is left is 40 digits and an ellipsis.
        EXPECT_LT(problem.reason.size(), 100) << "a refused value is quoted cut short";
        EXPECT_TRUE(problem.reason.contains(QString(40, u'9') + QChar(0x2026))) << problem.reason.toStdString();
    }
    EXPECT_EQ(problems.shown.back().line, int(kImportProblemsKept) + 1);
}

// Exactly 40 characters pass unchanged, and from 41 on the text is cut to 40 with an ellipsis
// added.
TEST(ProgramImport, ShownValueCutsAtFortyCharactersAndKeepsSurrogatePairsWhole)
{
    EXPECT_EQ(ShownValue(QString(40, u'x')), QString(40, u'x'));
    EXPECT_EQ(ShownValue(QString(41, u'x')), QString(40, u'x') + QChar(0x2026));
    // A character beyond the basic plane is two UTF-16 units: never cut in two.
    const QString pairAtTheCut = QString(39, u'x') + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("yy");
    // The pair takes units 40 and 41, so a cut after 40 would leave half of it; the cut moves back
    // to 39.
    EXPECT_EQ(ShownValue(pairAtTheCut), QString(39, u'x') + QChar(0x2026));
}

TEST(ProgramImport, ALineOfManyFieldsOrAFileOfLineEndsKeepsNoRecordOfThem)
{
    // Only the known columns of the line being read are kept: a file of a
    // million empty lines, or one line of a million fields, is read through.
    ProgramTable table = EmptyProgramTable();
    const std::string lineEnds = "program,outputs,days,time,duration\n1,1,Mo,7:00,5\n" + std::string(1000000, '\n');
    EXPECT_TRUE(ImportProgramsCsv(lineEnds, table).empty());
    EXPECT_EQ(table[0].Outputs, 1);
    // The header names five columns, so the million fields behind them belong to none and are
    // passed over without a problem.
    const std::string fields = "program,outputs,days,time,duration\n2,1,Mo,7:00,5" + std::string(1000000, ',') + "\n";
    EXPECT_TRUE(ImportProgramsCsv(fields, table).empty());
    EXPECT_EQ(table[1].Outputs, 1);
}

} // namespace
} // namespace vv
