// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/clockchange.h"

#include <QCoreApplication>

namespace vv {

namespace {

// Works out whether a clock set at one moment has since been overtaken by a change of the zone's
// UTC offset, and words the warning; StaleClockText takes the ClockChange that StaleClockChange
// returns.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(vv::ClockChange)
};

} // namespace

std::optional<ClockChange> StaleClockChange(const QDateTime &lastSet, const QDateTime &now, const QTimeZone &zone)
{
    if (!lastSet.isValid() || !now.isValid() || !zone.isValid() || lastSet >= now)
        return std::nullopt;
    // Equal offsets give no warning even when changes lie between: a clock set in July and looked
    // at the next July is right again.
    if (zone.offsetFromUtc(lastSet) == zone.offsetFromUtc(now))
        return std::nullopt;
    // The offsets differ, so at least one change lies between the two
    // moments; the latest one is the one the operator remembers.
    const QTimeZone::OffsetData previous = zone.previousTransition(now.addMSecs(1));
    if (!previous.atUtc.isValid() || previous.atUtc <= lastSet)
        return std::nullopt;
    const QTimeZone::OffsetData before = zone.previousTransition(previous.atUtc);
    // With no earlier transition known, the offset at lastSet stands in. Going from 3600 to 7200
    // seconds makes toSummer true.
    const int offsetBefore = before.atUtc.isValid() ? before.offsetFromUtc : zone.offsetFromUtc(lastSet);
    return ClockChange{previous.atUtc.toTimeZone(zone), previous.offsetFromUtc > offsetBefore};
}

QString StaleClockText(const ClockChange &change, const QLocale &locale)
{
    const QString day =
        locale.toString(change.at.date(),
                        locale.language() == QLocale::Hungarian ? QStringLiteral("MMMM d.") : QStringLiteral("d MMMM"));
    return change.toSummer ? Texts::tr("clock set before the change to summer time on %1: may be an hour off").arg(day)
                           : Texts::tr("clock set before the change to winter time on %1: may be an hour off").arg(day);
}

} // namespace vv
