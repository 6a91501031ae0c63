// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/portmap.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QThread;

namespace vv {

class CancelSignal;
class OperatorPrompts;
class SerialBackend;

// What ReceiveByte returns when no byte arrived in time or the link is closed.
inline constexpr int NoByte = 257;

// Read time-outs: a byte is waited for at most 4520 ms (read per byte
// 20 ms + read constant 4500 ms); the read right after opening, which only
// drops a stale byte, at most 20 ms.
inline constexpr int kReadTimeoutMs = 4520;
inline constexpr int kStaleReadTimeoutMs = 20;

// The one serial connection to the time switch.
class SerialLink {
public:
    // The bytes sent while a burst is open follow one another with no pause
    // (a command's frame, a block and its checksum). A port that writes
    // bursts (a network port) gets them in one piece when the burst is
    // sent; any other gets each byte from SendByte as it comes. Either way
    // the same bytes go out in the same order, counted into RunningSum as
    // they are sent, and a stop raised meanwhile throws at the next byte.
    class Burst {
    public:
        explicit Burst(SerialLink &link);
        // Bytes gathered and not sent (a stop thrown meanwhile) never leave.
        ~Burst();
        Burst(const Burst &) = delete;
        Burst &operator=(const Burst &) = delete;
        // Writes the bytes gathered; true when every one of them went out
        // (where each byte went by itself, SendByte has said so already).
        bool send();

    private:
        SerialLink &m_link;
    };

    SerialLink(SerialBackend &backend, OperatorPrompts &ui);
    // Waits for an open still under way on its own thread.
    ~SerialLink();
    SerialLink(const SerialLink &) = delete;
    SerialLink &operator=(const SerialLink &) = delete;

    // "COM1".."COM9" (mapped to a device through the ports file) or a
    // device path. Takes effect at the next OpenPort.
    void setPortName(const QString &name);
    QString portName() const { return m_portName; }
    bool isOpen() const
    {
        finishOpening();
        return m_open;
    }

    // The ports file that COMn names are looked up in at each OpenPort
    // (by default PortsFilePath(), found anew each time).
    void setPortsFile(const QString &path)
    {
        finishOpening();
        m_portsFile = path;
    }

    // Why the last OpenPort could not open the port (missing, busy, not
    // permitted), empty after a successful open. OpenPort itself stays
    // silent about this; a status display or the command line may show it.
    QString openErrorText() const
    {
        finishOpening();
        return m_openError;
    }

    // Opens the port with the line settings and then drops a byte already
    // waiting in its input (a late answer to an earlier command), waiting
    // at most kStaleReadTimeoutMs for it.
    void OpenPort();
    // The same for start-up, on a thread of its own, so that the caller
    // goes on with its own work meanwhile (the window's start-up: the lock
    // file that the open writes waits for the disk). It drops no stale byte:
    // nothing has been asked of the device yet, and every command reopens
    // the port with OpenPort before it reads an answer. The port's objects go to that thread
    // and come back once the open is done. finishOpening() waits for it and
    // only then shows what the open had to say, on the calling thread; every
    // other use of the link from that thread waits for it first as well.
    void OpenPortAtStartUpAside();
    void finishOpening() const;
    void ClosePort();
    bool SendByte(uint8_t byte);
    int ReceiveByte();
    // The same, but waiting no later than `deadline`: NoByte at once when
    // it has passed. For a read of many bytes that has a limit as a whole.
    int ReceiveByteBefore(QDeadlineTimer deadline);
    void ChangePort(const QString &name);

    // A stop request that the link obeys: once it is raised, a read under
    // way ends at once and every later byte or read throws
    // TransferCancelled, so nothing more reaches the device. Without one
    // (nullptr, the default) the link works as before.
    void setCancelSignal(CancelSignal *signal) { m_cancel = signal; }
    // Raises the stop request and ends a read under way; any thread.
    void cancel();
    // Clears both for the next command.
    void clearCancel();

    // The backend that the link works through from now on, such as a trace
    // around its own; the open state carries over, so it must reach the
    // same port. backend() is the one given to the constructor.
    void useBackend(SerialBackend &backend)
    {
        finishOpening();
        m_current = &backend;
    }
    SerialBackend &backend() const { return m_backend; }

    // Hands the port's Qt objects to another thread (see SerialBackend).
    void moveToThread(QThread *thread);

    // Sum of every byte passed to SendByte; device commands set it to 0
    // before each checksummed block.
    int32_t RunningSum = 0;

private:
    void open(bool dropStaleInput);
    void openAtStartUp();
    void say(const QString &text);
    // Waits for OpenPortAtStartUpAside's thread without showing anything.
    void joinOpening() const;
    int receiveWithin(int timeoutMs);

    SerialBackend &m_backend;
    SerialBackend *m_current = &m_backend;
    OperatorPrompts &m_ui;
    QString m_portName = QStringLiteral("COM1");
    QString m_portsFile; // empty: PortsFilePath() at each open
    QString m_openError;
    bool m_open = false;
    CancelSignal *m_cancel = nullptr;
    bool m_gathering = false; // a Burst gathers the bytes sent
    QByteArray m_gathered;
    // OpenPortAtStartUpAside's thread, and what its open had to say, held
    // for finishOpening().
    mutable std::unique_ptr<QThread> m_opening;
    mutable QStringList m_heldMessages;
    mutable bool m_holdMessages = false;
};

} // namespace vv
