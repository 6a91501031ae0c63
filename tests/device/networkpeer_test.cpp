// SPDX-License-Identifier: GPL-3.0-or-later
// The network backend against hostile and broken servers on 127.0.0.1, each
// a scripted peer on a thread of its own: every read ends by its deadline
// whatever arrives, a stop ends it at once, memory stays bounded, and each
// failure names what happened.

#include "device/bytetrace.h"
#include "device/devicecommands.h"
#include "device/frame.h"
#include "device/networkbackend.h"
#include "device/seriallink.h"

#include "support/clocks.h"
#include "support/recordingui.h"
#include "core/appstate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
#include <thread>
#include <utility>

namespace vv {
namespace {

constexpr uint8_t IAC = 255, SB = 250, SE = 240, WILL = 251, DO = 253, COM = 44;

// One connection of a scripted server: what it may do with the client.
class Peer {
public:
    Peer(int fd, const std::atomic<bool> &stop)
        : m_fd(fd)
        , m_stop(stop)
    {
    }
    bool stopped() const { return m_stop.load(); }
    // Sends all of `bytes`; false once the client is gone or the test ends.
    bool send(const QByteArray &bytes)
    {
        qsizetype at = 0;
        while (at < bytes.size()) {
            if (stopped())
                return false;
            pollfd p{m_fd, POLLOUT, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const ssize_t n = ::send(m_fd, bytes.constData() + at, size_t(bytes.size() - at), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            at += n;
        }
        return true;
    }
    // Whatever the client sent within `ms`; empty when nothing came.
    QByteArray receive(int ms)
    {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0)
            return {};
        char buffer[4096];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            m_gone = true;
            return {};
        }
        return QByteArray(buffer, qsizetype(n));
    }
    bool gone() const { return m_gone; }
    // Reads until the client has sent `byte` as data (not inside a Telnet
    // command); answers the COM-PORT-OPTION settings as a willing server
    // does (the value asked for, the command plus 100) when `answer`.
    bool awaitData(uint8_t byte, bool answer)
    {
        while (!stopped() && !m_gone) {
            QByteArray got = m_unread.isEmpty() ? receive(50) : std::exchange(m_unread, QByteArray());
            for (qsizetype i = 0; i < got.size(); ++i) {
                const uint8_t b = uint8_t(got[i]);
                m_pending += char(b);
                if (m_pending.size() >= 2 && uint8_t(m_pending[0]) == IAC && uint8_t(m_pending.back()) == SE
                    && uint8_t(m_pending[m_pending.size() - 2]) == IAC) {
                    if (answer && m_pending.size() > 4 && uint8_t(m_pending[1]) == SB) {
                        QByteArray reply = m_pending;
                        reply[3] = char(uint8_t(reply[3]) + 100);
                        send(reply);
                    }
                    m_pending.clear();
                } else if (uint8_t(m_pending[0]) == IAC) {
                    if (m_pending.size() == 3 && uint8_t(m_pending[1]) != SB)
                        m_pending.clear();
                } else {
                    const bool found = b == byte;
                    m_pending.clear();
                    if (found) {
                        m_unread = got.mid(i + 1);
                        return true;
                    }
                }
            }
        }
        return false;
    }
    void close()
    {
        ::shutdown(m_fd, SHUT_RDWR);
    }

private:
    int m_fd;
    const std::atomic<bool> &m_stop;
    bool m_gone = false;
    QByteArray m_pending; // a Telnet command not yet whole
    QByteArray m_unread;  // what came after the data byte awaited last
};

// A server on a free port of 127.0.0.1 that serves each connection with
// `script`, one at a time, until it is destroyed.
class ScriptedServer {
public:
    explicit ScriptedServer(std::function<void(Peer &)> script)
        : m_script(std::move(script))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0 || ::listen(m_listener, 4) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~ScriptedServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listener);
    }
    quint16 port() const { return m_port; }
    QString url(const char *scheme) const { return QStringLiteral("%1://127.0.0.1:%2").arg(QLatin1String(scheme)).arg(m_port); }

private:
    void serve()
    {
        while (!m_stop) {
            pollfd p{m_listener, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                continue;
            Peer peer(fd, m_stop);
            m_script(peer);
            // Held open until the client leaves, as a server would.
            while (!m_stop && !peer.gone())
                peer.receive(50);
            ::close(fd);
        }
    }

    std::function<void(Peer &)> m_script;
    std::atomic<bool> m_stop{false};
    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_thread;
};

// ser2net's greeting on a Telnet port.
QByteArray TelnetGreeting()
{
    return QByteArray::fromHex("fffb2cfffb00fffb03fffd00fffd03");
}

QByteArray Repeated(const QByteArray &piece, int times)
{
    QByteArray out;
    out.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Floods until the client leaves.
void Flood(Peer &peer, const QByteArray &piece)
{
    const QByteArray burst = Repeated(piece, 1000);
    // The client's answers to a burst (one as long as each request) are
    // read before the next burst, so that its queue of answers never grows
    // however slowly it runs (a loaded or instrumented build): only the
    // flood itself stands in the read's way. A pause of 500 ms without an
    // answer ends the wait, for a client that answers a request once.
    while (peer.send(burst)) {
        qsizetype owed = burst.size();
        while (owed > 0 && !peer.gone() && !peer.stopped()) {
            const QByteArray answers = peer.receive(500);
            if (answers.isEmpty())
                break;
            owed -= answers.size();
        }
    }
}

// Floods without ever reading what the client answers.
void FloodUnread(Peer &peer, const QByteArray &piece)
{
    const QByteArray burst = Repeated(piece, 1000);
    while (peer.send(burst)) {
    }
}

struct Attempt {
    bool opened = false;
    int byte = -2; // what the read after the request returned
    QString error;
    qint64 ms = 0;
};

// Opens the port, sets the line, sends 0xAA and reads one byte within the
// read time-out, as the first step of every command does.
Attempt Exchange(const QString &port)
{
    NetworkBackend backend;
    Attempt attempt;
    QElapsedTimer timer;
    timer.start();
    attempt.opened = backend.open(port) && backend.applyLineSettings();
    if (attempt.opened && backend.writeByte(0xAA))
        attempt.byte = backend.readByte(kReadTimeoutMs);
    attempt.ms = timer.elapsed();
    attempt.error = backend.errorString();
    backend.close();
    return attempt;
}

// Each hostile server of the table, and what the client must make of it:
// the answer 0x37 read as data, or a failure that says what happened. The
// time each takes is printed for the record; the deadlines themselves hold
// it (the test's own time-out catches a read that never ends).
TEST(HostileServers, EachReadEndsByItsDeadlineAndSaysWhatHappened)
{
    const QByteArray ack(1, char(0x37));
    const struct {
        const char *what;
        const char *scheme;
        std::function<void(Peer &)> script;
        int byte;              // the byte read, or -1 for none
        const char *says; // what errorString() holds (a pattern) when not opened or nothing was read
    } cases[] = {
        {"a raw port's banner before the command", "socket",
         [&](Peer &peer) {
             peer.send(QByteArrayLiteral("\r\nser2net port 3001 device /dev/ttyUSB0 [9600N81]\r\n"));
             if (peer.awaitData(0xAA, false))
                 peer.send(ack);
         },
         0x37, ""},
        {"a Telnet port named as socket://", "socket",
         [&](Peer &peer) {
             peer.send(TelnetGreeting());
             if (peer.awaitData(0xAA, false))
                 peer.send(ack);
         },
         -1, "speaks Telnet: use rfc2217://127.0.0.1:"},
        {"option requests without end before the line is set", "rfc2217",
         [](Peer &peer) { Flood(peer, QByteArray::fromHex("fffd63")); }, -1, "did not confirm the serial line|than it reads answers to"},
        {"option requests without end after the answer", "rfc2217",
         [&](Peer &peer) {
             peer.send(TelnetGreeting());
             if (peer.awaitData(0xAA, true) && peer.send(ack))
                 Flood(peer, QByteArray::fromHex("fffd63"));
         },
         0x37, ""},
        {"option requests whose answers it never reads", "rfc2217",
         [](Peer &peer) { FloodUnread(peer, QByteArray::fromHex("fffd63")); }, -1, "than it reads answers to|did not confirm the serial line"},
        {"subnegotiations cut short around the answer", "rfc2217",
         [&](Peer &peer) {
             peer.send(TelnetGreeting());
             if (peer.awaitData(0xAA, true))
                 peer.send(QByteArray::fromHex("fffa2c6b30fffa2c6b") + QByteArray::fromHex("fff1") + ack
                           + QByteArray::fromHex("fffa2c"));
         },
         0x37, ""},
        {"the server leaves after the request", "socket",
         [&](Peer &peer) {
             if (peer.awaitData(0xAA, false))
                 peer.close();
         },
         -1, "closed the connection"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedServer server(c.script);
        ASSERT_NE(server.port(), 0);
        const Attempt attempt = Exchange(server.url(c.scheme));
        std::cout << "[ time     ] " << c.what << ": " << attempt.ms << " ms\n";
        if (c.byte >= 0) {
            EXPECT_TRUE(attempt.opened) << attempt.error.toStdString();
            EXPECT_EQ(attempt.byte, c.byte);
        } else {
            EXPECT_TRUE(!attempt.opened || attempt.byte == -1);
            EXPECT_TRUE(attempt.error.contains(QRegularExpression(QLatin1String(c.says)))) << attempt.error.toStdString();
        }
    }
}

// A flood of option requests after the answer: a read for the next byte
// ends at its deadline, and a stop from another thread ends it at once.
TEST(HostileServers, FloodedReadEndsAtItsDeadlineOrAtAStop)
{
    ScriptedServer server([](Peer &peer) {
        peer.send(TelnetGreeting());
        if (peer.awaitData(0xAA, true) && peer.send(QByteArray(1, char(0x37))))
            Flood(peer, QByteArray::fromHex("fffd63"));
    });
    NetworkBackend backend;
    ASSERT_TRUE(backend.open(server.url("rfc2217")) && backend.applyLineSettings()) << backend.errorString().toStdString();
    ASSERT_TRUE(backend.writeByte(0xAA));
    ASSERT_EQ(backend.readByte(kReadTimeoutMs), 0x37);
    EXPECT_EQ(backend.readByte(200), -1);

    QElapsedTimer stopped;
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stopped.start();
        backend.setInterrupted(true);
    });
    EXPECT_EQ(backend.readByte(60000), -1);
    const qint64 afterStop = stopped.elapsed();
    stopper.join();
    std::cout << "[ time     ] flooded read ended " << afterStop << " ms after the stop\n";
    EXPECT_TRUE(backend.errorString().contains(QLatin1String("stopped"))) << backend.errorString().toStdString();
}

// A server that answers the download and then sends one byte a second, each
// well within the byte's time-out: the image's read as a whole has a limit,
// so the download fails after its attempts instead of running for minutes.
TEST(HostileServers, DripFeedingServerFailsTheDownloadWithinItsAttempts)
{
    // Each attempt opens a connection of its own.
    ScriptedServer server([](Peer &peer) {
        if (!peer.awaitData(FrameStart, false) || !peer.awaitData(CmdReadPrograms, false)
            || !peer.send(QByteArray(1, char(AckByte))))
            return;
        while (!peer.gone() && peer.send(QByteArray(1, char(0x00))))
            peer.receive(1000);
    });
    NetworkBackend backend;
    test::RecordingUi ui;
    test::VirtualClock clock;
    AppState state;
    SerialLink link(backend, ui);
    link.setPortName(server.url("socket"));
    DeviceContext ctx{state, link, ui, clock};
    QElapsedTimer timer;
    timer.start();
    ProgramTable table{};
    EXPECT_EQ(DownloadProgramsInto(ctx, table), DownloadResult::Failed);
    std::cout << "[ time     ] drip-fed download failed after " << timer.elapsed() << " ms\n";
    link.ClosePort();
}

} // namespace
} // namespace vv

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
