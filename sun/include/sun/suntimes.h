// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QTimeZone>

#include <array>
#include <optional>

namespace vv {

// A place on the earth in degrees: north and east positive.
struct SunPlace {
    double latitude = 0;
    double longitude = 0;

    bool operator==(const SunPlace &) const = default;
};

// The four moments of a day that a rule can follow. Sunrise and sunset are
// the moments the centre of the sun stands 0.833 degrees below an even
// horizon (half the sun's disc and the bending of the air), civil dawn and
// dusk those at 6 degrees below.
enum class SunEvent { Sunrise, Sunset, CivilDawn, CivilDusk };
inline constexpr int kSunEventCount = 4;

// Where the sun stays on a day without one of the moments.
enum class SunStays { Crosses, Up, Down };

// The moments of one local day, as seconds since 1970-01-01 UTC. A moment
// belongs to the day on whose calendar date, in the zone asked for, it
// falls; a day may lack one (midnight sun, polar night, or a set just after
// midnight far in the north), and then `stays` tells whether the sun stayed
// above or below that moment's height all day. Of two sets on one date (the
// night before's just after midnight, and the evening's), the evening's.
struct SunDay {
    QDate date;
    std::array<std::optional<qint64>, kSunEventCount> moments;
    std::array<SunStays, kSunEventCount> stays{};

    std::optional<qint64> at(SunEvent event) const { return moments[size_t(event)]; }
};

// The height of the sun's centre above the horizon of the place, in
// degrees, at a moment in seconds since 1970-01-01 UTC: the apparent
// place of date (aberration, precession and nutation included) without
// the bending of the air. UT1 is taken as UTC, which differs by less
// than a second.
double SunAltitude(double unixSeconds, const SunPlace &place);

// The sun's moments of the local day `date` in `zone`, to the second.
SunDay SunTimesOfDay(const QDate &date, const SunPlace &place, const QTimeZone &zone);

// The days from `first` on, `count` of them.
std::vector<SunDay> SunTimesOfDays(const QDate &first, int count, const SunPlace &place, const QTimeZone &zone);

} // namespace vv
