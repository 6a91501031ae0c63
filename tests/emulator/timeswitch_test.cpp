// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/timeswitch.h"

#include "support/bytes.h"

#include <gtest/gtest.h>

#include <numeric>
#include <ostream>

namespace vv::emu {
namespace {

using Bytes = std::vector<uint8_t>;
using test::WithSum;
using namespace std::chrono_literals;

// A block whose bytes differ from each other and from an erased device.
Bytes pattern(std::size_t n, uint8_t first)
{
    Bytes b(n);
    // The step 7 is odd, so the values modulo 256 repeat only after 256 bytes. With first = 1 the
    // block starts 1, 8, 15.
    for (std::size_t i = 0; i < n; ++i)
        b[i] = uint8_t(first + i * 7);
    return b;
}

Bytes concat(const Bytes &a, const Bytes &b)
{
    Bytes r = a;
    r.insert(r.end(), b.begin(), b.end());
    return r;
}

// Six clock bytes followed by their 16-bit sum, high byte first: 3 + 14 + 2 + 9 + 5 + 30 = 63 =
// 0x3F.
const Bytes ClockExample{0x03, 0x0E, 0x02, 0x09, 0x05, 0x1E, 0x00, 0x3F};

// Drives a TimeSwitch directly, without a process or a terminal. Time is passed in with the bytes,
// so silences are tested without sleeping. GoogleTest builds a new fixture for each test, so each
// one begins with a default device.
class TimeSwitchTest : public ::testing::Test {
protected:
    // Sends bytes at `at` after the start of the test.
    Bytes send(const Bytes &bytes, std::chrono::milliseconds at = 0ms)
    {
        return device.receive(bytes, TimeSwitch::TimePoint{} + at);
    }
    Bytes command(uint8_t cmd, std::chrono::milliseconds at = 0ms) { return send({FrameStart, cmd}, at); }

    // Returns the image answer without its leading acknowledge byte, so index 0 is the first image
    // byte and the sum sits at ImageBytes. A cut answer comes back short; callers check the size
    // before indexing.
    Bytes readImage()
    {
        Bytes r = command(CmdReadPrograms);
        EXPECT_FALSE(r.empty());
        if (!r.empty()) {
            EXPECT_EQ(r[0], AckByte);
            r.erase(r.begin());
        }
        return r;
    }

    // Bytes 0..799 of an image answer, and whether its last two bytes are their sum.
    static bool sumMatches(const Bytes &reply)
    {
        // Must come first: the indexing below needs the full length, and a cut reply counts as a
        // mismatch.
        if (reply.size() != ImageReplyBytes)
            return false;
        const uint16_t sum = BlockSum(std::span(reply.data(), ImageBytes));
        return reply[ImageBytes] == sum >> 8 && reply[ImageBytes + 1] == (sum & 0xFF);
    }

    TimeSwitch device;
};

TEST_F(TimeSwitchTest, SetsTheClockFromTheExampleFrame)
{
    EXPECT_EQ(command(CmdSetClock), Bytes{AckByte});
    EXPECT_EQ(send(ClockExample), Bytes{AckByte});
    EXPECT_EQ(device.memory().clock, (std::array<uint8_t, 6>{3, 14, 2, 9, 5, 30}));
    // Counts stored blocks, not commands: the command byte alone changes nothing.
    EXPECT_EQ(device.changeCount(), 1u);
    EXPECT_TRUE(device.idle());
}

TEST_F(TimeSwitchTest, NeverProgrammedDeviceReadsAsErased)
{
    const Bytes reply = readImage();
    ASSERT_EQ(reply.size(), ImageReplyBytes);
    EXPECT_EQ(reply[2], 0xFF); // slot 0's hour: nothing programmed
    EXPECT_TRUE(std::all_of(reply.begin(), reply.begin() + ImageBytes, [](uint8_t b) { return b == 0xFF; }));
    // The sum keeps only its low 16 bits, so 0x31CE0 is sent as 0x1C, 0xE0.
    EXPECT_EQ(reply[ImageBytes], 0x1C); // 800 * 0xFF = 0x31CE0
    EXPECT_EQ(reply[ImageBytes + 1], 0xE0);
}

TEST_F(TimeSwitchTest, UploadedImageReadsBackWithItsSum)
{
    const Bytes first = pattern(ProgramBlockBytes, 1);
    // Another start value than the first block's, so that swapped or repeated halves would not
    // compare equal.
    const Bytes second = pattern(ProgramBlockBytes, 200);
    ASSERT_EQ(command(CmdWritePrograms), Bytes{AckByte});
    EXPECT_EQ(send(WithSum(first), 20ms), Bytes{AckByte});
    EXPECT_EQ(send(WithSum(second), 60ms), Bytes{AckByte});

    const Bytes reply = readImage();
    ASSERT_TRUE(sumMatches(reply));
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + ImageBytes), concat(first, second));
    EXPECT_EQ(device.changeCount(), 2u);
}

