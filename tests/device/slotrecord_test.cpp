// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/devicecommands.h"

#include <gtest/gtest.h>

#include <ostream>

namespace vv {
namespace {

// Checks the eight-byte program record in both directions: slot to bytes, bytes to slot, and there
// and back. The encoder runs over a table of values and exact records, including values too wide
// for their bytes. The decoder gets hand-written records, so a mistake shared by both directions
// still shows, and must also fill the switch-off fields, the texts and the mode, which the record
// does not carry.
struct RecordCase {
    int32_t outputs, days, hour, minute, second, duration;
    std::array<uint8_t, 8> record;
};

void PrintTo(const RecordCase &c, std::ostream *os)
{
    *os << "outputs " << c.outputs << " duration " << c.duration;
}

class SlotRecordEncoding : public ::testing::TestWithParam<RecordCase> {};

TEST_P(SlotRecordEncoding, SendsLowBytesAndTheDurationHighByteFirst)
{
    const RecordCase &c = GetParam();
    ProgramSlot slot;
    slot.Outputs = c.outputs;
    slot.OnDays = c.days;
    slot.OnHour = c.hour;
    slot.OnMinute = c.minute;
    slot.OnSecond = c.second;
    slot.Duration = c.duration;
    slot.OffHour = 99; // switch-off fields and Mode stay on the PC
    slot.OffDays = 99;
    slot.Mode = 'x';
    EXPECT_EQ(EncodeSlotRecord(slot), c.record);
}

// The duration splits into quotient and remainder by 256: 999 is 3 * 256 + 231, sent as 0x03 0xE7.
// For -257 both parts are -1, so both bytes become 0xFF.
INSTANTIATE_TEST_SUITE_P(
    Table, SlotRecordEncoding,
    ::testing::Values(RecordCase{0x81, 31, 7, 30, 5, 1, {0x81, 0x1F, 7, 30, 5, 0x00, 0x01, 0xFF}},
                      RecordCase{1, 127, 23, 59, 59, 999, {1, 127, 23, 59, 59, 0x03, 0xE7, 0xFF}},
                      RecordCase{255, 0, 0, 0, 0, 65535, {255, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF}},
                      // Values wider than a byte, as a program file may bring them.
                      RecordCase{0x1FF, 256 + 3, 300, -1, 1000, 65536, {0xFF, 3, 0x2C, 0xFF, 0xE8, 0x00, 0x00, 0xFF}},
                      // Negative durations: quotient toward zero, remainder with the sign.
                      RecordCase{1, 1, 1, 1, 1, -1, {1, 1, 1, 1, 1, 0x00, 0xFF, 0xFF}},
                      RecordCase{1, 1, 1, 1, 1, -256, {1, 1, 1, 1, 1, 0xFF, 0x00, 0xFF}},
                      RecordCase{1, 1, 1, 1, 1, -257, {1, 1, 1, 1, 1, 0xFF, 0xFF, 0xFF}}));

TEST(SlotRecordDecoding, FillsCopiesTextsAndMode)
{
    const uint8_t timed[8] = {0x05, 5, 7, 3, 9, 0x03, 0xE7, 0x00};
    ProgramSlot slot;
    // These start values differ from the record's 7 and 5, so the checks below pass only if
    // decoding copies the switch-on hour and days over them.
    slot.OffHour = 1;
    slot.OffDays = 1;
    DecodeSlotRecord(timed, slot);
    EXPECT_EQ(slot.Outputs, 5);
    EXPECT_EQ(slot.OnDays, 5);
    EXPECT_EQ(slot.OffDays, 5);
    EXPECT_EQ(slot.OnHour, 7);
    EXPECT_EQ(slot.OffHour, 7);
    EXPECT_EQ(slot.OffMinute, 3);
    EXPECT_EQ(slot.OffSecond, 9);
    EXPECT_EQ(slot.Duration, 999);
    EXPECT_EQ(slot.Mode, 'i');
    EXPECT_EQ(slot.OnDaysText, "05");
    EXPECT_EQ(slot.OffDaysText, "05");
    EXPECT_EQ(slot.OnHourText, "07");
    EXPECT_EQ(slot.OffSecondText, "09");
    EXPECT_EQ(slot.OutputsText, "005");
    EXPECT_EQ(slot.DurationText, "999");

    // The slot is reused on purpose: everything left by the first record must be overwritten. Zero
    // outputs give mode 'n' whatever the other bytes hold, and 0xFF 0xFF reads as unsigned 65535,
    // not as -1.
    const uint8_t empty[8] = {0, 0, 255, 255, 255, 0xFF, 0xFF, 0xFF};
    DecodeSlotRecord(empty, slot);
    EXPECT_EQ(slot.Mode, 'n');
    EXPECT_EQ(slot.Duration, 65535);
    EXPECT_EQ(slot.DurationText, "65535") << "wide values keep all their digits";
    EXPECT_EQ(slot.OnHourText, "255");
    EXPECT_EQ(slot.OutputsText, "000");
}

TEST(SlotRecordRoundTrip, DecodesToTheValuesSent)
{
    // These values sit on the edges of the two-byte split: 255 is 0x00 0xFF, 256 is 0x01 0x00, and
    // 65535 is the largest that survives the round trip.
    for (int32_t duration : {0, 255, 256, 999, 65535}) {
        SCOPED_TRACE(duration);
        ProgramSlot sent;
        sent.Outputs = 0xA5;
        sent.OnDays = 96;
        sent.OnHour = 23;
        sent.OnMinute = 58;
        sent.OnSecond = 1;
        sent.Duration = duration;
        const std::array<uint8_t, 8> record = EncodeSlotRecord(sent);
        ProgramSlot got;
        DecodeSlotRecord(record.data(), got);
        EXPECT_EQ(got.Outputs, sent.Outputs);
        EXPECT_EQ(got.OnDays, sent.OnDays);
        EXPECT_EQ(got.OnHour, sent.OnHour);
        EXPECT_EQ(got.OnMinute, sent.OnMinute);
        EXPECT_EQ(got.OnSecond, sent.OnSecond);
        EXPECT_EQ(got.Duration, duration);
    }
}

} // namespace
} // namespace vv
