// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/devicecommands.h"

namespace vv {

std::array<uint8_t, 8> EncodeSlotRecord(const ProgramSlot &slot)
{
    // Quotient and remainder as C++ computes them: truncated toward zero,
    // the remainder taking the sign of the duration. For 0..65535 this is
    // the plain 16-bit value, high byte first.
    const int32_t high = slot.Duration / 256;
    const int32_t low = slot.Duration % 256;
    return {uint8_t(slot.Outputs),  uint8_t(slot.OnDays), uint8_t(slot.OnHour), uint8_t(slot.OnMinute),
            uint8_t(slot.OnSecond), uint8_t(high),        uint8_t(low),         0xFF};
}

void DecodeSlotRecord(const uint8_t *record, ProgramSlot &slot)
{
    slot.Outputs = record[0];
    slot.OnDays = record[1];
    slot.OnHour = record[2];
    slot.OnMinute = record[3];
    slot.OnSecond = record[4];
    slot.Duration = record[5] * 256 + record[6];
    // The device keeps one time and one day code per program; the
    // switch-off fields are their copies.
    slot.OffHour = slot.OnHour;
    slot.OffMinute = slot.OnMinute;
    slot.OffSecond = slot.OnSecond;
    slot.OffDays = slot.OnDays;
    PrintSlotTexts(slot);
    slot.Mode = ModeRule(slot);
}

} // namespace vv
