// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/staleclocklookup.h"

#include "core/clockchange.h"
#include "core/journal.h"
#include "lang/textids.h"
#include "ui/mainwindow.h"

#include <QCoreApplication>

#include <QPointer>
#include <QThread>
#include <QTimeZone>

#include <memory>

namespace vv {

namespace {

// Looks in the journal for a clock setting that no longer holds and offers to set the device's
// clock. The lookup reads the journal on a thread of its own and hands a text to a callback, empty
// when there is nothing to tell; the offer is a separate call that runs as one of the window's
// commands.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(vv::TMyForm)
};

} // namespace

void LookUpStaleClock(QObject *receiver, const QString &journalPath, const QString &port,
                      const std::function<void(const QString &)> &done)
{
    // Shared by the worker, which writes it, and the finished handler, which reads it after the
    // worker's function has returned.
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
    // With the receiver as context, the callback runs in the receiver's thread and is dropped if
    // the receiver is gone by then.
    QObject::connect(thread, &QThread::finished, receiver, [text, done] { done(*text); });
    thread->start();
}

void OfferClockSetting(TMyForm &window, const QString &why)
{
    window.commands().run([&window, why] {
        const QString title = QString(window.state().Texts.text(txt::MenuDeviceClock)).remove(QLatin1Char('&'));
        // Queued, so the clock setting starts from the event loop and not inside this command.
        if (window.askYesNo(Texts::tr("The time switch on %1: %2.").arg(window.link().portName(), why)
                                + QStringLiteral("\n\n") + Texts::tr("Set its clock now?"),
                            title))
            QMetaObject::invokeMethod(
                &window, [&window] { window.DtumldLetltse1Click(); }, Qt::QueuedConnection);
    });
}

} // namespace vv
