// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/networkbackend.h"

#include "device/hostlookup.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpSocket>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace vv {

namespace {

constexpr int kWriteTimeoutMs = 251; // as a serial port's write per byte + write constant
// A connection that is closed is given this long to end on the server's
// side too, so that the next command's connection finds the server's port
// free again.
constexpr int kCloseTimeoutMs = 1000;

// The texts of this file, under one translation context.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(vv::NetworkBackend)
};

// A raw port's server may greet a new connection (a banner, a notice, the
// line's own noise); what it sends is dropped before the command, until it
// has been quiet this long, for at most kDrainLimitMs.
constexpr int kDrainQuietMs = 100;
constexpr int kDrainLimitMs = 1000;
// Of the dropped bytes, this many are kept for the message when the server
// then closes the connection.
constexpr qsizetype kKeptGreeting = 4096;

// One read takes at most this many bytes from the connection, so that a
// server that never stops sending cannot hold a read past its deadline or
// fill memory.
constexpr qint64 kMaxBytesPerRead = 4096;
// Answers to the server's option negotiation are queued, never waited for;
// a server that sends requests without reading the answers is dropped once
// this many wait.
constexpr qint64 kMaxQueuedAnswers = 64 * 1024;

// Telnet's negotiation commands WILL, WONT, DO, DONT (RFC 854).
bool TelnetNegotiation(uint8_t iac, uint8_t command)
{
    return iac == Rfc2217Session::Iac && command >= 251 && command <= 254;
}

QDeadlineTimer Earlier(QDeadlineTimer a, QDeadlineTimer b)
{
    return a.deadlineNSecs() < b.deadlineNSecs() ? a : b;
}

} // namespace

NetworkBackend::NetworkBackend() = default;

NetworkBackend::~NetworkBackend()
{
    close();
}

void NetworkBackend::failWith(int error, const QString &sentence)
{
    m_lastError = error;
    m_errorString = sentence;
}

bool NetworkBackend::connected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

bool NetworkBackend::open(const QString &systemName)
{
    close();
    m_lastError = 0;
    m_errorString.clear();
    m_name = systemName.trimmed();
    const std::optional<NetworkPortAddress> address = ParseNetworkPort(m_name);
    if (!address) {
        failWith(EINVAL, MalformedNetworkPortText(m_name));
        return false;
    }

    m_openDeadline = QDeadlineTimer(kNetworkOpenTimeoutMs);
    const QString timedOut = Texts::tr("The network port %1 did not answer within %2 seconds.")
                                 .arg(m_name)
                                 .arg(QString::number(kNetworkOpenTimeoutMs / 1000.0));
    // The name is looked up within the open's time limit too: a lookup that
    // hangs (a dead name server) must not hold the command longer.
    const HostLookup found = LookUpHost(address->host, m_openDeadline, &m_interrupted);
    switch (found.end) {
    case HostLookup::End::Found:
        break;
    case HostLookup::End::TimedOut:
        failWith(ETIMEDOUT, timedOut);
        return false;
    case HostLookup::End::Interrupted:
        failWith(ECANCELED, Texts::tr("The connection to %1 was stopped.").arg(m_name));
        return false;
    case HostLookup::End::NotKnown:
        failWith(EHOSTUNREACH, Texts::tr("The host of the network port %1 is not known.").arg(m_name));
        return false;
    }
    // Each address the name has is tried in turn, as long as time is left.
    for (const QHostAddress &host : found.addresses) {
        m_socket = std::make_unique<QTcpSocket>();
        m_socket->connectToHost(host, address->port);
        if (m_socket->waitForConnected(int(std::max<qint64>(1, m_openDeadline.remainingTime()))))
            break;
        switch (m_socket->error()) {
        case QAbstractSocket::ConnectionRefusedError:
            failWith(ECONNREFUSED, Texts::tr("The network port %1 refused the connection.").arg(m_name));
            break;
        case QAbstractSocket::SocketTimeoutError:
        case QAbstractSocket::UnknownSocketError:
            failWith(ETIMEDOUT, timedOut);
            break;
        default:
            failWith(EHOSTUNREACH,
                     Texts::tr("The network port %1 could not be reached: %2.").arg(m_name, m_socket->errorString()));
            break;
        }
        m_socket.reset();
        if (m_openDeadline.hasExpired())
            break;
    }
    if (!m_socket)
        return false;
    // Every byte leaves at once: the device's pauses between bytes are part
    // of what it is sent.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (address->kind == NetworkPortAddress::Kind::Rfc2217) {
        m_telnet.emplace();
        if (!send(m_telnet->greeting())) {
            failWith(EIO, Texts::tr("The network port %1 closed the connection.").arg(m_name));
            close();
            return false;
        }
    }
    return true;
}

