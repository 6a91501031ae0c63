// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace vv {

class QtSerialBackend;

// For the whole command line: a stop signal (SIGINT, SIGTERM, SIGHUP) that
// no InterruptGuard handles removes the temporary file of a save in
// progress and then ends the program as the signal's default action does.
// Signals ignored at start (nohup) stay ignored.
void RemoveTemporaryFilesOnStop();

// While alive, SIGINT, SIGTERM and SIGHUP end the command line at once, as
// they would by default, but first put the serial port's line settings back
// as they were found when it was opened, and say on standard error what
// ended the command. The exit code is 128 plus the signal's number (130,
// 143, 129). The command that was running never reaches its end: no file
// is written after the signal, and the message says that no file was
// written, or which complete file was (a backup taken before an upload).
// The handler does only what a signal handler may (tcsetattr, write,
// _exit); the port tells it of every open and close.
//
// Guards the device commands only: a signal elsewhere ends the program as
// the system's default does.
//
// A fleet command serves several devices at once: its guard follows every
// port that watch() was given and puts each open one back at a stop signal,
// but leaves the end to the fleet, which stops its devices' work, reports
// every device and ends with 128 plus the signal (stopSignal()). A second
// signal ends the process at once, saying so.
class InterruptGuard {
public:
    explicit InterruptGuard(QtSerialBackend &backend);
    // For the fleet: no port yet; each device's port is given to watch().
    InterruptGuard();
    ~InterruptGuard();

    // Follows one more port until unwatch() or the guard's end. Safe from
    // any thread.
    static void watch(QtSerialBackend &backend);
    static void unwatch(QtSerialBackend &backend);
    InterruptGuard(const InterruptGuard &) = delete;
    InterruptGuard &operator=(const InterruptGuard &) = delete;

    // A complete backup is on disk: a stop signal from now on says so, and
    // that the upload was not completed.
    static void noteBackupWritten(const QString &path);

    // The first stop signal a fleet command's guard has taken, 0 before one.
    static int stopSignal();
    // "interrupted (SIGINT)" and the like, as the stop messages name them.
    static QString stopText(int signal);

private:
    QtSerialBackend *m_backend = nullptr;
};

} // namespace vv
