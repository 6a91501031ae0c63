// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>

namespace vv::bench {

// Resident memory of this process in KiB, from /proc/self/status.
inline long ResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Waits for the first paint of a window, then prints the time since the
// timer was started, the resident memory and the wall-clock time of the
// paint, and ends the event loop.
class FirstShown : public QObject {
public:
    FirstShown(QWidget &window, const QElapsedTimer &sinceStart)
        : m_sinceStart(sinceStart)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            watched->removeEventFilter(this);
            // The children paint in the same pass; report once it is done.
            QTimer::singleShot(0, [this] {
                // The wall clock too, so that the launcher can tell the
                // time from its own start of the process to the paint.
                const auto now = std::chrono::system_clock::now().time_since_epoch();
                std::printf("shown_ms=%.1f rss_kib=%ld painted_at_ns=%lld\n", double(m_sinceStart.nsecsElapsed()) / 1e6,
                            ResidentKiB(), static_cast<long long>(std::chrono::nanoseconds(now).count()));
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    const QElapsedTimer &m_sinceStart;
    bool m_seen = false;
};

} // namespace vv::bench
