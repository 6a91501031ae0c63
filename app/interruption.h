#pragma once

#include <QString>

namespace vv {

class QtSerialBackend;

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
class InterruptGuard {
public:
    explicit InterruptGuard(QtSerialBackend &backend);
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard &) = delete;
    InterruptGuard &operator=(const InterruptGuard &) = delete;

    // A complete backup is on disk: a stop signal from now on says so, and
    // that the upload was not completed.
    static void noteBackupWritten(const QString &path);

private:
    QtSerialBackend &m_backend;
};

} // namespace vv
