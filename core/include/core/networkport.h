// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace vv {

// A serial port that a device server offers on the network:
// "socket://HOST:PORT" is a plain TCP connection that carries the line's
// bytes as they are; "rfc2217://HOST:PORT" a Telnet connection whose server
// also sets the serial line (RFC 2217). HOST is a name, an IPv4 address or
// an IPv6 address in brackets.
struct NetworkPortAddress {
    enum class Kind { RawSocket, Rfc2217 };
    Kind kind = Kind::RawSocket;
    QString host;
    quint16 port = 0;
};

// Whether a port name is written as a network port (by its scheme, in any
// letter case), well formed or not.
bool IsNetworkPortName(const QString &name);

// The address a network port name stands for; nullopt when the name is not
// one, or is malformed (no host, no port or one outside 1..65535, a path,
// query or user, or anything after the port).
std::optional<NetworkPortAddress> ParseNetworkPort(const QString &name);

// The sentence for a port name written as a network port that
// ParseNetworkPort() refuses: the name and the form expected.
QString MalformedNetworkPortText(const QString &name);

} // namespace vv
