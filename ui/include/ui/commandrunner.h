// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/operatorwait.h"

#include <functional>

class QWidget;

namespace vv {

class OperatorPrompts;
class ProgramTableNotifier;
class SerialLink;

// How the main window runs its commands: one at a time, each to its end
// inside its handler; the modal waits inside them; the device work, which
// runs on a thread of its own while this one keeps handling the window's
// events without the operator's input; and a close request that comes
// meanwhile, carried out once the outermost command has returned. At the
// end of every command and before every wait the table's changes are
// noted, so that whatever follows the table sees a command's change
// without the command telling anyone.
class CommandRunner {
public:
    CommandRunner(QWidget &window, OperatorPrompts &prompts, ProgramTableNotifier &notifier);

    // Runs a handler's work as one command: an error that escapes it is
    // shown and ends only that command. Nothing starts while a close is
    // pending or a device command holds the port.
    void run(const std::function<void()> &work);

    // The window's modal wait: processes window events until a handler
    // sets the wait code. A wait begun after a close request ends at once
    // with Exit.
    WaitEnd modalWait();
    // The wait code: what the handlers of a waiting screen set to end the
    // wait, and what ended the last one.
    WaitEnd &waitCode() { return m_waitCode; }

    // A device command holds the port, nested.
    void deviceWorkStarts();
    void deviceWorkEnds();
    bool deviceWorkRunning() const { return m_deviceWork > 0; }

    // Runs job on a worker thread, with the link's port handed to it and
    // back, while this thread runs a local event loop: the window repaints,
    // moves and answers the window manager, and calls that the job makes to
    // the window arrive here. The operator's input is held back meanwhile,
    // except for the stop button and Escape (stopRequested) and whatever a
    // modal dialog or modal wait of the job asks for. Returns once the job
    // has ended.
    void runOffThread(const std::function<void()> &job, SerialLink &link);
    bool offThreadRunning() const { return m_offThread; }
    std::function<void()> stopRequested;
    std::function<QWidget *()> stopButton;
    // Whether the operator's input reaches the window now.
    bool inputHeld() const { return m_offThread && !m_waitingForOperator; }

    // A command or a wait is running (nested in this thread's stack).
    bool busy() const { return m_busyDepth > 0; }

    // Counts a stretch that a close request must wait for (the close
    // question itself), like a command.
    void enterBusy();
    void leaveBusy();

    // The operator asked to close the window. True when it may close now;
    // false when a command runs: its wait is ended (with Exit) and the
    // window is closed once the command has returned.
    bool closeMayGoOn();
    // The operator took the close back (the close question's Cancel): the
    // window stays and takes commands again.
    void closeTakenBack();
    // The window closes; nothing runs any more.
    void closed();
    bool closing() const { return m_closePending || m_closed; }
    bool hasClosed() const { return m_closed; }

private:
    QWidget &m_window;
    OperatorPrompts &m_prompts;
    ProgramTableNotifier &m_notifier;

    WaitEnd m_waitCode = WaitEnd::Pending; // what ends the running wait, or ended the last
    int m_busyDepth = 0;                   // commands and waits running, nested
    bool m_closePending = false;           // a close request waits for the commands to return
    bool m_closed = false;                 // the window has closed
    int m_deviceWork = 0;                  // device commands holding the port, nested
    bool m_offThread = false;              // a job runs on the worker thread
    bool m_waitingForOperator = false;     // a modal wait of that job takes input
};

} // namespace vv
