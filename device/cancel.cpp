// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/cancel.h"

#include <chrono>

namespace vv {

// Lets one thread cut short the pauses of another. A raised signal wakes the sleepers and stays
// raised until it is reset, so later sleeps return at once; the clock checks it before and after
// each pause.
void CancelSignal::raise()
{
    {
        // Setting the flag under the lock keeps a sleeper from missing the wake-up between its
        // test and its wait.
        const std::lock_guard lock(m_mutex);
        m_raised = true;
    }
    m_wake.notify_all();
}

void CancelSignal::reset()
{
    const std::lock_guard lock(m_mutex);
    m_raised = false;
}

void CancelSignal::sleepFor(int ms)
{
    if (ms <= 0)
        return;
    std::unique_lock lock(m_mutex);
    m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_raised.load(); });
}

CancellableClock::CancellableClock(SystemClock &inner, CancelSignal &signal)
    : m_inner(inner)
    , m_signal(signal)
    , m_realPauses(dynamic_cast<RealClock *>(&inner) != nullptr)
{
}

void CancellableClock::pauseMs(int ms)
{
    m_signal.check();
    if (m_realPauses)
        m_signal.sleepFor(ms);
    else
        m_inner.pauseMs(ms);
    m_signal.check();
}

} // namespace vv
