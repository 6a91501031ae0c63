// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/systemclock.h"

#include <QDateTime>

#include <vector>

namespace vv::test {

// A clock whose pauses and read time-outs advance virtual time, so that the
// retry rules run in no real time at all.
class VirtualClock : public SystemClock {
public:
    QDateTime start{QDate(2018, 3, 14), QTime(9, 5, 30)}; // a Wednesday
    qint64 elapsedMs = 0;

    QDateTime now() override { return start.addMSecs(elapsedMs); }
    void pauseMs(int ms) override { elapsedMs += ms; }
};

// The PC's real date and time and real pauses, each pause recorded: for
// real-time tests against a device. With skipPauses set a pause is only
// recorded, for a test in which its length is not the point.
class RecordingClock : public SystemClock {
public:
    std::vector<int> pauses; // every pause asked for, in milliseconds, in order
    bool skipPauses = false;

    QDateTime now() override { return m_real.now(); }
    void pauseMs(int ms) override
    {
        pauses.push_back(ms);
        if (!skipPauses)
            m_real.pauseMs(ms);
    }

private:
    RealClock m_real;
};

} // namespace vv::test
