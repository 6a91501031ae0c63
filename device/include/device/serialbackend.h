// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

class QThread;

namespace vv {

// The operating system's serial port as the link needs it. The real one
// runs on QSerialPort; tests use scripted fakes.
class SerialBackend {
public:
    virtual ~SerialBackend() = default;

    // Opens an existing port by its system name (a device path, or COMn on
    // Windows) for exclusive reading and writing. False when it is missing,
    // busy or not permitted; errorString() says which.
    virtual bool open(const QString &systemName) = 0;

    // Reads the port's own line state and time-outs so that restoreState()
    // can put them back. False on failure (lastError() holds the number).
    virtual bool saveState() = 0;

    // Sets 9600 baud, 8 data bits, no parity, one stop bit; every other
    // setting stays as the port had it. False on failure.
    virtual bool applyLineSettings() = 0;

    // What applyLineSettings() did, for the trace, when it is not setting
    // the line as said above (a port without a line of its own); empty
    // otherwise.
    virtual QString lineNote() const { return {}; }

    // RTS cleared, DTR set. Some devices (a pseudo-terminal) refuse both;
    // the result is not looked at.
    virtual void clearRtsSetDtr() = 0;

    // Puts back what saveState() read; results are not looked at.
    virtual void restoreState() = 0;

    // Releases the port. False on failure.
    virtual bool close() = 0;

    // Writes one byte, waiting at most 251 ms for it to leave.
    virtual bool writeByte(uint8_t byte) = 0;

    // Whether the port takes bytes that follow one another with no pause
    // (a block and its checksum) in one piece through writeBytes(): a
    // network port, where each write is a system call and a wake-up of its
    // own. A serial port takes them byte by byte, each leaving in its time.
    virtual bool writesBursts() const { return false; }
    // Writes bytes that follow one another with no pause, waiting at most
    // 251 ms each time none of them could leave. True when every byte left.
    virtual bool writeBytes(const QByteArray &bytes)
    {
        bool whole = true;
        for (const char byte : bytes)
            whole = writeByte(uint8_t(byte)) && whole;
        return whole;
    }

    // Waits at most timeoutMs for one byte; returns it (0..255) as soon as
    // it arrives, or -1 when none came or the read failed (errorString()
    // then says why, where the port knows more than that time ran out).
    virtual int readByte(int timeoutMs) = 0;

    // Hands the backend's Qt objects to another thread, from the thread
    // that has them now: a device command may run off the window's thread.
    virtual void moveToThread(QThread *thread) { (void)thread; }

    // Any thread may set this: a read under way, and every later one, ends
    // at once with -1 until it is cleared.
    virtual void setInterrupted(bool on) { (void)on; }

    // The platform's last error number and a sentence for it.
    virtual int lastError() const = 0;
    virtual QString errorString() const = 0;
};

} // namespace vv
