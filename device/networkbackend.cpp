// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/networkbackend.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QHostInfo>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cerrno>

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

// The addresses of `host`, or nothing when the lookup did not end before
// the deadline. A literal address needs no lookup. The lookup runs on Qt's
// own threads; this thread waits for it in a local event loop.
std::optional<QHostInfo> LookUp(const QString &host, const QDeadlineTimer &deadline)
{
    QHostAddress literal;
    if (literal.setAddress(host)) {
        QHostInfo info;
        info.setAddresses({literal});
        return info;
    }
    std::optional<QHostInfo> result;
    QEventLoop loop;
    QObject context;
    const int id = QHostInfo::lookupHost(host, &context, [&](const QHostInfo &info) {
        result = info;
        loop.quit();
    });
    QTimer::singleShot(std::max<qint64>(0, deadline.remainingTime()), &loop, &QEventLoop::quit);
    if (!result)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!result)
        QHostInfo::abortHostLookup(id);
    return result;
}

} // namespace

bool IsNetworkPortName(const QString &name)
{
    const QString trimmed = name.trimmed();
    return trimmed.startsWith(QLatin1String("socket://"), Qt::CaseInsensitive)
           || trimmed.startsWith(QLatin1String("rfc2217://"), Qt::CaseInsensitive);
}

std::optional<NetworkPortAddress> ParseNetworkPort(const QString &name)
{
    if (!IsNetworkPortName(name))
        return std::nullopt;
    const QUrl url(name.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.port() <= 0 || !url.userInfo().isEmpty() || url.hasQuery()
        || url.hasFragment() || (!url.path().isEmpty() && url.path() != QLatin1String("/")))
        return std::nullopt;
    NetworkPortAddress address;
    address.kind = url.scheme().compare(QLatin1String("rfc2217"), Qt::CaseInsensitive) == 0
                       ? NetworkPortAddress::Kind::Rfc2217
                       : NetworkPortAddress::Kind::RawSocket;
    address.host = url.host();
    address.port = quint16(url.port());
    return address;
}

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
        failWith(EINVAL,
                 Texts::tr("%1 is not a network port: write socket://HOST:PORT or rfc2217://HOST:PORT.").arg(m_name));
        return false;
    }

    m_openDeadline = QDeadlineTimer(kNetworkOpenTimeoutMs);
    const QString timedOut = Texts::tr("The network port %1 did not answer within %2 seconds.")
                                 .arg(m_name)
                                 .arg(QString::number(kNetworkOpenTimeoutMs / 1000.0));
    // The name is looked up within the open's time limit too: a lookup that
    // hangs (a dead name server) must not hold the command longer.
    const std::optional<QHostInfo> found = LookUp(address->host, m_openDeadline);
    if (!found) {
        failWith(ETIMEDOUT, timedOut);
        return false;
    }
    if (found->error() != QHostInfo::NoError || found->addresses().isEmpty()) {
        failWith(EHOSTUNREACH, Texts::tr("The host of the network port %1 is not known.").arg(m_name));
        return false;
    }
    // Each address the name has is tried in turn, as long as time is left.
    for (const QHostAddress &host : found->addresses()) {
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
        return connected();
    if (!send(m_telnet->lineSettingsRequest())) {
        failWith(EIO, Texts::tr("The network port %1 closed the connection.").arg(m_name));
        return false;
    }
    // Whatever the server answered before the purge was confirmed is old
    // input of the line, or its own banner.
    while (!m_telnet->lineSettled() && !m_telnet->comPortRefused()) {
        if (!receive(m_openDeadline)) {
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
    return true;
}

bool NetworkBackend::send(const QByteArray &bytes)
{
    if (!connected())
        return false;
    if (m_socket->write(bytes) != bytes.size())
        return false;
    return m_socket->waitForBytesWritten(kWriteTimeoutMs) || m_socket->bytesToWrite() == 0;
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

bool NetworkBackend::receive(QDeadlineTimer deadline)
{
    if (!m_socket)
        return false;
    for (;;) {
        if (m_socket->bytesAvailable() > 0) {
            const QByteArray raw = m_socket->readAll();
            if (m_inputPos > 0 && m_inputPos == m_input.size()) {
                m_input.clear();
                m_inputPos = 0;
            }
            if (m_telnet) {
                QByteArray reply;
                m_telnet->feed(raw.constData(), raw.size(), m_input, reply);
                if (!reply.isEmpty())
                    send(reply);
            } else {
                m_input += raw;
            }
            return true;
        }
        if (m_socket->state() != QAbstractSocket::ConnectedState || m_interrupted)
            return false;
        // Waited for in short steps, so that an interruption ends the read soon.
        constexpr qint64 kInterruptStepMs = 25;
        const qint64 left = deadline.remainingTime();
        if (left == 0)
            return false;
        const qint64 step = left < 0 ? kInterruptStepMs : qMin(left, kInterruptStepMs);
        if (!m_socket->waitForReadyRead(int(step)) && m_socket->bytesAvailable() == 0
            && (m_socket->state() != QAbstractSocket::ConnectedState
                || m_socket->error() != QAbstractSocket::SocketTimeoutError))
            return false;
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
