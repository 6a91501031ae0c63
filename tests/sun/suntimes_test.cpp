// SPDX-License-Identifier: GPL-3.0-or-later
// The sun's moments against an independent table: the solar position
// equations of the NOAA solar calculator, worked out here from its
// published method and solved at the moment itself, for four places on
// every day of 2027.
#include "sun/suntimes.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>

namespace vv {
namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

struct NoaaSun {
    double declination = 0;   // degrees
    double equationOfTime = 0; // minutes
};

// The NOAA calculator's equations for the sun's declination and the
// equation of time at a moment (seconds since 1970 UTC).
NoaaSun NoaaPosition(double unixSeconds)
{
    const double jd = unixSeconds / 86400.0 + 2440587.5;
    const double t = (jd - 2451545.0) / 36525.0;
    const double l0 = std::fmod(280.46646 + t * (36000.76983 + t * 0.0003032), 360.0);
    const double m = 357.52911 + t * (35999.05029 - 0.0001537 * t);
    const double e = 0.016708634 - t * (0.000042037 + 0.0000001267 * t);
    const double c = std::sin(m * kDeg) * (1.914602 - t * (0.004817 + 0.000014 * t))
                     + std::sin(2 * m * kDeg) * (0.019993 - 0.000101 * t) + std::sin(3 * m * kDeg) * 0.000289;
    const double omega = 125.04 - 1934.136 * t;
    const double apparentLongitude = l0 + c - 0.00569 - 0.00478 * std::sin(omega * kDeg);
    const double meanObliquity = 23.0 + (26.0 + (21.448 - t * (46.815 + t * (0.00059 - t * 0.001813))) / 60.0) / 60.0;
    const double obliquity = meanObliquity + 0.00256 * std::cos(omega * kDeg);
    const double y = std::pow(std::tan(obliquity * kDeg / 2), 2);
    NoaaSun sun;
    sun.declination = std::asin(std::sin(obliquity * kDeg) * std::sin(apparentLongitude * kDeg)) / kDeg;
    sun.equationOfTime = 4.0
                         * (y * std::sin(2 * l0 * kDeg) - 2 * e * std::sin(m * kDeg)
                            + 4 * e * y * std::sin(m * kDeg) * std::cos(2 * l0 * kDeg)
                            - 0.5 * y * y * std::sin(4 * l0 * kDeg) - 1.25 * e * e * std::sin(2 * m * kDeg))
                         / kDeg;
    return sun;
}

// The NOAA moment at `zenith` degrees, rising or setting, nearest the
// guess: solar noon less or plus the hour angle, worked out again at the
// moment found until it stands still. None when the sun does not reach
// that height.
std::optional<double> NoaaMoment(double guess, const SunPlace &place, double zenith, bool rising)
{
    double at = guess;
    for (int i = 0; i < 6; ++i) {
        const NoaaSun sun = NoaaPosition(at);
        const double cosHourAngle = std::cos(zenith * kDeg)
                                        / (std::cos(place.latitude * kDeg) * std::cos(sun.declination * kDeg))
                                    - std::tan(place.latitude * kDeg) * std::tan(sun.declination * kDeg);
        if (std::abs(cosHourAngle) > 1)
            return std::nullopt;
        const double hourAngle = std::acos(cosHourAngle) / kDeg;
        const double noonOfDay = (720.0 - 4.0 * place.longitude - sun.equationOfTime) * 60.0;
        const double noon = std::floor((at - noonOfDay) / 86400.0 + 0.5) * 86400.0 + noonOfDay;
        at = noon + (rising ? -1 : 1) * hourAngle * 240.0;
    }
    return at;
}

struct Place {
    const char *name;
    SunPlace place;
    const char *zone;
};

struct Deviation {
    double max = 0;
    double sum = 0;
    int count = 0;
};

class SunAccuracy : public testing::TestWithParam<Place> {};

// Every day of 2027, each of the four moments: within a minute of the
// table wherever both have it. Far north, the days around the edge of the
// midnight sun and of the white nights are left out: there the sun grazes
// the height, a hundredth of a degree moves the moment by minutes, and the
// calculator's own equations are not that close.
TEST_P(SunAccuracy, WithinAMinuteOfTheTableAllYear)
{
    const Place &place = GetParam();
    const QTimeZone zone(place.zone);
    ASSERT_TRUE(zone.isValid()) << place.zone;
    const double zenith[kSunEventCount] = {90.833, 90.833, 96.0, 96.0};
    const bool rising[kSunEventCount] = {true, false, true, false};
    const char *names[kSunEventCount] = {"sunrise", "sunset", "civil dawn", "civil dusk"};
    Deviation deviation[kSunEventCount];
    const QDate first(2027, 1, 1);
    for (const SunDay &day : SunTimesOfDays(first, 365, place.place, zone)) {
        const double localNoon = double(QDateTime(day.date, QTime(12, 0), zone).toSecsSinceEpoch());
        for (int e = 0; e < kSunEventCount; ++e) {
            // The table's moment that falls on this date: of this solar day,
            // or far north of the one before, whose set comes after midnight.
            std::optional<double> reference;
            bool edge = false;
            for (int shift : {-1, 0, 1}) {
                const std::optional<double> moment = NoaaMoment(
                    localNoon + shift * 86400.0 + (rising[e] ? -6 : 6) * 3600.0, place.place, zenith[e], rising[e]);
                // Near the edge, the moment of a neighbouring day lacks.
                edge = edge || !moment;
                // Of two sets on one date, the evening's.
                if (moment && QDateTime::fromSecsSinceEpoch(qint64(*moment), zone).date() == day.date
                    && (!reference || !rising[e]))
                    reference = moment;
            }
            const bool onThisDay = reference.has_value();
            const std::optional<qint64> computed = day.moments[size_t(e)];
            if (edge)
                continue;
            if (!onThisDay) {
                EXPECT_FALSE(computed) << place.name << ' ' << names[e] << ' '
                                       << day.date.toString(Qt::ISODate).toStdString();
                continue;
            }
            ASSERT_TRUE(computed) << place.name << ' ' << names[e] << ' '
                                  << day.date.toString(Qt::ISODate).toStdString();
            const double off = std::abs(double(*computed) - *reference);
            EXPECT_LE(off, 60.0) << place.name << ' ' << names[e] << ' '
                                 << day.date.toString(Qt::ISODate).toStdString();
            deviation[e].max = std::max(deviation[e].max, off);
            deviation[e].sum += off;
            ++deviation[e].count;
        }
    }
    for (int e = 0; e < kSunEventCount; ++e) {
        EXPECT_GT(deviation[e].count, 250) << place.name << ' ' << names[e];
        // The figures for the record, not for passing.
        std::printf("%s %s: %d days, max %.1f s, mean %.1f s\n", place.name, names[e], deviation[e].count,
                    deviation[e].max, deviation[e].count ? deviation[e].sum / deviation[e].count : 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Places, SunAccuracy,
                         testing::Values(Place{"Budapest", {47.4979, 19.0402}, "Europe/Budapest"},
                                         Place{"Quito", {-0.1807, -78.4678}, "America/Guayaquil"},
                                         Place{"Sydney", {-33.8688, 151.2093}, "Australia/Sydney"},
                                         Place{"Reykjavik", {64.1466, -21.9426}, "Atlantic/Reykjavik"}),
                         [](const testing::TestParamInfo<Place> &param) { return std::string(param.param.name); });

} // namespace
} // namespace vv