// Every stored block is kept before it is acknowledged; one that cannot be
// kept is answered with 0x00 and changes nothing.
TEST_F(TimeSwitchTest, AcknowledgesABlockOnlyOnceItIsKept)
{
    std::vector<DeviceMemory> kept;
    bool keeps = true;
    // The callback captures locals by reference while the device is a fixture member that outlives
    // them, so the device must get no more blocks after the test body ends.
    device.setStore([&](const DeviceMemory &memory, std::string &error) {
        if (!keeps) {
            error = "disk full";
            return false;
        }
        kept.push_back(memory);
        return true;
    });
    const Bytes first = pattern(ProgramBlockBytes, 1);
    ASSERT_EQ(command(CmdWritePrograms), Bytes{AckByte});
    EXPECT_EQ(send(WithSum(first)), Bytes{AckByte});
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.back(), device.memory()) << "what was kept is what the device holds";

    keeps = false;
    const DeviceMemory before = device.memory();
    // This is the second block of the upload begun above, so it needs no command of its own. The
    // refusal also ends the upload, and the next command is understood at once.
    EXPECT_EQ(send(WithSum(pattern(ProgramBlockBytes, 200))), Bytes{NakByte});
    ASSERT_EQ(command(CmdSetClock), Bytes{AckByte});
    EXPECT_EQ(send(ClockExample), Bytes{NakByte});
    ASSERT_EQ(command(CmdWriteTexts), Bytes{AckByte});
    EXPECT_EQ(send(WithSum(pattern(TextBytes, 9))), Bytes{NakByte});
    EXPECT_EQ(device.memory(), before);
    EXPECT_EQ(device.changeCount(), 1u);
    EXPECT_TRUE(device.idle());
}

TEST_F(TimeSwitchTest, FramingDoesNotDependOnHowBytesAreChunked)
{
    // A whole upload, junk before it included, first in one piece and then
    // byte by byte, must give the same answers.
    const Bytes stream =
        concat(concat(Bytes{0x00, 0x37, FrameStart, CmdWritePrograms}, WithSum(pattern(ProgramBlockBytes, 5))),
               WithSum(pattern(ProgramBlockBytes, 9)));
    // The two junk bytes draw no answer, so three acknowledges are due: one for the command and
    // one for each block.
    const Bytes whole = send(stream);

    TimeSwitch other;
    Bytes pieces;
    for (uint8_t b : stream) {
        const Bytes r = other.receive(Bytes{b}, TimeSwitch::TimePoint{});
        pieces.insert(pieces.end(), r.begin(), r.end());
    }
    EXPECT_EQ(whole, (Bytes{AckByte, AckByte, AckByte}));
    EXPECT_EQ(pieces, whole);
    EXPECT_EQ(other.memory(), device.memory());
}

TEST_F(TimeSwitchTest, TextsAreStoredAsSent)
{
    // The bytes 0 to 255 add up to 32640 = 0x7F80, so both sum bytes carry a value.
    Bytes texts(TextBytes);
    std::iota(texts.begin(), texts.end(), uint8_t(0)); // sum 0x7F80: high byte not 0
    ASSERT_EQ(command(CmdWriteTexts), Bytes{AckByte});
    EXPECT_EQ(send(WithSum(texts), 10ms), Bytes{AckByte});
    EXPECT_EQ(Bytes(device.memory().texts.begin(), device.memory().texts.end()), texts);
}

