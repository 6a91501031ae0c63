// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/serialbackend.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace vv {

// How long connecting, and for RFC 2217 setting the line, may take at
// most, so that a refused, unreachable or mute server fails a command
// within five seconds together with the read that follows.
inline constexpr int kNetworkOpenTimeoutMs = 3500;

// The network ports (socket://, rfc2217://) and the lookup of their host
// names. They are the only part that needs Qt's network library, so they
// live in a module of their own that is loaded at the first network port:
// a window or command on a serial port never maps that library.
class NetworkPorts {
public:
    virtual ~NetworkPorts() = default;

    // A backend for network port names, closed.
    virtual std::unique_ptr<SerialBackend> newBackend() = 0;

    // The addresses of each host (as text, in the resolver's order),
    // looked up side by side within one deadline; nullopt for a host that
    // was not found in time.
    virtual std::vector<std::optional<QStringList>> lookUpHosts(const QStringList &hosts, QDeadlineTimer deadline) = 0;
};

// The module's file name, without the platform's suffix.
inline constexpr char kNetworkPortsModule[] = "vorevudoder-net";

// A program that links the network ports in (the tests) hands them over
// here, before its first port opens; they are then used instead of the
// module.
void UseLinkedNetworkPorts(NetworkPorts *ports);

// The network ports linked in, or else those of the module: beside the
// program, then in the module folder of an installation. The module is
// loaded once, by whichever thread asks first, and stays loaded. nullptr
// when there is none; `why` then gets the sentence for the operator.
NetworkPorts *LoadNetworkPorts(QString *why = nullptr);

} // namespace vv

#define VV_NETWORK_PORTS_IID "org.vorevudoder.NetworkPorts/1"
Q_DECLARE_INTERFACE(vv::NetworkPorts, VV_NETWORK_PORTS_IID)
