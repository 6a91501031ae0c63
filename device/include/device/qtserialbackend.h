// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/serialbackend.h"

#include <QSerialPort>
#include <QString>

#include <atomic>

#ifndef Q_OS_WIN
#include <termios.h>
#endif

namespace vv {

// The serial port of the operating system, through QSerialPort. It is used
// on the thread of one device command (the window's worker, a fleet
// thread), where no event loop runs, so it only ever waits with
// QSerialPort's blocking waitFor* calls.
//
// Opening: QSerialPort opens a port exclusively (a lock file and, on Unix,
// TIOCEXCL) and at once applies its own settings, putting the terminal into
// raw mode so that all 256 byte values pass unchanged. On Unix the port is
// therefore first opened here on a descriptor of its own and its termios and
// modem lines are read before QSerialPort touches it (the descriptor stays
// open with the port); that snapshot is what restoreState() puts back, and its flow control is handed to QSerialPort so
// that the port keeps it. The descriptor also tells a missing, busy or
// forbidden port apart. On Windows QSerialPort saves the port's line state
// and time-outs itself at open and puts them back at close.
class QtSerialBackend final : public SerialBackend {
public:
    QtSerialBackend();
    ~QtSerialBackend() override;

    bool open(const QString &systemName) override;
    bool saveState() override;
    bool applyLineSettings() override;
    void clearRtsSetDtr() override;
    void restoreState() override;
    bool close() override;
    bool writeByte(uint8_t byte) override;
    int readByte(int timeoutMs) override;
    int lastError() const override { return m_lastError; }
    QString errorString() const override { return m_errorString; }
    void moveToThread(QThread *thread) override { m_port.moveToThread(thread); }
    void setInterrupted(bool on) override { m_interrupted = on; }

    // Removes every lock file of a serial port that this process holds,
    // doing only what a signal handler may: for the path that ends the
    // program on a stop signal, past every destructor.
    static void removeOwnLocks();

#ifndef Q_OS_WIN
    // Told the descriptor of the port and its settings as found whenever a
    // port is opened, and -1 (with no settings) before it is released, so
    // that a signal handler can put the settings back if the process is
    // ended while the port is open, and remove the lock file that claims
    // the port (lockPath, empty when none was found). Called from the
    // backend's thread only; `owner` is the backend, so that one watcher can
    // follow several ports.
    using PortWatcher = void (*)(const void *owner, int fd, const termios *settings, const char *lockPath);
    void setPortWatcher(PortWatcher watcher)
    {
        m_watcher = watcher;
    }
#endif

private:
    void failWith(int error, const QString &sentence);

    QSerialPort m_port;
    std::atomic<bool> m_interrupted{false};
    int m_lastError = 0;
    QString m_errorString;
#ifndef Q_OS_WIN
    void tellWatcher(int fd) const
    {
        if (m_watcher)
            m_watcher(this, fd, fd < 0 ? nullptr : &m_savedTermios, fd < 0 ? "" : m_lockPath.constData());
    }

    PortWatcher m_watcher = nullptr;
    QByteArray m_lockPath; // the lock file held on the open port
    int m_snapshotFd = -1; // the descriptor of the snapshot, while the port is open
    termios m_savedTermios{};
    int m_savedModemLines = 0;
    bool m_haveModemLines = false;
#endif
};

} // namespace vv