// One kind of block for BadChecksumTest: the command that announces it and its length without the
// two sum bytes.
struct BadSumCase {
    const char *name;
    uint8_t command;
    std::size_t length;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadSumCase. It prints the name in place of a raw byte dump.
void PrintTo(const BadSumCase &c, std::ostream *os)
{
    *os << c.name;
}

class BadChecksumTest : public TimeSwitchTest, public ::testing::WithParamInterface<BadSumCase> {};

TEST_P(BadChecksumTest, AnswersZeroStoresNothingAndWaitsForANewFrame)
{
    Bytes block = WithSum(pattern(GetParam().length, 3));
    // Flips the lowest bit of the low sum byte: the data stays intact and the sum is off by one.
    block.back() ^= 0x01;
    ASSERT_EQ(command(GetParam().command), Bytes{AckByte});
    EXPECT_EQ(send(block), Bytes{NakByte});
    EXPECT_EQ(device.memory(), DeviceMemory());
    EXPECT_EQ(device.changeCount(), 0u);
    EXPECT_TRUE(device.idle());
    // An answer here shows that nothing is left of the failed frame. After a bad first program
    // block, for instance, the device must not still wait for the second.
    EXPECT_EQ(command(CmdSetClock), Bytes{AckByte});
}

INSTANTIATE_TEST_SUITE_P(Blocks, BadChecksumTest,
                         ::testing::Values(BadSumCase{"clock", CmdSetClock, ClockBytes},
                                           BadSumCase{"upload", CmdWritePrograms, ProgramBlockBytes},
                                           BadSumCase{"texts", CmdWriteTexts, TextBytes}),
                         [](const auto &test) { return std::string(test.param.name); });

TEST_F(TimeSwitchTest, ChecksumHighByteCounts)
{
    // Sum 0x0100 sent as 00 01 would pass a check that swapped the bytes.
    ASSERT_EQ(command(CmdSetClock), Bytes{AckByte});
    // 0x80 + 0x80 = 0x100, so the right order is 01 00, as sent in the second try.
    EXPECT_EQ(send({0x80, 0x80, 0, 0, 0, 0, 0x00, 0x01}), Bytes{NakByte});
    ASSERT_EQ(command(CmdSetClock), Bytes{AckByte});
    EXPECT_EQ(send({0x80, 0x80, 0, 0, 0, 0, 0x01, 0x00}), Bytes{AckByte});
}

TEST_F(TimeSwitchTest, EachVerifiedProgramBlockIsKeptOnItsOwn)
{
    const Bytes first = pattern(ProgramBlockBytes, 1);
    Bytes second = WithSum(pattern(ProgramBlockBytes, 2));
    second.back() ^= 0x10;
    ASSERT_EQ(command(CmdWritePrograms), Bytes{AckByte});
    EXPECT_EQ(send(WithSum(first)), Bytes{AckByte});
    EXPECT_EQ(send(second), Bytes{NakByte});

    const Bytes reply = readImage();
    ASSERT_TRUE(sumMatches(reply));
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + ProgramBlockBytes), first);
    // The refused second half still reads as erased, while the first half keeps what was
    // acknowledged.
    EXPECT_TRUE(std::all_of(reply.begin() + ProgramBlockBytes, reply.begin() + ImageBytes,
                            [](uint8_t b) { return b == 0xFF; }));
}

TEST_F(TimeSwitchTest, UnknownCommandsAndStrayBytesAreIgnored)
{
    EXPECT_TRUE(send({0x37, 0xED, 0x00}).empty()); // no frame start
    EXPECT_TRUE(command(0x12).empty());
    EXPECT_TRUE(device.idle());
    // Without a new frame start, even a known command byte is a stray byte.
    EXPECT_TRUE(send({CmdSetClock}).empty()); // the unknown command ended that frame
    EXPECT_TRUE(command(0xEB).empty());
    EXPECT_TRUE(command(0xF0).empty());
    // A repeated frame start begins the frame again.
    EXPECT_EQ(send({FrameStart, FrameStart, CmdSetClock}), Bytes{AckByte});
}

