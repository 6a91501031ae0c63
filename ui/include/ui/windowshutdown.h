// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QSessionManager;
class QWidget;

namespace vv {

struct AppState;
class CommandRunner;
class DeviceCommandController;
class OperatorPrompts;

// What the window itself does as it ends: its questions and its last step.
class ClosingWindow {
public:
    virtual ~ClosingWindow() = default;
    // Asks over the window whether the running transfer is to be stopped.
    virtual bool askToStopTransfer(const QString &question) = 0;
    // The transfer's stop, as its Cancel button stops it.
    virtual void stopTransferClicked() = 0;
    // The close question: offers to save unsaved programs; false: the window stays.
    virtual bool FormCloseQuery() = 0;
    // The window's last step: the port and the other windows closed.
    virtual void FormClose() = 0;
};

// How the window ends. A close request waits for a running command, stops
// a transfer on the operator's word, and asks about unsaved programs. An
// end from outside (a stop signal, the desktop session's end) asks nothing:
// a running transfer is stopped and the port put back, programs changed
// since the last save go to the recovery file, and the window closes. The
// next start offers that file back.
class WindowShutdown : public QObject {
    Q_OBJECT
public:
    // Everything given outlives this object.
    WindowShutdown(QWidget &window, ClosingWindow &closing, OperatorPrompts &prompts, AppState &state,
                   CommandRunner &commands, DeviceCommandController &device);

    // A close request of the window (its closeEvent): true when the window
    // closes now; false when it stays, or closes once a command has returned.
    bool closeRequested();
    // The program is ended from outside: a running transfer is stopped and
    // the port put back, programs changed since the last save go to the
    // recovery file, and the window closes without asking. With closeWindow
    // false (the session's save request) the window stays. signal is the
    // stop signal that ended the window, 0 for none.
    void endFromOutside(bool closeWindow = true, int signal = 0);
    // The desktop session is ending (logout): a running transfer is stopped
    // only after the operator agrees, where the session lets the window
    // ask; declined, the logout is cancelled. Then as endFromOutside(false).
    void sessionEnding(QSessionManager &manager);
    // Start-up: loads the recovery file if the operator wants it.
    // beforeQuestion runs first when there is a file to ask about.
    void offerRecovery(const std::function<void()> &beforeQuestion = {});

    // The stop signal that ended the window, 0 while none did: the program
    // then ends with 128 plus its number.
    int stopSignal() const { return m_stopSignal; }
    // No questions any more: the program is being ended from outside.
    bool endingFromOutside() const { return m_endingFromOutside; }

    // The recovery file, beside the settings file; never the operator's own.
    static QString RecoveryPath();
    // Beside it, the path of the program file its programs came from (UTF-8,
    // empty when they were in none).
    static QString RecoveryOriginPath();

private:
    QWidget &m_window;
    ClosingWindow &m_closing;
    OperatorPrompts &m_prompts;
    AppState &m_state;
    CommandRunner &m_commands;
    DeviceCommandController &m_device;

    bool m_endingFromOutside = false; // no questions: the program is being ended
    int m_stopSignal = 0;             // the stop signal that ended the window
    bool m_closeAsked = false;        // the question of a close during a transfer is up
};

} // namespace vv
