// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The 9600-baud line between the PC and the device, for the emulator: bytes
// each way take their time on the line, one per BytePeriod.
//
// Waking up for every byte (960 times a second each way) would cost a
// system call or two per byte, in this program and in whoever reads the
// terminal, so the line is served in steps of up to BytesPerWake bytes: a
// step hands on every byte whose time has come. No byte is ever handed on
// before its time on a real line, the last byte of a burst (the end of an
// answer, the end of a block) exactly at its time, and a byte within a burst
// at most BytesPerWake - 1 byte times late, much as a serial port's receive
// buffer hands bytes on in groups.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace vv::emu {

using LineClock = std::chrono::steady_clock;

// One byte every 1/960 s: 9600 baud with a start and a stop bit per byte.
inline constexpr std::chrono::nanoseconds BytePeriod{1'000'000'000 / 960};
// The most bytes one step of the line hands on while more follow: about
// 8 ms of the line.
inline constexpr std::size_t BytesPerWake = 8;

// Bytes on their way to the PC, either at once or paced.
class LineOutput {
public:
    explicit LineOutput(bool paced)
        : m_paced(paced)
    {
    }

    bool empty() const { return m_bytes.empty(); }
    bool waitingForRoom() const { return m_blocked; }

    // Bytes whose first one may leave at `at` (when nothing is queued).
    void add(const std::vector<uint8_t> &bytes, LineClock::time_point at);
    std::size_t drop();
    void roomAvailable() { m_blocked = false; }

    // When the next step is due; empty when nothing waits for a time.
    std::optional<LineClock::time_point> due() const;

    // Writes every byte that is due by `now`; false on a write error.
    bool write(int fd, LineClock::time_point now);

private:
    bool m_paced;
    bool m_blocked = false;
    std::deque<uint8_t> m_bytes;
    LineClock::time_point m_next; // when the first queued byte is due
};

// Bytes from the PC. Paced, they reach the device one per BytePeriod, as
// over a 9600 baud line: a pseudo-terminal would otherwise hand a whole
// block over at once and the device would answer long before a real one
// could have received it.
class LineInput {
public:
    explicit LineInput(bool paced)
        : m_paced(paced)
    {
    }

    void add(const uint8_t *bytes, std::size_t n, LineClock::time_point now);
    std::size_t drop();

    // When the next step is due; empty when no byte is on its way.
    std::optional<LineClock::time_point> due() const;

    // Hands the bytes that have arrived by `now` to deliver, in order, each
    // with the time it arrived (paced: one by one; not paced: all at once,
    // at `now`).
    using Deliver = std::function<void(std::span<const uint8_t>, LineClock::time_point)>;
    void take(LineClock::time_point now, const Deliver &deliver);

private:
    bool m_paced;
    std::deque<uint8_t> m_bytes;
    LineClock::time_point m_next; // when the first queued byte arrives
};

} // namespace vv::emu