bool NetworkBackend::saveState()
{
    return connected();
}

bool NetworkBackend::applyLineSettings()
{
    if (!m_telnet)
        return drainRawPort();
    if (!send(m_telnet->lineSettingsRequest())) {
        failWith(EIO, Texts::tr("The network port %1 closed the connection.").arg(m_name));
        return false;
    }
    // Whatever the server answered before the purge was confirmed is old
    // input of the line, or its own banner.
    while (!m_telnet->lineSettled() && !m_telnet->comPortRefused()) {
        if (!receive(m_openDeadline)) {
            if (m_lastError == EPROTO || m_lastError == ECANCELED)
                return false; // a flood or a stop, said already
            if (!connected()) {
                const QString said = serverText();
                failWith(EIO, said.isEmpty()
                                  ? Texts::tr("The network port %1 closed the connection.").arg(m_name)
                                  : Texts::tr("The network port %1 closed the connection: %2").arg(m_name, said));
            } else {
                failWith(ETIMEDOUT, Texts::tr("The network port %1 did not confirm the serial line settings (RFC 2217) "
                                              "within %2 seconds.")
                                        .arg(m_name)
                                        .arg(QString::number(kNetworkOpenTimeoutMs / 1000.0)));
            }
            return false;
        }
    }
    if (m_telnet->comPortRefused()) {
        failWith(EPROTO, Texts::tr("The network port %1 does not offer serial line control (RFC 2217).").arg(m_name));
        return false;
    }
    if (!m_telnet->lineAsAsked()) {
        failWith(
            EINVAL,
            Texts::tr("The network port %1 did not set 9600 baud, 8 data bits, no parity, one stop bit.").arg(m_name));
        return false;
    }
    m_input.clear();
    m_inputPos = 0;
    return true;
}

bool NetworkBackend::drainRawPort()
{
    m_input.clear();
    m_inputPos = 0;
    m_drained = 0;
    bool telnet = false;
    int previous = -1; // the last byte taken, for a command split between reads
    const QDeadlineTimer limit = Earlier(m_openDeadline, QDeadlineTimer(kDrainLimitMs));
    while (receive(Earlier(QDeadlineTimer(kDrainQuietMs), limit))) {
        for (qsizetype i = 0; i < m_input.size(); ++i) {
            const uint8_t byte = uint8_t(m_input[i]);
            telnet |= previous >= 0 && TelnetNegotiation(uint8_t(previous), byte);
            previous = byte;
        }
        m_drained += m_input.size();
        if (m_greeting.size() < kKeptGreeting)
            m_greeting += m_input.left(kKeptGreeting - m_greeting.size());
        m_input.clear();
    }
    if (m_interrupted) {
        failWith(ECANCELED, Texts::tr("The connection to %1 was stopped.").arg(m_name));
        return false;
    }
    if (telnet) {
        const QString rest = m_name.mid(m_name.indexOf(QLatin1String("://")) + 3);
        failWith(EPROTO, Texts::tr("The network port %1 speaks Telnet: use rfc2217://%2.").arg(m_name, rest));
        return false;
    }
    if (!connected()) {
        m_input = m_greeting;
        const QString said = serverText();
        m_input.clear();
        failWith(EIO, said.isEmpty() ? Texts::tr("The network port %1 closed the connection.").arg(m_name)
                                     : Texts::tr("The network port %1 closed the connection: %2").arg(m_name, said));
        return false;
    }
    m_greeting.clear();
    m_lastError = 0;
    m_errorString.clear();
    return true;
}

QString NetworkBackend::lineNote() const
{
    if (m_telnet)
        return {};
    return Texts::tr("no line to set on a raw network port; %n byte(s) the server sent first dropped", nullptr,
                     int(std::min<qint64>(m_drained, std::numeric_limits<int>::max())));
}

void NetworkBackend::clearRtsSetDtr()
{
    // A server whose device has no modem lines (a pseudo-terminal) ignores
    // these; the result is not looked at, as on a local port.
    if (m_telnet)
        send(m_telnet->modemLinesRequest());
}

