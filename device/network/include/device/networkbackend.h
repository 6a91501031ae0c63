// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/networkport.h"
#include "device/networkports.h"
#include "device/rfc2217.h"
#include "device/serialbackend.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

class QTcpSocket;

namespace vv {

// The serial backend for network ports. Each open is a new connection,
// closed again at close; the server then puts its serial line back as it
// had it, so saving and restoring the state has nothing to do here. It
// waits only in the socket's blocking calls: one instance serves one thread
// and needs no event loop.
class NetworkBackend final : public SerialBackend {
public:
    NetworkBackend();
    ~NetworkBackend() override;

    bool open(const QString &systemName) override;
    bool saveState() override;
    // For RFC 2217: 9600 8N1 without flow control and a purge of both of
    // the server's buffers, waiting for the server to confirm them; what
    // arrived before the purge is dropped. A raw socket has no line to set:
    // what its server sends before the command is dropped instead, and a
    // server that opens with Telnet negotiation is refused with the hint to
    // use rfc2217://.
    bool applyLineSettings() override;
    QString lineNote() const override;
    void clearRtsSetDtr() override;
    void restoreState() override {}
    bool close() override;
    bool writeByte(uint8_t byte) override;
    // A burst goes to the socket in one write (0xFF doubled on RFC 2217).
    bool writesBursts() const override { return true; }
    bool writeBytes(const QByteArray &bytes) override;
    int readByte(int timeoutMs) override;
    int lastError() const override { return m_lastError; }
    QString errorString() const override { return m_errorString; }
    void moveToThread(QThread *thread) override;
    void setInterrupted(bool on) override { m_interrupted = on; }

private:
    bool connected() const;
    // Waits until bytes arrive or the deadline passes, and takes in at most
    // kMaxBytesPerRead of them, answering the server's negotiation. False
    // when nothing was taken (time out, stop, or the connection ended).
    bool receive(QDeadlineTimer deadline);
    // Says in errorString() why a read ended without a byte.
    void readEnded();
    bool drainRawPort();
    // Sends and waits for the bytes to leave, as a serial port's write does.
    bool send(const QByteArray &bytes);
    // Sends without waiting (answers to negotiation); false when too many
    // wait unsent.
    bool queue(const QByteArray &bytes);
    void failWith(int error, const QString &sentence);
    // The data bytes that arrived before the connection ended, for the
    // message about it (a device server says why it refused).
    QString serverText() const;

    std::unique_ptr<QTcpSocket> m_socket;
    std::atomic<bool> m_interrupted{false};
    std::optional<Rfc2217Session> m_telnet;
    QString m_name;
    QDeadlineTimer m_openDeadline;
    QByteArray m_input; // data bytes not yet read
    qsizetype m_inputPos = 0;
    QByteArray m_greeting; // the first bytes a raw port's server sent
    qint64 m_drained = 0;  // bytes dropped before the command
    int m_lastError = 0;
    QString m_errorString;
};

} // namespace vv
