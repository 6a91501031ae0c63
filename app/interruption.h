#pragma once

namespace vv {

class QtSerialBackend;

// While alive, SIGINT, SIGTERM and SIGHUP end the command line at once, as
// they would by default, but first put the serial port's line settings back
// as they were found when it was opened, and say on standard error what
// ended the command. The exit code is 128 plus the signal's number (130,
// 143, 129). Nothing is written to any file: the command that was running
// never reaches its end. The handler does only what a signal handler may
// (tcsetattr, write, _exit); the port tells it of every open and close.
//
// Guards the device commands only: a signal elsewhere ends the program as
// the system's default does.
class InterruptGuard {
public:
    explicit InterruptGuard(QtSerialBackend &backend);
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard &) = delete;
    InterruptGuard &operator=(const InterruptGuard &) = delete;

private:
    QtSerialBackend &m_backend;
};

} // namespace vv
