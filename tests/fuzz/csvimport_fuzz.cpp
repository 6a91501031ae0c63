// SPDX-License-Identifier: GPL-3.0-or-later
// The CSV import: a refused file leaves the table exactly as it was and
// names lines that exist; an accepted one changes only the slots it names,
// and the table it gives saves to a program file that reads back the same.

#include "base/textreader.h"
#include "programs/programfile.h"
#include "programs/programimport.h"

#include "fuzzcheck.h"

#include <QByteArray>

#include <algorithm>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    // A base that is not empty: the slots no line names must keep it.
    vv::ProgramTable base = vv::EmptyProgramTable();
    base[7].Outputs = 3;
    base[7].OutputsText = "003";
    vv::ProgramTable table = base;
    const vv::ImportProblems problems = vv::ImportProgramsCsv(bytes, table);

    const int lines = int(std::count(bytes.begin(), bytes.end(), '\n') + std::count(bytes.begin(), bytes.end(), '\r'));
    if (!problems.empty()) {
        for (size_t slot = 0; slot < table.size(); ++slot)
            FUZZ_CHECK(table[slot] == base[slot]);
        FUZZ_CHECK(!problems.shown.empty() && problems.shown.size() <= vv::kImportProblemsKept);
        FUZZ_CHECK(problems.count >= problems.shown.size());
        for (const vv::ImportProblem &problem : problems.shown) {
            FUZZ_CHECK(problem.line >= 1 && problem.line <= lines + 1);
            FUZZ_CHECK(!problem.column.isEmpty() && !problem.reason.isEmpty());
            // A value is quoted cut short: no reason grows with the input.
            FUZZ_CHECK(problem.reason.size() < 400);
        }
        return 0;
    }
    vv::ProgramTable readBack = vv::EmptyProgramTable();
    vv::TextReader reader(QByteArray::fromStdString(vv::ComposeProgramFile(table)));
    FUZZ_CHECK(vv::ReadProgramFile(reader, readBack).result == vv::ProgramFileResult::Read);
    for (int slot = 0; slot < vv::kSlotCount; ++slot) {
        FUZZ_CHECK(readBack[size_t(slot)] == table[size_t(slot)] || table[size_t(slot)] == base[size_t(slot)]);
        if (table[size_t(slot)].Outputs != 0 && !(table[size_t(slot)] == base[size_t(slot)])) {
            FUZZ_CHECK(table[size_t(slot)].Duration >= 1);
            FUZZ_CHECK(table[size_t(slot)].OnHour <= 23 && table[size_t(slot)].OnMinute <= 59
                       && table[size_t(slot)].OnSecond <= 59);
        }
    }
    return 0;
}
