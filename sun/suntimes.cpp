// SPDX-License-Identifier: GPL-3.0-or-later
#include "sun/suntimes.h"

#include <erfa.h>
#include <erfam.h>

#include <QDateTime>

#include <cmath>
#include <vector>

namespace vv {

namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr double kUnixEpochJd = 2440587.5;

// The heights the moments are found at, in the order of SunEvent's pairs:
// sunrise and sunset at -0.833 degrees, civil dawn and dusk at -6.
constexpr double kHorizon = -0.833;
constexpr double kCivilTwilight = -6.0;

// The day is sampled this often; a moment is then found between two
// samples on either side of it. Half an hour is far shorter than any time
// the sun takes to rise above a height and sink below it again outside
// the few days at the edge of polar day or night.
constexpr double kSampleStep = 1800.0;
// A moment is narrowed down to this much, well below the second it is
// given in.
constexpr double kPrecision = 0.05;

struct Crossing {
    double at = 0;
    bool rising = false;
};

// The moment between a and b (heights fa and fb above the wanted one, of
// opposite signs) where the height is the wanted one: regula falsi with
// the Illinois step, which keeps both ends moving.
double FindCrossing(double a, double b, double fa, double fb, double height, const SunPlace &place)
{
    int side = 0;
    for (int i = 0; i < 60 && b - a > kPrecision; ++i) {
        const double c = (a * fb - b * fa) / (fb - fa);
        const double fc = SunAltitude(c, place) - height;
        if (fc == 0)
            return c;
        if ((fc < 0) == (fa < 0)) {
            a = c;
            fa = fc;
            if (side == -1)
                fb /= 2;
            side = -1;
        } else {
            b = c;
            fb = fc;
            if (side == 1)
                fa /= 2;
            side = 1;
        }
    }
    return (a * fb - b * fa) / (fb - fa);
}

} // namespace

double SunAltitude(double unixSeconds, const SunPlace &place)
{
    const double utc2 = unixSeconds / kSecondsPerDay;
    double tai1 = 0;
    double tai2 = 0;
    double tt1 = 0;
    double tt2 = 0;
    // A year past ERFA's table of leap seconds is "dubious" (status 1): the
    // last known difference is used, which is right until a new leap second.
    if (eraUtctai(kUnixEpochJd, utc2, &tai1, &tai2) < 0) {
        tai1 = kUnixEpochJd;
        tai2 = utc2 + 37.0 / kSecondsPerDay;
    }
    eraTaitt(tai1, tai2, &tt1, &tt2);

    // The sun seen from the earth's centre: the earth's heliocentric place
    // turned round, then moved by the aberration of the earth's motion.
    double pvh[2][3];
    double pvb[2][3];
    eraEpv00(tt1, tt2, pvh, pvb);
    double toSun[3];
    eraSxp(-1.0, pvh[0], toSun);
    double distance = 0;
    double natural[3];
    eraPn(toSun, &distance, natural);
    double velocity[3];
    eraSxp(ERFA_DAU / ERFA_DAYSEC / ERFA_CMPS, pvb[1], velocity);
    const double bm1 = std::sqrt(1.0 - eraPdp(velocity, velocity));
    double apparent[3];
    eraAb(natural, velocity, distance, bm1, apparent);

    // To the true equator and equinox of date, and the hour angle from the
    // apparent sidereal time.
    double rbpn[3][3];
    eraPnm00b(tt1, tt2, rbpn);
    double ofDate[3];
    eraRxp(rbpn, apparent, ofDate);
    double rightAscension = 0;
    double declination = 0;
    eraC2s(ofDate, &rightAscension, &declination);
    const double siderealTime = eraGst00b(kUnixEpochJd, utc2);
    const double latitude = place.latitude * ERFA_DD2R;
    const double hourAngle = siderealTime + place.longitude * ERFA_DD2R - rightAscension;
    const double sine = std::sin(latitude) * std::sin(declination)
                        + std::cos(latitude) * std::cos(declination) * std::cos(hourAngle);
    return std::asin(std::clamp(sine, -1.0, 1.0)) * ERFA_DR2D;
}

SunDay SunTimesOfDay(const QDate &date, const SunPlace &place, const QTimeZone &zone)
{
    SunDay day;
    day.date = date;
    const double start = double(date.startOfDay(zone).toSecsSinceEpoch());
    const double end = double(date.addDays(1).startOfDay(zone).toSecsSinceEpoch());
    std::vector<double> times;
    std::vector<double> heights;
    for (double t = start;; t += kSampleStep) {
        const double at = std::min(t, end);
        times.push_back(at);
        heights.push_back(SunAltitude(at, place));
        if (at >= end)
            break;
    }
    // The sample at the next day's start only closes the last interval: a
    // moment exactly there is the next day's.
    for (int pair = 0; pair < 2; ++pair) {
        const double height = pair == 0 ? kHorizon : kCivilTwilight;
        const size_t risingEvent = size_t(pair == 0 ? SunEvent::Sunrise : SunEvent::CivilDawn);
        const size_t settingEvent = size_t(pair == 0 ? SunEvent::Sunset : SunEvent::CivilDusk);
        bool above = false;
        bool below = false;
        for (size_t i = 0; i + 1 < times.size(); ++i) {
            const double fa = heights[i] - height;
            const double fb = heights[i + 1] - height;
            (fa >= 0 ? above : below) = true;
            if ((fa < 0) == (fb < 0))
                continue;
            // Far north a date can hold the set of the night before, just
            // after midnight, and its own evening's: the evening's is the
            // day's.
            const size_t event = fa < 0 ? risingEvent : settingEvent;
            if (day.moments[event] && event == risingEvent)
                continue;
            const double at = FindCrossing(times[i], times[i + 1], fa, fb, height, place);
            if (at < end)
                day.moments[event] = qint64(std::llround(at));
        }
        for (size_t event : {risingEvent, settingEvent}) {
            if (!day.moments[event])
                day.stays[event] = above && !below ? SunStays::Up : below && !above ? SunStays::Down : SunStays::Crosses;
        }
    }
    return day;
}

std::vector<SunDay> SunTimesOfDays(const QDate &first, int count, const SunPlace &place, const QTimeZone &zone)
{
    std::vector<SunDay> days;
    days.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        days.push_back(SunTimesOfDay(first.addDays(i), place, zone));
    return days;
}

} // namespace vv
