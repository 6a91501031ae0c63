// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

class QObject;

namespace vv {

class TMyForm;

// Reads the journal on a thread of its own, so that the window's start-up
// and first paint never wait for the file, and then, on receiver's thread,
// calls done with the sentence that says when the clock of port was left
// an hour off by a change of daylight saving time (the PC's zone, now); an
// empty one when the clock was set since or was never set from this PC.
// Nothing is called when receiver is gone by then.
void LookUpStaleClock(QObject *receiver, const QString &journalPath, const QString &port,
                      const std::function<void(const QString &)> &done);

// Tells the operator why the clock of the window's port may be an hour off
// (why: the sentence of the look-up), and offers to set it through the
// window's clock command.
void OfferClockSetting(TMyForm &window, const QString &why);

} // namespace vv
