// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace vv {

// A change of the zone's offset from UTC (daylight saving time beginning
// or ending).
struct ClockChange {
    QDateTime at;          // the moment of the change
    bool toSummer = false; // the offset grew: summer time began
};

// The device keeps no daylight saving time: a clock set at lastSet shows
// the zone's time now only when the zone's offset is the same at both
// moments. When it is not, the latest change of the offset up to now, which
// left the clock off; nothing when the offsets agree (also after two
// changes that cancel out), or when lastSet is unknown.
std::optional<ClockChange> StaleClockChange(const QDateTime &lastSet, const QDateTime &now, const QTimeZone &zone);

// "clock set before the change to summer time on 29 March: may be an hour
// off", with the day in the locale's words.
QString StaleClockText(const ClockChange &change, const QLocale &locale = QLocale());

} // namespace vv
