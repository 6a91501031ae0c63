// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/cancel.h"
#include "device/checkedupload.h"
#include "device/devicecommands.h"
#include "device/seriallink.h"
#include "device/verify.h"
#include "programs/programtable.h"
#include "ui/operatoradapter.h"
#include "ui/portholder.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace vv {

struct AppState;
class CommandRunner;
class SerialBackend;
class SystemClock;

// What one device command produced on the worker. The worker works on a
// copy of the state and fills this in; the window's thread applies it, and
// nothing else of the worker's copy comes back.
struct DeviceCommandResult {
    bool stopped = false; // the operator stopped it: the port has been put back
    bool done = false;    // the command did what it was for (sent, loaded)
    // Programs the table takes in place of its own (a download's).
    std::optional<ProgramTable> tablePrograms;
    std::optional<CheckedUploadResult> upload;
    std::optional<VerifyResult> verify;
    QString backupWritten; // a complete backup taken before an upload, also when stopped
};

// The window's port and the device commands on it. Each command runs on the
// command runner's worker against a copy of the state, with an optional
// byte trace, and its result is applied on the window's thread; a stop is
// turned into what it means for the device (an upload stopped half-way is
// offered again, or the backup taken before it). The port is lent to the
// Devices window on request (PortHolder). The window's own operator
// interface shows the questions and the info panel; the worker reaches it
// through the OperatorAdapter held here.
class DeviceCommandController : public QObject, public PortHolder {
    Q_OBJECT
public:
    // window: the object whose thread the worker's operator calls run on;
    // operatorUi: the window's operator interface there. Everything given
    // outlives the controller.
    DeviceCommandController(QObject &window, OperatorUi &operatorUi, AppState &state, SerialBackend &backend,
                            SystemClock &clock, CommandRunner &commands);
    ~DeviceCommandController() override;

    SerialLink &link() { return m_link; }
    const SerialLink &link() const { return m_link; }

    // Whether the byte trace item is on; asked as each command starts.
    std::function<bool()> traceWanted;

    using Command = std::function<void(DeviceContext &, DeviceCommandResult &)>;
    // Runs a device command on the worker thread against a copy of the
    // state and hands back what it produced, once it has been applied to the
    // table. With the trace on, what passes on the port goes to a trace file
    // of the data folder named after the time and `name`. Throws while the
    // port is lent, and rethrows what the command threw.
    DeviceCommandResult run(const QString &name, const Command &command);

    // The Device menu's commands, each inside a command of the runner.
    void setClock();                       // asks for the values, sends them, notes it in the journal
    void upload(bool backup, bool verify); // sends the table, with a backup first and a read-back after
    bool download();                       // true when the table took the device's programs
    std::optional<VerifyResult> verify();  // nullopt when stopped or not read (its message shown)
    void sendTexts();                      // the loaded language's texts to the device

    // The transfer's stop: the running device command ends at once. False
    // when none runs or it was asked already.
    bool stop();
    bool stopAsked() const { return m_stopAsked; }

    // What the running upload reports of its first half.
    void firstHalfAcknowledged() { m_firstHalfTaken = true; }
    void firstHalfInDoubt(bool inDoubt) { m_firstHalfInDoubt = inDoubt; }
    // A device command takes the port; true for the outermost one.
    bool deviceWorkStarts();

    // Switches to port COM(index + 1) and keeps it, on the worker; false,
    // with the operator told why, while the port is lent.
    bool choosePort(int index);
    // The window closes: the port is closed on the worker, with the
    // window's events going on (a network port's close may wait for its
    // peer).
    void closePortAtEnd();
    // The worker's questions get their cancel answer from now on.
    void shutDown() { m_fromWorker.shutDown(); }

    // PortHolder: the Devices window borrows the port for a device on it.
    QString heldPort() const override;
    bool lendPort() override;
    void portReturned() override;

    // Where the byte traces of the window's device commands go.
    static QString TraceFolder();

signals:
    // The operator chose to send the programs again after a stopped or
    // mixed upload: a new upload, once this one has returned.
    void uploadAgainRequested();
    // The port was opened again after a loan.
    void portReopened();

private:
    void applyResult(const DeviceCommandResult &result);
    // Why a device command or a change of port waits while the port is lent.
    QString portLentText() const;
    // What a stopped upload leaves: a device holding a mix of new and old
    // programs is offered the upload again, or the backup taken before it.
    void afterStoppedUpload(const QString &backupPath);
    // An upload that ended (failed or stopped) after the device took its
    // first half, or (not confirmed) after that half went out whole without
    // an answer: says what the device holds, or may hold, and which backup
    // was taken, and offers the upload again or the backup sent back.
    void offerAfterMixedUpload(const QString &backupPath, bool confirmed = true);
    // A stopped download, verify or backup changed nothing.
    void showStoppedTransfer();

    AppState &m_state;
    OperatorUi &m_operator;
    SystemClock &m_clock;
    CommandRunner &m_commands;
    // The window as the operator of the worker: the port and the commands
    // there reach it through this adapter.
    OperatorAdapter m_fromWorker;
    SerialLink m_link;
    CancelSignal m_cancelSignal;
    // The window's own context, for the questions asked on its thread.
    DeviceContext m_windowContext;

    bool m_stopAsked = false;        // the running device command was asked to stop
    bool m_firstHalfTaken = false;   // the running upload's first half was acknowledged
    bool m_firstHalfInDoubt = false; // ... or was sent whole and not (yet) answered
    bool m_uploadTaken = false;      // ... and a device command followed it: the upload had ended
    bool m_portLent = false;         // the Devices window serves a device on the port
};

} // namespace vv
