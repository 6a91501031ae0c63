// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/systemclock.h"

#include <QThread>

namespace vv {

// Gives the local wall-clock time, and pauses that block the calling thread.
QDateTime RealClock::now()
{
    return QDateTime::currentDateTime();
}

void RealClock::pauseMs(int ms)
{
    // A negative ms would wrap to a huge unsigned wait.
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

} // namespace vv