TEST_F(TimeSwitchTest, SilenceInsideAFrameDropsIt)
{
    const Bytes block = WithSum(pattern(ProgramBlockBytes, 4));

    // Between frame start and command byte.
    EXPECT_TRUE(send({FrameStart}, 0ms).empty());
    // The limit is 1000 ms after the last byte. This command byte comes 1100 ms after the frame
    // start, so the frame is already gone.
    EXPECT_TRUE(send({CmdSetClock}, 1100ms).empty());

    // In the middle of a block: the rest is taken for stray bytes.
    ASSERT_EQ(command(CmdSetClock, 2000ms), Bytes{AckByte});
    EXPECT_TRUE(send(Bytes(ClockExample.begin(), ClockExample.begin() + 4), 2020ms).empty());
    // Here the gap is 1010 ms, just over the limit, counted from the last byte received and not
    // from the command.
    EXPECT_TRUE(send(Bytes(ClockExample.begin() + 4, ClockExample.end()), 3030ms).empty());
    EXPECT_EQ(device.memory().clock, DeviceMemory().clock);

    // Between the two program blocks: the first one stays stored.
    ASSERT_EQ(command(CmdWritePrograms, 4000ms), Bytes{AckByte});
    EXPECT_EQ(send(WithSum(pattern(ProgramBlockBytes, 1)), 4020ms), Bytes{AckByte});
    // 1480 ms after the first block, the upload has been dropped and this block finds no frame to
    // belong to.
    EXPECT_TRUE(send(block, 5500ms).empty());
    EXPECT_TRUE(device.idle());
    EXPECT_EQ(device.memory().image[0], 1);
    EXPECT_EQ(device.memory().image[ProgramBlockBytes], 0xFF);

    // Gaps below the limit are fine.
    ASSERT_EQ(command(CmdSetClock, 7000ms), Bytes{AckByte});
    EXPECT_TRUE(send(Bytes(ClockExample.begin(), ClockExample.begin() + 4), 7900ms).empty());
    // This gap is exactly 1000 ms and still in time: a frame is dropped only once the limit has
    // passed, as DeadlineFollowsTheLastByte also checks.
    EXPECT_EQ(send(Bytes(ClockExample.begin() + 4, ClockExample.end()), 8900ms), Bytes{AckByte});
}

TEST_F(TimeSwitchTest, DeadlineFollowsTheLastByte)
{
    EXPECT_FALSE(device.deadline());
    command(CmdSetClock, 100ms);
    // Moves the deadline on: 300 + 1000 = 1300 ms, where the command alone would have given 1100
    // ms.
    send({0x03}, 300ms);
    ASSERT_TRUE(device.deadline());
    EXPECT_EQ(*device.deadline(), TimeSwitch::TimePoint{} + 1300ms);
    // At the deadline itself the frame is still alive; one millisecond later it is dropped.
    device.expire(TimeSwitch::TimePoint{} + 1300ms);
    EXPECT_FALSE(device.idle());
    device.expire(TimeSwitch::TimePoint{} + 1301ms);
    EXPECT_TRUE(device.idle());
    EXPECT_FALSE(device.deadline());
}

// ---- misbehaviour ----

TEST_F(TimeSwitchTest, SilentDeviceAnswersAndStoresNothing)
{
    Misbehaviour m;
    m.silent = true;
    device.setMisbehaviour(m);
    EXPECT_TRUE(command(CmdSetClock).empty());
    EXPECT_TRUE(send(ClockExample).empty());
    EXPECT_TRUE(command(CmdReadPrograms).empty());
    EXPECT_EQ(device.changeCount(), 0u);
}

TEST_F(TimeSwitchTest, RefusedCommandGetsTheGivenByteAndNothingFollows)
{
    Misbehaviour m;
    m.refuseCommand = 0x00;
    device.setMisbehaviour(m);
    // A refused command must not leave the device waiting for a block, or the next command in this
    // loop would be swallowed as block data.
    for (uint8_t cmd : {CmdWriteTexts, CmdSetClock, CmdReadPrograms, CmdWritePrograms})
        EXPECT_EQ(command(cmd), Bytes{0x00}) << int(cmd);
    EXPECT_TRUE(send(ClockExample).empty());
    EXPECT_EQ(device.changeCount(), 0u);
    EXPECT_TRUE(command(0x12).empty()); // unknown commands stay unanswered
}

