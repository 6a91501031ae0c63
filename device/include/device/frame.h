// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/transferdisplay.h"

#include <cstdint>

namespace vv {

class SerialLink;
class SystemClock;

// Helpers that every device command shares.

// Reopens the port, sends FrameStart and the command byte, and reads the
// answer. True only for AckByte.
bool StartCommand(SerialLink &link, uint8_t command);

// Pauses before a data block that the PC sends.
inline constexpr int kProgramBlockPauseMs = 20;
inline constexpr int kClockBlockPauseMs = 20;
inline constexpr int kTextBlockPauseMs = 10;

// A failing command is tried again at most this many times, so it makes at
// most four attempts in all, this far apart.
inline constexpr int kMaxRetries = 3;
inline constexpr int kMaxAttempts = kMaxRetries + 1;
inline constexpr int kRetryPauseMs = 2000;

// Sends the low 16 bits of the link's RunningSum, high byte first; true
// when both bytes went out.
bool SendChecksum(SerialLink &link);

// The shared attempt counter of one command. retry() is asked at a failure
// that allows another attempt: while retries remain it counts one, waits
// the pause between attempts and returns true; otherwise the failure is
// final and it returns false.
class AttemptCounter {
public:
    explicit AttemptCounter(SystemClock &clock)
        : m_clock(clock)
    {
    }
    bool retry();
    // The attempt under way: 1 at the start, one more after each retry().
    int attempt() const { return m_count + 1; }

private:
    SystemClock &m_clock;
    int m_count = 0;
};

// Tells the operator interface that a device command holds the serial port
// from construction to destruction (TransferDisplay::deviceWorkStarts and
// deviceWorkEnds).
class DeviceWork {
public:
    explicit DeviceWork(TransferDisplay &ui)
        : m_ui(ui)
    {
        m_ui.deviceWorkStarts();
    }
    ~DeviceWork() { m_ui.deviceWorkEnds(); }
    DeviceWork(const DeviceWork &) = delete;
    DeviceWork &operator=(const DeviceWork &) = delete;

private:
    TransferDisplay &m_ui;
};

} // namespace vv
