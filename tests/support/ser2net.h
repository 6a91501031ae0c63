// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Debian's ser2net in front of serial devices (the emulators'
// pseudo-terminals) on free TCP ports of 127.0.0.1, for the tests of
// network ports: one raw and one RFC 2217 accepter per device.

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTcpServer>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace vv::test {

// A TCP port on 127.0.0.1 that nothing listens on at the moment.
inline quint16 FreeTcpPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

// A TCP port on 127.0.0.1 that refuses connections for as long as this
// object lives: the port is bound but never listened on, so no other test
// running beside this one can be given it for a server of its own.
class ClosedTcpPort
{
public:
    ClosedTcpPort()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd < 0)
            return;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
            && ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~ClosedTcpPort()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ClosedTcpPort(const ClosedTcpPort &) = delete;
    ClosedTcpPort &operator=(const ClosedTcpPort &) = delete;

    // 0 when no port could be bound.
    quint16 port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
};

inline bool TcpListening(quint16 port)
{
    QTcpServer probe;
    return !probe.listen(QHostAddress::LocalHost, port);
}

// The ser2net program, also where sbin is not on the PATH; empty when it
// is not installed.
inline QString Ser2netProgram()
{
    QString found = QStandardPaths::findExecutable(QStringLiteral("ser2net"));
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(QStringLiteral("ser2net"),
                                               {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return found;
}

// One ser2net with a raw and an RFC 2217 accepter for each serial device
// given; ended with the object.
class Ser2netFront {
public:
    struct Ports {
        quint16 raw = 0;
        quint16 telnet = 0;
        QString rawUrl() const { return QStringLiteral("socket://127.0.0.1:%1").arg(raw); }
        QString telnetUrl() const { return QStringLiteral("rfc2217://127.0.0.1:%1").arg(telnet); }
    };

    ~Ser2netFront()
    {
        if (m_process) {
            m_process->terminate();
            if (!m_process->waitForFinished(5000))
                m_process->kill();
            m_process->waitForFinished();
        }
    }

    // Starts ser2net for the devices (paths of serial devices), its
    // configuration and pid file in folder; waits until every accepter
    // listens. Empty on success, else why not.
    QString start(const std::vector<std::string> &devices, const QString &folder)
    {
        std::string yaml;
        for (size_t n = 0; n < devices.size(); ++n) {
            Ports ports;
            ports.raw = FreeTcpPort();
            ports.telnet = FreeTcpPort();
            if (ports.raw == 0 || ports.telnet == ports.raw)
                return QStringLiteral("no free TCP port");
            yaml += "connection: &raw" + std::to_string(n) + "\n    accepter: tcp,127.0.0.1,"
                    + std::to_string(ports.raw) + "\n    connector: serialdev," + devices[n] + ",9600n81,local\n";
            yaml += "connection: &telnet" + std::to_string(n) + "\n    accepter: telnet(rfc2217),tcp,127.0.0.1,"
                    + std::to_string(ports.telnet) + "\n    connector: serialdev," + devices[n] + ",9600n81,local\n";
            m_ports.push_back(ports);
        }
        const QString config = folder + QStringLiteral("/ser2net.yaml");
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly) || file.write(yaml.data(), qint64(yaml.size())) != qint64(yaml.size()))
            return QStringLiteral("cannot write ") + config;
        file.close();
        m_process = std::make_unique<QProcess>();
        m_process->setStandardOutputFile(QProcess::nullDevice());
        m_process->setStandardErrorFile(QProcess::nullDevice());
        m_process->start(Ser2netProgram(), {QStringLiteral("-n"), QStringLiteral("-d"), QStringLiteral("-c"), config,
                                            QStringLiteral("-P"), folder + QStringLiteral("/ser2net.pid")});
        if (!m_process->waitForStarted(5000))
            return QStringLiteral("ser2net did not start");
        // A bound for a busy machine, where ser2net opens dozens of
        // accepters beside a parallel build: not a measure of its speed.
        QElapsedTimer waited;
        waited.start();
        for (const Ports &ports : m_ports) {
            while (!TcpListening(ports.raw) || !TcpListening(ports.telnet)) {
                if (waited.elapsed() > 30000)
                    return QStringLiteral("ser2net did not listen");
                if (m_process->state() != QProcess::Running)
                    return QStringLiteral("ser2net ended");
                QThread::msleep(20);
            }
        }
        return {};
    }

    const Ports &ports(size_t n) const { return m_ports[n]; }

    // The server gone at once, as a crash or a pulled cable ends it: its
    // connections close without a word.
    void kill()
    {
        if (m_process) {
            m_process->kill();
            m_process->waitForFinished();
        }
    }

private:
    std::vector<Ports> m_ports;
    std::unique_ptr<QProcess> m_process;
};

} // namespace vv::test
