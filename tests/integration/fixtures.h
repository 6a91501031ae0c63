// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Tables, device images and language texts shared by the integration tests.

#include "base/textreader.h"
#include "emulator/statefile.h"
#include "lang/languagefile.h"
#include "programs/programtable.h"

#include "support/emulatorprocess.h"
#include "support/slothelpers.h"

#include <gtest/gtest.h>

#include <QString>

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace vv::test {

inline QString DataFile(const char *name)
{
    return QStringLiteral(VV_DATA_DIR "/") + QLatin1String(name);
}

struct LanguageTexts {
    TextTable texts;
    DeviceTextBlocks blocks{};
};

// The texts and device blocks of a shipped language file.
inline std::optional<LanguageTexts> ReadShippedLanguage(const char *name)
{
    LanguageTexts language;
    if (ReadLanguageFile(DataFile(name), language.texts, &language.blocks) != LanguageFileRead::Read)
        return std::nullopt;
    return language;
}

// A full table whose numbers cover the record's edges: durations 0, 255,
// 256, 999 and 65535, day codes and output masks up to 255, distinct values
// on both sides of the bank boundary. Switch-off fields equal the switch-on
// fields, as after a download.
inline ProgramTable WideRangeTable()
{
    static constexpr int32_t edgeDurations[] = {0, 255, 256, 999, 65535};
    ProgramTable table{};
    for (int s = 0; s < kSlotCount; ++s) {
        ResetSlot(table, s);
        ProgramSlot &slot = table[size_t(s)];
        slot.OnHour = s % 24;
        slot.OnMinute = (s * 7) % 60;
        slot.OnSecond = (s * 13) % 60;
        slot.OnDays = (s * 37 + 1) % 256;
        slot.Outputs = (s * 53) % 256;
        slot.Duration = s < 5 ? edgeDurations[s] : (s * 613) % 65536;
    }
    for (int s : {7, 49, 99}) {
        table[size_t(s)].OnDays = 255;
        table[size_t(s)].Outputs = 255;
    }
    table[50].Duration = 65535;
    table[51].Duration = 999;
    for (int s = 0; s < kSlotCount; ++s) {
        ProgramSlot &slot = table[size_t(s)];
        slot.OffHour = slot.OnHour;
        slot.OffMinute = slot.OnMinute;
        slot.OffSecond = slot.OnSecond;
        slot.OffDays = slot.OnDays;
        slot.Mode = slot.Outputs != 0 ? 'i' : 'n';
    }
    return table;
}

// The 800-byte image of a table in the device's record layout, built here
// byte by byte so that it does not lean on the encoder under test.
inline std::array<uint8_t, emu::ImageBytes> ImageOf(const ProgramTable &table)
{
    std::array<uint8_t, emu::ImageBytes> image{};
    for (int s = 0; s < kSlotCount; ++s) {
        const ProgramSlot &slot = table[size_t(s)];
        const uint8_t record[8] = {
            uint8_t(slot.Outputs),  uint8_t(slot.OnDays),         uint8_t(slot.OnHour),         uint8_t(slot.OnMinute),
            uint8_t(slot.OnSecond), uint8_t(slot.Duration / 256), uint8_t(slot.Duration % 256), 0xFF};
        std::copy(record, record + 8, image.begin() + s * 8);
    }
    return image;
}

// What a download leaves in a slot given its numbers: the numbers, and text
// copies in the device forms ("%02d" times and day codes, "%03d" outputs
// and duration).
inline std::string Printed(int value, int width)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    return buffer;
}

inline ProgramSlot AsDownloaded(ProgramSlot slot)
{
    slot.OnHourText = slot.OffHourText = Printed(slot.OnHour, 2);
    slot.OnMinuteText = slot.OffMinuteText = Printed(slot.OnMinute, 2);
    slot.OnSecondText = slot.OffSecondText = Printed(slot.OnSecond, 2);
    slot.OnDaysText = slot.OffDaysText = Printed(slot.OnDays, 2);
    slot.OutputsText = Printed(slot.Outputs, 3);
    slot.DurationText = Printed(slot.Duration, 3);
    return slot;
}

// Device memory holding the given table; clock and texts as never written.
inline emu::DeviceMemory MemoryWith(const ProgramTable &table)
{
    emu::DeviceMemory memory;
    memory.image = ImageOf(table);
    return memory;
}

// The device memory in an emulator's state file, or nothing when there is
// no such file yet (the emulator writes it at its first stored block).
inline std::optional<emu::DeviceMemory> ReadDeviceMemory(const std::string &stateFile)
{
    emu::DeviceMemory memory;
    std::string error;
    if (emu::LoadDeviceMemory(stateFile, memory, error) != emu::StateLoad::Loaded)
        return std::nullopt;
    return memory;
}

// Starts the emulator with its memory in `stateFile` (first written from
// `memory` when given; otherwise as the file holds it, or never written)
// and its terminal linked at `link`, followed by the given options.
inline ::testing::AssertionResult StartEmulator(EmulatorProcess &emulator, const std::string &stateFile,
                                                const std::string &link, const std::vector<std::string> &options,
                                                const std::optional<emu::DeviceMemory> &memory)
{
    std::string error;
    if (memory && !emu::SaveDeviceMemory(stateFile, *memory, error))
        return ::testing::AssertionFailure() << "cannot write " << stateFile << ": " << error;
    std::vector<std::string> args{"--state", stateFile, "--link", link};
    args.insert(args.end(), options.begin(), options.end());
    if (!emulator.start(VV_EMULATOR_PATH, args))
        return ::testing::AssertionFailure() << "the emulator did not start";
    return ::testing::AssertionSuccess();
}

// The table of WideRangeTable with the text copies a program file carries.
// Its records hold the byte 255 (outputs, days and every end mark), which
// Telnet must escape.
inline ProgramTable FileTable()
{
    ProgramTable table = WideRangeTable();
    for (int s = 0; s < kSlotCount; ++s)
        table[size_t(s)] = AsDownloaded(table[size_t(s)]);
    return table;
}

// The same with three programs changed.
inline ProgramTable OtherTable()
{
    ProgramTable table = FileTable();
    for (int s : {3, 40, 77}) {
        table[size_t(s)].OnMinute = (table[size_t(s)].OnMinute + 1) % 60;
        table[size_t(s)].OnMinuteText = Printed(table[size_t(s)].OnMinute, 2);
        table[size_t(s)].OffMinute = table[size_t(s)].OnMinute;
        table[size_t(s)].OffMinuteText = table[size_t(s)].OnMinuteText;
        table[size_t(s)].Outputs = table[size_t(s)].Outputs == 0 ? 1 : table[size_t(s)].Outputs;
        table[size_t(s)].OutputsText = Printed(table[size_t(s)].Outputs, 3);
        table[size_t(s)].Mode = 'i';
    }
    return table;
}

} // namespace vv::test