// A forced answer to one kind of block. An empty answer means that the device says nothing; kept
// means that the block is stored although it is not acknowledged.
struct ForcedCase {
    DataBlock block;
    std::optional<uint8_t> answer;
    int attempts;
    bool kept = false;
};

void PrintTo(const ForcedCase &c, std::ostream *os)
{
    *os << DataBlockName(c.block) << " answered " << (c.answer ? std::to_string(*c.answer) : std::string("nothing"))
        << " x" << c.attempts << (c.kept ? " kept" : "");
}

// Runs a whole exchange up to the block under test, so that the same test body serves all four
// kinds of block.
class ForcedBlockAnswerTest : public TimeSwitchTest, public ::testing::WithParamInterface<ForcedCase> {
protected:
    // One attempt at the command that carries the block; the answer to the
    // block itself.
    Bytes attempt()
    {
        const Bytes clean = WithSum(pattern(ProgramBlockBytes, 1));
        switch (GetParam().block) {
        case DataBlock::Clock:
            EXPECT_EQ(command(CmdSetClock), Bytes{AckByte});
            return send(ClockExample);
        case DataBlock::Texts:
            EXPECT_EQ(command(CmdWriteTexts), Bytes{AckByte});
            return send(WithSum(pattern(TextBytes, 1)));
        case DataBlock::Upload1: {
            EXPECT_EQ(command(CmdWritePrograms), Bytes{AckByte});
            Bytes answer = send(clean);
            // An acknowledged first block makes the device wait for the second. Without sending it
            // the device would not be idle, and the next attempt would start inside this upload.
            if (answer == Bytes{AckByte}) { // finish the upload
                EXPECT_EQ(send(WithSum(pattern(ProgramBlockBytes, 2))), Bytes{AckByte});
            }
            return answer;
        }
        case DataBlock::Upload2:
            EXPECT_EQ(command(CmdWritePrograms), Bytes{AckByte});
            // The first block has to be accepted to reach the second, so each Upload2 attempt
            // stores one block even when the second is refused.
            EXPECT_EQ(send(clean), Bytes{AckByte});
            return send(WithSum(pattern(ProgramBlockBytes, 2)));
        }
        return {};
    }
};

TEST_P(ForcedBlockAnswerTest, AppliesForTheGivenAttemptsOnly)
{
    const ForcedCase c = GetParam();
    Misbehaviour m;
    m.blockAnswer(c.block) = BlockAnswer{c.answer, c.attempts, c.kept};
    device.setMisbehaviour(m);
    // An empty vector stands for silence, so both kinds of forced answer compare the same way.
    const Bytes forced = c.answer ? Bytes{*c.answer} : Bytes{};

    const uint64_t before = device.changeCount();
    for (int i = 0; i < c.attempts; ++i) {
        EXPECT_EQ(attempt(), forced) << "attempt " << i + 1;
        EXPECT_TRUE(device.idle());
    }
    // Only the first upload block of Upload2's attempts was stored, and
    // the forced block itself when kept.
    const uint64_t stored = uint64_t(c.attempts) * ((c.block == DataBlock::Upload2 ? 1 : 0) + (c.kept ? 1 : 0));
    // Upload2 answered 0x55 once and kept gives 1 * (1 + 1) = 2 changes; Upload1 unanswered twice
    // and not kept gives 0.
    EXPECT_EQ(device.changeCount() - before, stored);
    if (c.kept && c.block == DataBlock::Upload1) {
        const Bytes first = pattern(ProgramBlockBytes, 1);
        EXPECT_TRUE(std::equal(first.begin(), first.end(), device.memory().image.begin()));
    }

    // The forced attempts are used up, so the block is now handled normally.
    EXPECT_EQ(attempt(), Bytes{AckByte}) << "after the forced attempts";
    // Resetting the misbehaviour restarts the count.
    device.setMisbehaviour(m);
    EXPECT_EQ(attempt(), forced);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, ForcedBlockAnswerTest,
    ::testing::Values(ForcedCase{DataBlock::Clock, 0x00, 1}, ForcedCase{DataBlock::Upload1, 0x00, 3},
                      ForcedCase{DataBlock::Upload1, std::nullopt, 2}, ForcedCase{DataBlock::Upload2, 0x55, 1},
                      ForcedCase{DataBlock::Upload2, std::nullopt, 2}, ForcedCase{DataBlock::Texts, std::nullopt, 1},
                      ForcedCase{DataBlock::Upload1, std::nullopt, 2, true},
                      ForcedCase{DataBlock::Upload2, 0x55, 1, true}),
    [](const auto &test) {
        // Test names must be unique and made of letters, digits and underscores. The _kept suffix
        // separates the two Upload1 cases that are otherwise alike; the byte is written in
        // decimal, so 0x55 becomes byte85.
        const ForcedCase &c = test.param;
        return std::string(DataBlockName(c.block)) + "_"
               + (c.answer ? "byte" + std::to_string(*c.answer) : std::string("none")) + "_x"
               + std::to_string(c.attempts) + (c.kept ? "_kept" : "");
    });

