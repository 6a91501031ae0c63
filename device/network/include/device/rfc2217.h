// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <cstdint>

namespace vv {

// The client side of a Telnet connection with serial line control (RFC 854
// and RFC 2217), as far as the time switch's line needs it: the options
// BINARY, SUPPRESS-GO-AHEAD and COM-PORT-OPTION are offered and accepted,
// every other option is refused; the line is set to 9600 baud, 8 data bits,
// no parity, one stop bit without flow control, both buffers of the server
// are purged, and DTR is set and RTS cleared. No sockets here: bytes go in
// and come out, so the rules can be checked in memory.
class Rfc2217Session {
public:
    // The byte 255 (IAC) starts every Telnet command; in data it is doubled.
    static constexpr uint8_t Iac = 255;

    // What the client says at once after connecting: WILL COM-PORT-OPTION,
    // WILL and DO BINARY, WILL and DO SUPPRESS-GO-AHEAD.
    QByteArray greeting();

    // The line settings, flow control and the purge of both buffers, each as
    // a COM-PORT-OPTION subnegotiation. Forgets the server's earlier answers,
    // so that lineSettled() waits for the answers to these.
    QByteArray lineSettingsRequest();

    // DTR set, RTS cleared.
    QByteArray modemLinesRequest() const;

    // One data byte as it goes on the connection (255 doubled).
    static QByteArray escaped(uint8_t byte);

    // Takes bytes from the server: data bytes are appended to `data`, the
    // answers that its option negotiation calls for to `reply` (to be sent
    // back at once).
    void feed(const char *bytes, qsizetype count, QByteArray &data, QByteArray &reply);

    // The server declined COM-PORT-OPTION (DONT): it cannot set the line.
    bool comPortRefused() const { return m_comPortRefused; }

    // Whether the server has answered the baud rate, data size, parity,
    // stop size and purge of the last lineSettingsRequest().
    bool lineSettled() const { return (m_answered & kAllAnswers) == kAllAnswers; }

    // Whether every answered value is the one asked for (the server reports
    // the values it has in effect).
    bool lineAsAsked() const { return m_lineAsAsked; }

private:
    enum class State { Data, Iac, Option, Sub, SubIac };

    // The byte after IAC (in data, or ending a subnegotiation).
    void afterIac(uint8_t byte, QByteArray &data);
    void option(uint8_t command, uint8_t option, QByteArray &reply);
    void subnegotiation(const QByteArray &body);

    // Bits of m_answered, one per answer that lineSettled() waits for.
    static constexpr unsigned kBaud = 1, kDataSize = 2, kParity = 4, kStopSize = 8, kPurge = 16;
    static constexpr unsigned kAllAnswers = kBaud | kDataSize | kParity | kStopSize | kPurge;

    State m_state = State::Data;
    uint8_t m_command = 0;
    QByteArray m_sub;
    bool m_subTooLong = false;

    // Per option 0..255: we have said WILL (local) / DO (remote) and the
    // other side has not refused.
    bool m_local[256] = {};
    bool m_remote[256] = {};
    bool m_comPortRefused = false;
    unsigned m_answered = 0;
    bool m_lineAsAsked = true;
};

} // namespace vv
