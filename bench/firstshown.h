// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>

// Under callgrind, the instructions up to the first paint are dumped apart
// from those of the end of the program (valgrind's headers, where present).
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define VV_FIRST_PAINT_DUMP() CALLGRIND_DUMP_STATS_AT("first paint")
#else
#define VV_FIRST_PAINT_DUMP()
#endif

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

// The shared libraries mapped into this process, from /proc/self/maps.
inline int MappedLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    QSet<QByteArray> libraries;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype path = line.indexOf('/');
        if (path >= 0 && line.contains(".so"))
            libraries.insert(line.mid(path));
    }
    return int(libraries.size());
}

// Waits for the first paint of a window, then prints the time since the
// timer was started, the resident memory and the wall-clock time of the
// paint, and the number of shared libraries mapped, and ends the event
// loop.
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
                VV_FIRST_PAINT_DUMP();
                // The wall clock too, so that the launcher can tell the
                // time from its own start of the process to the paint.
                const auto now = std::chrono::system_clock::now().time_since_epoch();
                std::printf("shown_ms=%.1f rss_kib=%ld painted_at_ns=%lld libraries=%d\n",
                            double(m_sinceStart.nsecsElapsed()) / 1e6, ResidentKiB(),
                            static_cast<long long>(std::chrono::nanoseconds(now).count()), MappedLibraries());
                std::fflush(stdout);
                // bench/startup.sh --memory: the mappings as they are at the
                // paint, for a breakdown of the resident memory.
                if (const QString copy = qEnvironmentVariable("VV_BENCH_SMAPS"); !copy.isEmpty()) {
                    QFile smaps(QStringLiteral("/proc/self/smaps"));
                    QFile out(copy);
                    if (smaps.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
                        out.write(smaps.readAll());
                }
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