TEST_F(TimeSwitchTest, ForcedAnswerWithoutAttemptsIsPermanent)
{
    Misbehaviour m;
    // An attempt count of 0 means without limit, not never.
    m.blockAnswer(DataBlock::Clock) = BlockAnswer{std::nullopt, 0};
    device.setMisbehaviour(m);
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(command(CmdSetClock), Bytes{AckByte});
        EXPECT_TRUE(send(ClockExample).empty());
    }
    EXPECT_EQ(device.memory().clock, DeviceMemory().clock);
}

TEST_F(TimeSwitchTest, CutImageStopsAfterTheGivenBytes)
{
    Misbehaviour m;
    // Cuts two reads after 500 image bytes; the acknowledge byte is not part of the 500. The third
    // read is whole again.
    m.cutImage = ImageCut{500, 2};
    device.setMisbehaviour(m);
    EXPECT_EQ(readImage().size(), 500u);
    EXPECT_EQ(readImage().size(), 500u);
    EXPECT_TRUE(sumMatches(readImage()));

    m.cutImage = ImageCut{801, 0}; // everything but the low sum byte, every time
    device.setMisbehaviour(m);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(readImage().size(), 801u);
}

TEST_F(TimeSwitchTest, CorruptSlotIsStoredWithAFlippedHourBitYetAcknowledged)
{
    // The first and last slot of each program block. At 8 bytes a slot, slot 49 has its hour at
    // byte 394, still in the first block, and slot 50 at byte 402, which is byte 2 of the second.
    // The device is reused: each round overwrites the whole image, so no earlier flip remains.
    for (int slot : {0, 49, 50, 99}) {
        SCOPED_TRACE(slot);
        Misbehaviour m;
        m.corruptSlot = slot;
        device.setMisbehaviour(m);
        const Bytes first = pattern(ProgramBlockBytes, 1);
        const Bytes second = pattern(ProgramBlockBytes, 200);
        ASSERT_EQ(command(CmdWritePrograms), Bytes{AckByte});
        EXPECT_EQ(send(WithSum(first)), Bytes{AckByte});
        EXPECT_EQ(send(WithSum(second)), Bytes{AckByte});

        Bytes expected = concat(first, second);
        // The hour is the third of a slot's eight bytes. Only its lowest bit differs from what was
        // sent.
        expected[std::size_t(slot) * 8 + 2] ^= 0x01;
        const Bytes reply = readImage();
        ASSERT_TRUE(sumMatches(reply)) << "the read's sum covers what is kept";
        EXPECT_EQ(Bytes(reply.begin(), reply.begin() + ImageBytes), expected);
    }
}

TEST_F(TimeSwitchTest, BadImageChecksumIsOffByOne)
{
    Misbehaviour m;
    m.badImageChecksum = true;
    device.setMisbehaviour(m);
    const Bytes reply = readImage();
    ASSERT_EQ(reply.size(), ImageReplyBytes);
    // The erased image sums to 0x1CE0 and is sent as 0x1CE1, so the length is right and only the
    // checksum gives the fault away.
    EXPECT_FALSE(sumMatches(reply));
    EXPECT_EQ(reply[ImageBytes], 0x1C);
    EXPECT_EQ(reply[ImageBytes + 1], 0xE1);
}

} // namespace
} // namespace vv::emu
