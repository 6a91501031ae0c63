// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/rfc2217.h"

#include <initializer_list>

namespace vv {

namespace {

// Telnet commands (RFC 854).
constexpr uint8_t Se = 240;
constexpr uint8_t Sb = 250;
constexpr uint8_t Will = 251;
constexpr uint8_t Wont = 252;
constexpr uint8_t Do = 253;
constexpr uint8_t Dont = 254;

// Options.
constexpr uint8_t OptBinary = 0;
constexpr uint8_t OptSuppressGoAhead = 3;
constexpr uint8_t OptComPort = 44;

// COM-PORT-OPTION commands from client to server; the server answers each
// with the same number plus 100 and the value it has put in effect.
constexpr uint8_t SetBaudRate = 1;
constexpr uint8_t SetDataSize = 2;
constexpr uint8_t SetParity = 3;
constexpr uint8_t SetStopSize = 4;
constexpr uint8_t SetControl = 5;
constexpr uint8_t PurgeData = 12;
constexpr uint8_t ServerAnswer = 100;

constexpr uint32_t kBaudRate = 9600;
constexpr uint8_t kDataBits = 8;
constexpr uint8_t kParityNone = 1;
constexpr uint8_t kOneStopBit = 1;
constexpr uint8_t kNoFlowControl = 1;
constexpr uint8_t kDtrOn = 8;
constexpr uint8_t kRtsOff = 12;
constexpr uint8_t kPurgeBoth = 3;

// A subnegotiation longer than this is not one of COM-PORT-OPTION's; its
// body is dropped.
constexpr qsizetype kMaxSubnegotiation = 64;

QByteArray Bytes(std::initializer_list<uint8_t> values)
{
    QByteArray out;
    for (uint8_t v : values)
        out += char(v);
    return out;
}

// 9600 as four bytes, most significant first.
QByteArray BaudBytes()
{
    return Bytes({uint8_t(kBaudRate >> 24), uint8_t((kBaudRate >> 16) & 0xFF), uint8_t((kBaudRate >> 8) & 0xFF),
                  uint8_t(kBaudRate & 0xFF)});
}

bool Supported(uint8_t option)
{
    return option == OptBinary || option == OptSuppressGoAhead || option == OptComPort;
}

QByteArray Command(uint8_t verb, uint8_t option)
{
    return Bytes({Rfc2217Session::Iac, verb, option});
}

QByteArray ComPortCommand(uint8_t command, const QByteArray &value)
{
    QByteArray out = Bytes({Rfc2217Session::Iac, Sb, OptComPort, command});
    for (char c : value)
        out += Rfc2217Session::escaped(uint8_t(c));
    out += char(Rfc2217Session::Iac);
    out += char(Se);
    return out;
}

QByteArray Byte(uint8_t value)
{
    return QByteArray(1, char(value));
}

} // namespace

QByteArray Rfc2217Session::escaped(uint8_t byte)
{
    return byte == Iac ? QByteArray(2, char(Iac)) : QByteArray(1, char(byte));
}

QByteArray Rfc2217Session::greeting()
{
    QByteArray out;
    for (uint8_t opt : {OptComPort, OptBinary, OptSuppressGoAhead}) {
        m_local[opt] = true;
        out += Command(Will, opt);
    }
    for (uint8_t opt : {OptBinary, OptSuppressGoAhead}) {
        m_remote[opt] = true;
        out += Command(Do, opt);
    }
    return out;
}

QByteArray Rfc2217Session::lineSettingsRequest()
{
    m_answered = 0;
    m_lineAsAsked = true;
    return ComPortCommand(SetBaudRate, BaudBytes()) + ComPortCommand(SetDataSize, Byte(kDataBits))
           + ComPortCommand(SetParity, Byte(kParityNone)) + ComPortCommand(SetStopSize, Byte(kOneStopBit))
           + ComPortCommand(SetControl, Byte(kNoFlowControl)) + ComPortCommand(PurgeData, Byte(kPurgeBoth));
}

QByteArray Rfc2217Session::modemLinesRequest() const
{
    return ComPortCommand(SetControl, Byte(kDtrOn)) + ComPortCommand(SetControl, Byte(kRtsOff));
}

void Rfc2217Session::feed(const char *bytes, qsizetype count, QByteArray &data, QByteArray &reply)
{
    for (qsizetype i = 0; i < count; ++i) {
        const uint8_t b = uint8_t(bytes[i]);
        switch (m_state) {
        case State::Data:
            if (b == Iac)
                m_state = State::Iac;
            else
                data += char(b);
            break;
        case State::Iac:
            afterIac(b, data);
            break;
        case State::Option:
            option(m_command, b, reply);
            m_state = State::Data;
            break;
        case State::Sub:
            if (b == Iac) {
                m_state = State::SubIac;
            } else if (m_sub.size() < kMaxSubnegotiation) {
                m_sub += char(b);
            } else {
                m_subTooLong = true;
            }
            break;
        case State::SubIac:
            if (b == Se) {
                if (!m_subTooLong)
                    subnegotiation(m_sub);
                m_state = State::Data;
            } else if (b == Iac) {
                if (m_sub.size() < kMaxSubnegotiation)
                    m_sub += char(Iac);
                else
                    m_subTooLong = true;
                m_state = State::Sub;
            } else {
                // Any other command ends the subnegotiation without SE: its
                // body is dropped and the command taken as it stands (so
                // that IAC SB starts the next subnegotiation instead of its
                // option bytes reaching the data).
                afterIac(b, data);
            }
            break;
        }
    }
}

void Rfc2217Session::afterIac(uint8_t b, QByteArray &data)
{
    if (b == Iac) {
        data += char(Iac);
        m_state = State::Data;
    } else if (b == Sb) {
        m_sub.clear();
        m_subTooLong = false;
        m_state = State::Sub;
    } else if (b >= Will) {
        m_command = b;
        m_state = State::Option;
    } else {
        // NOP, GA, a stray SE and the other commands carry nothing for the
        // line.
        m_state = State::Data;
    }
}

void Rfc2217Session::option(uint8_t command, uint8_t opt, QByteArray &reply)
{
    // Only a change of state is answered, so that two sides cannot keep
    // confirming each other (RFC 854's loop rule).
    switch (command) {
    case Do:
        if (!Supported(opt))
            reply += Command(Wont, opt);
        else if (!m_local[opt]) {
            m_local[opt] = true;
            reply += Command(Will, opt);
        }
        break;
    case Dont:
        if (m_local[opt]) {
            m_local[opt] = false;
            reply += Command(Wont, opt);
        }
        if (opt == OptComPort)
            m_comPortRefused = true;
        break;
    case Will:
        if (opt == OptComPort || !Supported(opt))
            reply += Command(Dont, opt);
        else if (!m_remote[opt]) {
            m_remote[opt] = true;
            reply += Command(Do, opt);
        }
        break;
    case Wont:
        if (m_remote[opt]) {
            m_remote[opt] = false;
            reply += Command(Dont, opt);
        }
        break;
    default:
        break;
    }
}

void Rfc2217Session::subnegotiation(const QByteArray &body)
{
    if (body.size() < 2 || uint8_t(body[0]) != OptComPort)
        return;
    const uint8_t command = uint8_t(body[1]);
    const QByteArray value = body.mid(2);
    auto check = [this, &value](unsigned bit, const QByteArray &wanted) {
        m_answered |= bit;
        if (value != wanted)
            m_lineAsAsked = false;
    };
    switch (command) {
    case ServerAnswer + SetBaudRate:
        check(kBaud, BaudBytes());
        break;
    case ServerAnswer + SetDataSize:
        check(kDataSize, Byte(kDataBits));
        break;
    case ServerAnswer + SetParity:
        check(kParity, Byte(kParityNone));
        break;
    case ServerAnswer + SetStopSize:
        check(kStopSize, Byte(kOneStopBit));
        break;
    case ServerAnswer + PurgeData:
        m_answered |= kPurge;
        break;
    default:
        // Modem and line state notices, flow control and signature answers
        // change nothing here.
        break;
    }
}

} // namespace vv
