// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/staleclocklookup.h"

#include "core/clockchange.h"
#include "core/journal.h"

#include <QPointer>
#include <QThread>
#include <QTimeZone>

#include <memory>

namespace vv {

void LookUpStaleClock(QObject *receiver, const QString &journalPath, const QString &port,
                      const std::function<void(const QString &)> &done)
{
    auto text = std::make_shared<QString>();
    QThread *thread = QThread::create([text, journalPath, port] {
        const JournalRead read = ReadJournal(journalPath);
        const QDateTime lastSet = LastClockSetting(read.entries, QString(), port);
        const std::optional<ClockChange> change =
            StaleClockChange(lastSet, QDateTime::currentDateTime(), QTimeZone::systemTimeZone());
        if (change)
            *text = StaleClockText(*change);
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    QObject::connect(thread, &QThread::finished, receiver, [text, done] { done(*text); });
    thread->start();
}

} // namespace vv
