// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace vv {

// What a device command shows while it works: the info panel's question,
// transfer and end states, its text line, the progress of a transfer and
// the attempt under way. The command calls it on the thread it runs on;
// the window, whose commands run on a worker, carries each change over to
// its own thread in order.
class TransferDisplay {
public:
    virtual ~TransferDisplay() = default;

    // Question state: the panel shown with its title, its line and the OK
    // and Cancel buttons, OK focused.
    virtual void showInfoQuestion(const QString &label, const QString &line) = 0;

    // While the question is shown, its line follows `line`, read about once
    // a second, until the operator edits it; an empty function stops that.
    virtual void keepInfoLineCurrent(std::function<QString()> /*line*/) {}

    // The question's line as the operator edited it; nullopt while the
    // operator has not typed in it since the question was shown.
    virtual std::optional<QString> editedInfoLine() { return std::nullopt; }

    // Transfer state: the panel shown with its title and line, without
    // buttons. hideList hides the program list screen (uploads); a download
    // leaves it as it is.
    virtual void showInfoTransfer(bool hideList, const QString &label, const QString &line) = 0;

    // A progress or result line in place of the panel's line.
    virtual void setInfoLine(const QString &line) = 0;

    // End state: the panel hidden, ready for the question state again.
    virtual void showInfoEnd() = 0;

    // Bytes moved so far in a running transfer, out of the command's total,
    // for a progress display.
    virtual void transferProgress(int done, int total)
    {
        (void)done;
        (void)total;
    }

    // The attempt that a device command starts, 1 to `of`; reported before
    // each attempt opens the port.
    virtual void transferAttempt(int attempt, int of)
    {
        (void)attempt;
        (void)of;
    }

    // A command of several device exchanges (a backup, the upload, its
    // read-back) is at phase `phase` of `of`, named `name`: its progress and
    // attempts that follow count within that phase of one whole. A phase 0
    // ends that: the exchanges that follow count on their own.
    virtual void commandPhase(int phase, int of, const QString &name)
    {
        (void)phase;
        (void)of;
        (void)name;
    }

    // An upload's first half was acknowledged: from here on the device may
    // hold new programs in bank 1 beside its old bank 2 until the second
    // half is taken.
    virtual void firstHalfAcknowledged() {}

    // Whether an upload's first half, sent whole, is in doubt: true while
    // its answer is awaited, and after a silence in place of that answer
    // (the device may have stored it and its answer been lost); false when
    // the device refused it. A stop meanwhile may leave the new programs in
    // bank 1 beside the old bank 2.
    virtual void firstHalfInDoubt(bool inDoubt) { (void)inDoubt; }

    // A device command is about to use the serial port, and has finished
    // with it. In between the window lets the operator start nothing else.
    virtual void deviceWorkStarts() {}
    virtual void deviceWorkEnds() {}
};

} // namespace vv
