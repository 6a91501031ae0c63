// SPDX-License-Identifier: GPL-3.0-or-later
// The paced line of the emulator: no byte before its time on a 9600-baud
// line, the last byte of a burst exactly at its time, and a few bytes per
// step rather than a wake-up for each.

#include "emulator/pacing.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace vv::emu {
namespace {

const LineClock::time_point T0 = LineClock::now();

// When byte i of a burst whose first byte is due at `first` is on the line.
LineClock::time_point OnTheLine(LineClock::time_point first, std::size_t i)
{
    return first + std::int64_t(i) * BytePeriod;
}

class Pipe {
public:
    Pipe() { EXPECT_EQ(::pipe2(m_fds, O_NONBLOCK | O_CLOEXEC), 0); }
    ~Pipe()
    {
        ::close(m_fds[0]);
        ::close(m_fds[1]);
    }
    int writeEnd() const { return m_fds[1]; }
    std::size_t readAll()
    {
        uint8_t buf[4096];
        const ssize_t n = ::read(m_fds[0], buf, sizeof buf);
        return n > 0 ? std::size_t(n) : 0;
    }

private:
    int m_fds[2] = {-1, -1};
};

// An answer of the image's length, served at each step's time, or late.
TEST(LineOutput, NoByteBeforeItsTimeAndTheLastExactlyAtItsTime)
{
    for (const auto lateness : {std::chrono::nanoseconds(0), BytePeriod / 2, 3 * BytePeriod}) {
        SCOPED_TRACE(lateness.count());
        Pipe pipe;
        LineOutput output(true);
        const std::vector<uint8_t> answer(803, 0x5A);
        output.add(answer, T0);
        std::size_t sent = 0;
        int steps = 0;
        LineClock::time_point last{};
        while (const auto due = output.due()) {
            // Nothing leaves a moment before the step is due.
            ASSERT_TRUE(output.write(pipe.writeEnd(), *due - std::chrono::nanoseconds(1)));
            ASSERT_EQ(pipe.readAll(), 0u);
            const LineClock::time_point now = *due + lateness;
            ASSERT_TRUE(output.write(pipe.writeEnd(), now));
            const std::size_t n = pipe.readAll();
            ASSERT_GT(n, 0u);
            // A late step also sends the bytes that fell due meanwhile.
            ASSERT_LE(n, BytesPerWake + std::size_t(lateness / BytePeriod));
            // Every byte written had its time on the line by now.
            EXPECT_LE(OnTheLine(T0, sent + n - 1), now) << "after " << sent;
            sent += n;
            last = now;
            ++steps;
        }
        EXPECT_EQ(sent, answer.size());
        // The last byte leaves at its time, or as late as the wake-up.
        EXPECT_GE(last, OnTheLine(T0, answer.size() - 1));
        EXPECT_LE(last, OnTheLine(T0, answer.size() - 1) + lateness);
        EXPECT_LE(steps, int((answer.size() + BytesPerWake - 1) / BytesPerWake) + 1);
    }
    // Not paced: everything at once.
    Pipe pipe;
    LineOutput output(false);
    output.add(std::vector<uint8_t>(300, 1), T0);
    EXPECT_FALSE(output.due());
    ASSERT_TRUE(output.write(pipe.writeEnd(), T0));
    EXPECT_EQ(pipe.readAll(), 300u);
}

// A block from the PC reaches the device byte by byte, each at its own time,
// so that the device answers the block when its last byte arrived.
TEST(LineInput, EachByteArrivesAtItsTimeAndTheLastOnTime)
{
    LineInput input(true);
    std::vector<uint8_t> block(402);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = uint8_t(i);
    input.add(block.data(), block.size(), T0);
    std::vector<uint8_t> arrived;
    int steps = 0;
    LineClock::time_point lastStep{};
    while (const auto due = input.due()) {
        // A wake-up a moment early may take the bytes already due, and a
        // wake-up on time takes the rest of the step; each byte comes with
        // the time it was on the line, which is never after the wake-up.
        for (const LineClock::time_point now : {*due - std::chrono::nanoseconds(1), *due}) {
            input.take(now, [&](std::span<const uint8_t> bytes, LineClock::time_point at) {
                ASSERT_EQ(bytes.size(), 1u);
                EXPECT_EQ(at, OnTheLine(T0 + BytePeriod, arrived.size()));
                EXPECT_LE(at, now);
                arrived.push_back(bytes[0]);
            });
        }
        lastStep = *due;
        ++steps;
    }
    EXPECT_EQ(arrived, block);
    EXPECT_EQ(lastStep, OnTheLine(T0 + BytePeriod, block.size() - 1));
    EXPECT_LE(steps, int((block.size() + BytesPerWake - 1) / BytesPerWake));

    // Not paced: all at once, when taken.
    LineInput unpaced(false);
    unpaced.add(block.data(), block.size(), T0);
    std::size_t calls = 0;
    unpaced.take(T0, [&](std::span<const uint8_t> bytes, LineClock::time_point at) {
        EXPECT_EQ(bytes.size(), block.size());
        EXPECT_EQ(at, T0);
        ++calls;
    });
    EXPECT_EQ(calls, 1u);
}

} // namespace
} // namespace vv::emu