bool NetworkBackend::close()
{
    if (!m_socket)
        return true;
    if (m_socket->state() != QAbstractSocket::UnconnectedState) {
        m_socket->disconnectFromHost();
        if (m_socket->state() != QAbstractSocket::UnconnectedState)
            m_socket->waitForDisconnected(kCloseTimeoutMs);
    }
    m_socket.reset();
    m_telnet.reset();
    m_input.clear();
    m_inputPos = 0;
    m_greeting.clear();
    return true;
}

bool NetworkBackend::send(const QByteArray &bytes)
{
    if (!connected())
        return false;
    if (m_socket->write(bytes) != bytes.size())
        return false;
    // A burst may leave in several pieces: the write fails only when none
    // could leave for as long as a serial port's write waits.
    while (m_socket->bytesToWrite() > 0) {
        if (!m_socket->waitForBytesWritten(kWriteTimeoutMs))
            return m_socket->bytesToWrite() == 0;
    }
    return true;
}

bool NetworkBackend::queue(const QByteArray &bytes)
{
    if (!connected())
        return false;
    if (m_socket->write(bytes) != bytes.size() || m_socket->bytesToWrite() > kMaxQueuedAnswers) {
        failWith(EPROTO,
                 Texts::tr("The network port %1 sent more Telnet negotiation than it reads answers to.").arg(m_name));
        m_socket->abort();
        return false;
    }
    m_socket->flush();
    return true;
}

void NetworkBackend::readEnded()
{
    if (m_interrupted) {
        failWith(ECANCELED, Texts::tr("The read was stopped."));
        return;
    }
    if (!connected()) {
        failWith(EIO, Texts::tr("The network port %1 closed the connection.").arg(m_name));
        return;
    }
    failWith(ETIMEDOUT, QString());
}

void NetworkBackend::moveToThread(QThread *thread)
{
    if (m_socket)
        m_socket->moveToThread(thread);
}

bool NetworkBackend::writeByte(uint8_t byte)
{
    return send(m_telnet ? Rfc2217Session::escaped(byte) : QByteArray(1, char(byte)));
}

bool NetworkBackend::writeBytes(const QByteArray &bytes)
{
    if (!m_telnet)
        return send(bytes);
    QByteArray escaped;
    escaped.reserve(bytes.size() + bytes.count(char(Rfc2217Session::Iac)));
    for (const char byte : bytes)
        escaped += Rfc2217Session::escaped(uint8_t(byte));
    return send(escaped);
}

bool NetworkBackend::receive(QDeadlineTimer deadline)
{
    if (!m_socket)
        return false;
    // Waited for in short steps, so that an interruption ends the read soon.
    constexpr qint64 kInterruptStepMs = 25;
    for (;;) {
        if (m_interrupted) {
            readEnded();
            return false;
        }
        if (m_socket->bytesAvailable() > 0) {
            // Bytes that keep arriving extend no read past its deadline.
            if (deadline.hasExpired()) {
                readEnded();
                return false;
            }
            const QByteArray raw = m_socket->read(kMaxBytesPerRead);
            if (m_inputPos > 0 && m_inputPos == m_input.size()) {
                m_input.clear();
                m_inputPos = 0;
            }
            if (m_telnet) {
                QByteArray reply;
                m_telnet->feed(raw.constData(), raw.size(), m_input, reply);
                if (!reply.isEmpty() && !queue(reply))
                    return false;
            } else {
                m_input += raw;
            }
            return true;
        }
        const qint64 left = deadline.remainingTime();
        if (m_socket->state() != QAbstractSocket::ConnectedState || left == 0) {
            readEnded();
            return false;
        }
        const qint64 step = left < 0 ? kInterruptStepMs : qMin(left, kInterruptStepMs);
        if (!m_socket->waitForReadyRead(int(step)) && m_socket->bytesAvailable() == 0
            && (m_socket->state() != QAbstractSocket::ConnectedState
                || m_socket->error() != QAbstractSocket::SocketTimeoutError)) {
            readEnded();
            return false;
        }
    }
}

int NetworkBackend::readByte(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (m_inputPos >= m_input.size()) {
        if (!receive(deadline))
            return -1;
    }
    return uint8_t(m_input[m_inputPos++]);
}

QString NetworkBackend::serverText() const
{
    QString text;
    for (qsizetype i = m_inputPos; i < m_input.size() && text.size() < 80; ++i) {
        const char c = m_input[i];
        if (c >= 32 && c < 127)
            text += QLatin1Char(c);
        else if (!text.isEmpty() && !text.endsWith(QLatin1Char(' ')))
            text += QLatin1Char(' ');
    }
    return text.trimmed();
}

} // namespace vv
