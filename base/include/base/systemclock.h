// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>

namespace vv {

// The PC's local date and time and a pause of a given number of
// milliseconds. Device commands take both from here so that tests can run
// them in virtual time.
class SystemClock {
public:
    virtual ~SystemClock() = default;
    virtual QDateTime now() = 0;
    virtual void pauseMs(int ms) = 0;
};

// The real clock: QDateTime::currentDateTime() and a sleeping pause.
class RealClock final : public SystemClock {
public:
    QDateTime now() override;
    void pauseMs(int ms) override;
};

} // namespace vv
