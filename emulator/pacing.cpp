// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/pacing.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>
#include <vector>

namespace vv::emu {

namespace {

// The bytes of the next step of a queue of `queued` bytes: the step is due
// when the last of them is.
std::size_t stepBytes(std::size_t queued)
{
    return std::min(queued, BytesPerWake);
}

// How many of `queued` bytes, the first due at `first`, are due by `now`.
std::size_t dueBytes(LineClock::time_point first, LineClock::time_point now, std::size_t queued)
{
    if (now < first)
        return 0;
    return std::min(queued, std::size_t((now - first) / BytePeriod) + 1);
}

} // namespace

void LineOutput::add(const std::vector<uint8_t> &bytes, LineClock::time_point at)
{
    if (bytes.empty())
        return;
    if (m_bytes.empty())
        m_next = at;
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

std::size_t LineOutput::drop()
{
    const std::size_t n = m_bytes.size();
    m_bytes.clear();
    return n;
}

std::optional<LineClock::time_point> LineOutput::due() const
{
    if (!m_paced || m_bytes.empty() || m_blocked)
        return std::nullopt;
    return m_next + std::int64_t(stepBytes(m_bytes.size()) - 1) * BytePeriod;
}

bool LineOutput::write(int fd, LineClock::time_point now)
{
    while (!m_bytes.empty() && !m_blocked) {
        std::size_t n = m_bytes.size();
        if (m_paced) {
            const LineClock::time_point step = *due();
            if (now < step)
                return true;
            // A step much later than its time (the terminal was full, or
            // the system busy) starts the schedule again from now rather
            // than sending everything it owes in one burst.
            if (now - step > 4 * BytePeriod)
                m_next = now - std::int64_t(stepBytes(m_bytes.size()) - 1) * BytePeriod;
            n = dueBytes(m_next, now, m_bytes.size());
        }
        uint8_t buf[1024];
        n = std::min(n, sizeof buf);
        std::copy_n(m_bytes.begin(), n, buf);
        const ssize_t w = ::write(fd, buf, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                m_blocked = true;
                return true;
            }
            return false;
        }
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + w);
        m_next += w * BytePeriod;
    }
    return true;
}

void LineInput::add(const uint8_t *bytes, std::size_t n, LineClock::time_point now)
{
    if (n == 0)
        return;
    if (m_bytes.empty())
        m_next = now + BytePeriod;
    m_bytes.insert(m_bytes.end(), bytes, bytes + n);
}

std::size_t LineInput::drop()
{
    const std::size_t n = m_bytes.size();
    m_bytes.clear();
    return n;
}

std::optional<LineClock::time_point> LineInput::due() const
{
    if (m_bytes.empty())
        return std::nullopt;
    if (!m_paced)
        return m_next;
    return m_next + std::int64_t(stepBytes(m_bytes.size()) - 1) * BytePeriod;
}

void LineInput::take(LineClock::time_point now, const Deliver &deliver)
{
    if (m_bytes.empty())
        return;
    if (!m_paced) {
        const std::vector<uint8_t> all(m_bytes.begin(), m_bytes.end());
        m_bytes.clear();
        deliver(all, now);
        return;
    }
    // Each byte at its own time, so that the device answers a block at
    // the moment its last byte arrived.
    for (std::size_t n = dueBytes(m_next, now, m_bytes.size()); n > 0; --n) {
        const uint8_t byte = m_bytes.front();
        m_bytes.pop_front();
        const LineClock::time_point at = m_next;
        m_next += BytePeriod;
        deliver(std::span<const uint8_t>(&byte, 1), at);
    }
}

} // namespace vv::emu
