// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/systemclock.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>

namespace vv {

// Thrown inside a device command once the operator has stopped it: the
// command unwinds at the next byte, read or pause, sends nothing more and
// shows none of its own messages.
class TransferCancelled : public std::exception {
public:
    const char *what() const noexcept override { return "transfer cancelled"; }
};

// The stop request of a running device command. Raised from any thread;
// looked at by the link and the pauses of the thread that runs the command.
class CancelSignal {
public:
    void raise();
    void reset();
    bool raised() const { return m_raised.load(); }
    // Sleeps ms milliseconds, or less when the signal is raised meanwhile.
    void sleepFor(int ms);
    // Throws TransferCancelled when raised.
    void check() const
    {
        if (raised())
            throw TransferCancelled();
    }

private:
    std::atomic<bool> m_raised{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
};

// A clock whose pauses end at once when the signal is raised, and then
// throw TransferCancelled. Real pauses wait on the signal; the pauses of
// any other clock (a test's virtual time) are its own.
class CancellableClock final : public SystemClock {
public:
    CancellableClock(SystemClock &inner, CancelSignal &signal);
    QDateTime now() override { return m_inner.now(); }
    void pauseMs(int ms) override;

private:
    SystemClock &m_inner;
    CancelSignal &m_signal;
    bool m_realPauses;
};

} // namespace vv
