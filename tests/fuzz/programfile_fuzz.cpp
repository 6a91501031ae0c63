// SPDX-License-Identifier: GPL-3.0-or-later
// The program file reader: whatever the bytes, a table it read whole saves
// and reads back the same, texts, numbers and modes.

#include "base/textreader.h"
#include "programs/programfile.h"

#include "fuzzcheck.h"

#include <QByteArray>

namespace {

// Compares the numbers and their text copies separately, so two slots holding the same hour but
// written as "7" and "07" count as different. That strictness lets the round trip below prove that
// the wording of a file survives as well as its values.
bool SameSlot(const vv::ProgramSlot &a, const vv::ProgramSlot &b)
{
    return a.OnHour == b.OnHour && a.OnMinute == b.OnMinute && a.OnSecond == b.OnSecond && a.OffHour == b.OffHour
           && a.OffMinute == b.OffMinute && a.OffSecond == b.OffSecond && a.OnDays == b.OnDays && a.OffDays == b.OffDays
           && a.Outputs == b.Outputs && a.Duration == b.Duration && a.Mode == b.Mode && a.OnHourText == b.OnHourText
           && a.OnMinuteText == b.OnMinuteText && a.OnSecondText == b.OnSecondText && a.OffHourText == b.OffHourText
           && a.OffMinuteText == b.OffMinuteText && a.OffSecondText == b.OffSecondText && a.OnDaysText == b.OnDaysText
           && a.OffDaysText == b.OffDaysText && a.OutputsText == b.OutputsText && a.DurationText == b.DurationText;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    vv::ProgramTable table{};
    for (int slot = 0; slot < vv::kSlotCount; ++slot)
        vv::ResetSlot(table, slot);
    // Kept to show that a refused header changes nothing.
    const vv::ProgramTable before = table;

    vv::TextReader reader(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const vv::ProgramFileRead read = vv::ReadProgramFile(reader, table);
    if (read.result == vv::ProgramFileResult::BadHeader) {
        // Runs one past the slots, because the table has an extra entry at index kSlotCount that
        // must stay untouched too.
        for (int slot = 0; slot <= vv::kSlotCount; ++slot)
            FUZZ_CHECK(SameSlot(table[size_t(slot)], before[size_t(slot)]));
        return 0;
    }
    if (read.result != vv::ProgramFileResult::Read)
        return 0;

    // Saved as the writer does (its '\n' become CR LF) and read back.
    std::string saved;
    for (char c : vv::ComposeProgramFile(table)) {
        if (c == '\n')
            saved += '\r';
        saved += c;
    }
    // Starts zeroed, not reset like the first table, so a slot the second read failed to fill
    // would not match by way of the reset values.
    vv::ProgramTable back{};
    vv::TextReader again(QByteArray::fromStdString(saved));
    FUZZ_CHECK(vv::ReadProgramFile(again, back).result == vv::ProgramFileResult::Read);
    // Stops at kSlotCount - 1: the extra entry is not compared after a round trip.
    for (int slot = 0; slot < vv::kSlotCount; ++slot)
        FUZZ_CHECK(SameSlot(table[size_t(slot)], back[size_t(slot)]));
    return 0;
}
