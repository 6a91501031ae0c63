// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>

namespace vv::test {

// The PC's zone (TZ) is the given one while this lives, for this process
// and the programs it starts; the previous setting comes back when it goes.
class LocalZone {
public:
    explicit LocalZone(const QByteArray &zone)
        : m_previous(qgetenv("TZ"))
        , m_zone(zone)
    {
        qputenv("TZ", zone);
    }
    ~LocalZone()
    {
        if (m_previous.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_previous);
    }
    LocalZone(const LocalZone &) = delete;
    LocalZone &operator=(const LocalZone &) = delete;

    QTimeZone zone() const { return QTimeZone(m_zone); }

    // A moment whole weeks before now (at most a year back) whose offset
    // from UTC differs from now's when `otherOffset`, else equals it.
    QDateTime weeksBack(bool otherOffset) const
    {
        const QTimeZone zone(m_zone);
        const QDateTime now = QDateTime::currentDateTime().toTimeZone(zone);
        QDateTime moment = now.addDays(-7);
        for (int week = 1; week < 53; ++week, moment = moment.addDays(-7)) {
            if ((zone.offsetFromUtc(moment) != zone.offsetFromUtc(now)) == otherOffset)
                break;
        }
        return moment;
    }

private:
    QByteArray m_previous;
    QByteArray m_zone;
};

} // namespace vv::test
