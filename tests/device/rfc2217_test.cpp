// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/networkport.h"
#include "device/rfc2217.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

namespace vv {
namespace {

// Checks the Telnet session that drives a serial port over the network, and the parser of network
// port names, with bytes and strings alone. The session tests feed server bytes to a session and
// compare two outputs: the data meant for the device's user and the reply owed to the server. A
// feed appends to both arrays, so the pieces of one input add up and a test clears an array before
// it checks a later step. The line settings tests make the request first, as the answers are
// judged against it. The name tests walk a table of accepted and refused names.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out += char(uint8_t(v));
    return out;
}

// Telnet command codes, and option 44, the COM port control of RFC 2217. Within that option the
// server answers with the client's code plus 100: 1 asks for the speed and 101 reports it.
constexpr int IAC = 255, SB = 250, SE = 240, WILL = 251, WONT = 252, DO = 253, DONT = 254, COM = 44;

// What the server sends at once (ser2net's greeting), fed in pieces as the
// network may cut it.
TEST(Rfc2217Session, AnswersOnlyWhatChangesAndRefusesOtherOptions)
{
    Rfc2217Session session;
    // The options offered and asked for besides COM are 0 (binary transmission) and 3 (suppress
    // go-ahead).
    EXPECT_EQ(session.greeting(), Bytes({IAC, WILL, COM, IAC, WILL, 0, IAC, WILL, 3, IAC, DO, 0, IAC, DO, 3}));
    // DONT 1 draws no reply, because ECHO was never on at this end; answering requests that change
    // nothing could make two Telnet sides confirm each other forever.
    const QByteArray server = Bytes(
        {IAC, WILL, 3, IAC, DO, 3, IAC, WILL, 1, IAC, DONT, 1, IAC, DO, 0, IAC, WILL, 0, IAC, DO, COM, IAC, DO, 24});
    QByteArray data, reply;
    // One byte per call forces the session to remember a half-read command between calls.
    for (char c : server)
        session.feed(&c, 1, data, reply);
    EXPECT_TRUE(data.isEmpty());
    // ECHO (1) is declined, TERMINAL-TYPE (24) refused; the options the
    // client asked for are only confirmed, not answered again.
    EXPECT_EQ(reply, Bytes({IAC, DONT, 1, IAC, WONT, 24}));
    EXPECT_FALSE(session.comPortRefused());

    reply.clear();
    // The server agreed to COM above and now withdraws it. That is a change, so it is answered
    // with WONT and also marks port control as refused.
    const QByteArray no = Bytes({IAC, DONT, COM});
    session.feed(no.constData(), no.size(), data, reply);
    EXPECT_TRUE(session.comPortRefused());
    EXPECT_EQ(reply, Bytes({IAC, WONT, COM}));
}

TEST(Rfc2217Session, LineSettingsGoAsSubnegotiationsAndWaitForEveryAnswer)
{
    Rfc2217Session session;
    session.greeting();
    // The speed goes as four bytes, highest first: 0x2580 is 9600. Then come 8 data bits, parity 1
    // (none), stop size 1, control 1 (no flow control) and purge 3 (both buffers).
    EXPECT_EQ(
        session.lineSettingsRequest(),
        Bytes({IAC, SB,  COM, 1,   0, 0, 0x25, 0x80, IAC, SE, IAC, SB, COM, 2,   8,  IAC, SE, IAC, SB, COM, 3,   1, IAC,
               SE,  IAC, SB,  COM, 4, 1, IAC,  SE,   IAC, SB, COM, 5,  1,   IAC, SE, IAC, SB, COM, 12, 3,   IAC, SE}));
    // Control value 8 switches DTR on and 12 switches RTS off.
    EXPECT_EQ(session.modemLinesRequest(), Bytes({IAC, SB, COM, 5, 8, IAC, SE, IAC, SB, COM, 5, 12, IAC, SE}));

    // The purge's answer comes first, so the order of answers does not matter. No answer to the
    // control request (105) is fed at all, and the line still settles below.
    const QByteArray answers = Bytes({IAC, SB,  COM, 112, 3,   IAC, SE,  IAC, SB,  COM, 101, 0,   0, 0x25, 0x80, IAC,
                                      SE,  IAC, SB,  COM, 102, 8,   IAC, SE,  IAC, SB,  COM, 103, 1, IAC,  SE});
    QByteArray data, reply;
    session.feed(answers.constData(), answers.size(), data, reply);
    EXPECT_FALSE(session.lineSettled()) << "the stop size is not answered yet";
    const QByteArray stop = Bytes({IAC, SB, COM, 104, 2, IAC, SE});
    session.feed(stop.constData(), stop.size(), data, reply);
    EXPECT_TRUE(session.lineSettled());
    EXPECT_FALSE(session.lineAsAsked()) << "two stop bits are not the line asked for";
    EXPECT_TRUE(data.isEmpty());
    EXPECT_TRUE(reply.isEmpty());

    // A new request forgets the earlier answers.
    session.lineSettingsRequest();
    // With no answers yet nothing contradicts the request, so lineAsAsked() is true here. It means
    // something only once lineSettled() is true as well.
    EXPECT_FALSE(session.lineSettled());
    EXPECT_TRUE(session.lineAsAsked());
}

TEST(Rfc2217Session, DataKeepsEveryByteValueAndByte255IsDoubled)
{
    EXPECT_EQ(Rfc2217Session::escaped(0xFF), Bytes({IAC, IAC}));
    EXPECT_EQ(Rfc2217Session::escaped(0x37), Bytes({0x37}));
    Rfc2217Session session;
    // 0x37, an escaped 0xFF split across two reads, a notice of the modem
    // lines in the middle of the data, NOP, then 0xF0 and 0x00.
    const QByteArray first = Bytes({0x37, IAC});
    // The leading IAC completes the pair begun in the first read. 0xF0 has the value of SE but is
    // plain data without an IAC before it, and the 0x00 after 0x0D stays, as binary transmission
    // has no CR NUL rule.
    const QByteArray second = Bytes({IAC, IAC, SB, COM, 107, 0x30, IAC, SE, IAC, 241, 0xF0, 0x00, 0x0D, 0x00});
    QByteArray data, reply;
    session.feed(first.constData(), first.size(), data, reply);
    session.feed(second.constData(), second.size(), data, reply);
    EXPECT_EQ(data, Bytes({0x37, 0xFF, 0xF0, 0x00, 0x0D, 0x00}));
    EXPECT_TRUE(reply.isEmpty());
}

// A subnegotiation that never sees its IAC SE is ended by the next command
// (RFC 854): its bytes, and those of the command that ends it, never reach
// the device's data, however the input is cut into reads.
TEST(Rfc2217Session, HostileSubnegotiationsKeepOptionBytesOutOfTheData)
{
    // Example, second row: IAC WILL 1 cuts off the open body, is still answered with DONT 1, and
    // 0x41 after it is data. In the last row DO 99 does the same, which leaves the following IAC
    // SE without a body to end, and it is dropped.
    const struct {
        const char *what;
        QByteArray input;
        QByteArray data;
        QByteArray reply;
    } cases[] = {
        {"a subnegotiation runs into the next one",
         Bytes({IAC, SB, COM, 107, IAC, SB, COM, 107, 0x30, IAC, SE, 0x37}), Bytes({0x37}), {}},
        {"a subnegotiation runs into a request", Bytes({IAC, SB, COM, 6, 1, IAC, WILL, 1, 0x41}), Bytes({0x41}),
         Bytes({IAC, DONT, 1})},
        {"a subnegotiation ended by NOP", Bytes({IAC, SB, 24, 1, IAC, 241, 0x42, 0x43}), Bytes({0x42, 0x43}), {}},
        {"nested three deep, then data with an escaped 255",
         Bytes({IAC, SB, COM, IAC, SB, COM, IAC, SB, COM, 1, IAC, SE, IAC, IAC, 0x00}), Bytes({0xFF, 0x00}), {}},
        {"an escaped 255 inside the body and a stray SE after it",
         Bytes({IAC, SB, COM, 107, IAC, IAC, IAC, SE, IAC, SE, 0x01}), Bytes({0x01}), {}},
        {"an overlong body", Bytes({IAC, SB}) + QByteArray(300, char(0x55)) + Bytes({IAC, SB, COM, 112, 3, IAC, SE, 0x02}),
         Bytes({0x02}), {}},
        {"a request inside a subnegotiation for an option it refuses",
         Bytes({IAC, SB, COM, IAC, DO, 99, IAC, SE, 0x03}), Bytes({0x03}), Bytes({IAC, WONT, 99})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The cuts fall at different places for each size, for example between IAC and SE. The
        // results must be the same for all four.
        for (qsizetype piece : {c.input.size(), qsizetype(1), qsizetype(2), qsizetype(5)}) {
            SCOPED_TRACE(piece);
            // A fresh session for each size, since parser state left from one run would change the
            // next.
            Rfc2217Session session;
            session.greeting();
            QByteArray data, reply;
            // The last piece may be shorter: the 12 bytes of the first row go as 5, 5 and 2.
            for (qsizetype at = 0; at < c.input.size(); at += piece)
                session.feed(c.input.constData() + at, std::min(piece, c.input.size() - at), data, reply);
            EXPECT_EQ(data.toHex(' '), c.data.toHex(' '));
            EXPECT_EQ(reply.toHex(' '), c.reply.toHex(' '));
        }
    }
}

// A subnegotiation cut short by the next one must not lose that one: the
// purge's answer after a cut notice still counts.
TEST(Rfc2217Session, AnswerAfterACutSubnegotiationStillCounts)
{
    Rfc2217Session session;
    session.greeting();
    session.lineSettingsRequest();
    // The speed's answer cuts off a modem line notice, and the purge's answer cuts off the one for
    // the stop size.
    const QByteArray answers = Bytes({IAC, SB,  COM, 107, 0x30, IAC, SB,  COM, 101, 0,  0,  0x25, 0x80, IAC, SE,
                                      IAC, SB,  COM, 102, 8,    IAC, SE,  IAC, SB,  COM, 103, 1, IAC,  SE,
                                      IAC, SB,  COM, 104, 1,    IAC, SB,  COM, 112, 3,   IAC, SE});
    QByteArray data, reply;
    session.feed(answers.constData(), answers.size(), data, reply);
    EXPECT_TRUE(data.isEmpty());
    EXPECT_FALSE(session.lineSettled()) << "the stop size's answer was cut and never ended";
    // Sending the stop size alone is enough, so the answers read earlier were kept.
    const QByteArray stop = Bytes({IAC, SB, COM, 104, 1, IAC, SE});
    session.feed(stop.constData(), stop.size(), data, reply);
    EXPECT_TRUE(session.lineSettled());
    EXPECT_TRUE(session.lineAsAsked());
}

TEST(NetworkPortName, AcceptsTheTwoSchemesWithHostAndPortOnly)
{
    // For refused names only the valid flag is compared; the other columns are fillers. Ports run
    // from 1 to 65535. 99999 is in the table because cut to 16 bits it would be 34463, which looks
    // like a good port.
    const struct {
        const char *name;
        bool valid;
        NetworkPortAddress::Kind kind;
        const char *host;
        int port;
    } cases[] = {
        {"socket://127.0.0.1:2000", true, NetworkPortAddress::Kind::RawSocket, "127.0.0.1", 2000},
        {"RFC2217://localhost:2001/", true, NetworkPortAddress::Kind::Rfc2217, "localhost", 2001},
        {"rfc2217://[::1]:7000", true, NetworkPortAddress::Kind::Rfc2217, "::1", 7000},
        {"socket://127.0.0.1", false, {}, "", 0},
        {"socket://127.0.0.1:0", false, {}, "", 0},
        {"socket://:2000", false, {}, "", 0},
        {"socket://127.0.0.1:2000/dev/ttyS0", false, {}, "", 0},
        {"rfc2217://127.0.0.1:2000?logging=debug", false, {}, "", 0},
        {"rfc2217://user@127.0.0.1:2000", false, {}, "", 0},
        {"socket://127.0.0.1:65536", false, {}, "", 0},
        {"socket://127.0.0.1:99999", false, {}, "", 0},
        {"socket://127.0.0.1:65535", true, NetworkPortAddress::Kind::RawSocket, "127.0.0.1", 65535},
        {"socket://127.0.0.1:2000 ; gym", false, {}, "", 0},
        {"socket://127.0.0.1:2000;gym", false, {}, "", 0},
        {"socket://127.0.0.1:2000 # gym", false, {}, "", 0},
        {"socket://127.0.0.1:2000x", false, {}, "", 0},
        {"socket://127.0.0.1:-1", false, {}, "", 0},
        {"/dev/ttyUSB0", false, {}, "", 0},
        {"COM3", false, {}, "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<NetworkPortAddress> address = ParseNetworkPort(QLatin1String(c.name));
        // This has to stop the test on a mismatch, because the lines below read the address.
        ASSERT_EQ(address.has_value(), c.valid);
        if (!c.valid)
            continue;
        EXPECT_EQ(address->kind, c.kind);
        EXPECT_EQ(address->host, QLatin1String(c.host));
        EXPECT_EQ(address->port, c.port);
    }
    // The scheme at the start of the name decides alone, so a name that ParseNetworkPort() would
    // refuse for its missing port still counts as a network port.
    EXPECT_TRUE(IsNetworkPortName(QStringLiteral("socket://nonsense")));
    EXPECT_FALSE(IsNetworkPortName(QStringLiteral("/dev/socket://x")));
}

} // namespace
} // namespace vv
