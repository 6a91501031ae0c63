// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/networkports.h"

namespace vv {

// The network ports of this library: NetworkBackend for the ports and the
// host lookup of hostlookup.h. The module hands them to the program that
// loads it; a program that links this library in hands them over itself
// (UseLinkedNetworkPorts).
class NetworkPortsCode : public NetworkPorts {
public:
    std::unique_ptr<SerialBackend> newBackend() override;
    std::vector<std::optional<QStringList>> lookUpHosts(const QStringList &hosts, QDeadlineTimer deadline) override;
};

} // namespace vv
