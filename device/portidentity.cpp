// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/portidentity.h"

#include "core/networkport.h"
#include "device/networkports.h"
#include "device/portmap.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <vector>

namespace vv {

// Finds the first two names in a list that lead to one place. Each name is turned into text keys,
// a resolved file path or a host with its port, and a hash then finds a key that two entries
// share. The result holds their list indexes, the earlier entry first: keys A, B, A give 0 and 2.
std::optional<SharedPort> FindSharedPort(const QStringList &ports, const QString &portsFile, QDeadlineTimer deadline)
{
    // Each port name as the places it may lead to; two names meet when they
    // share one.
    std::vector<QStringList> places(size_t(ports.size()));
    // Grows in step with networkPorts, so entry n of the lookup result belongs to networkPorts[n].
    QStringList hosts;
    std::vector<std::pair<qsizetype, NetworkPortAddress>> networkPorts;
    for (qsizetype i = 0; i < ports.size(); ++i) {
        const QString system = SystemPortName(ports[i], portsFile);
        if (IsNetworkPortName(system)) {
            if (const std::optional<NetworkPortAddress> address = ParseNetworkPort(system)) {
                networkPorts.emplace_back(i, *address);
                hosts << address->host;
            } else {
                // A malformed network name meets only a name with the same text.
                places[size_t(i)] << system.trimmed();
            }
            continue;
        }
        const QFileInfo info(system);
        const QString target = info.canonicalFilePath();
        // A path that does not exist has no canonical form, so its cleaned absolute path is the
        // key.
        places[size_t(i)] << QStringLiteral("file:")
                                 + (target.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : target);
    }
    // Without the network ports' module no name is looked up: each host is
    // then compared as written.
    std::vector<std::optional<QStringList>> found(networkPorts.size());
    if (!hosts.isEmpty()) {
        if (NetworkPorts *network = LoadNetworkPorts())
            found = network->lookUpHosts(hosts, deadline);
    }
    for (size_t n = 0; n < networkPorts.size(); ++n) {
        const auto &[i, address] = networkPorts[n];
        const QString port = QString::number(address.port);
        if (found[n]) {
            // One key per address, so two host names meet when a single address and the port
            // agree.
            for (const QString &host : *found[n])
                places[size_t(i)] << QStringLiteral("tcp:[%1]:%2").arg(host, port);
        } else {
            places[size_t(i)] << QStringLiteral("tcp:%1:%2").arg(address.host.toLower(), port);
        }
    }
    QHash<QString, qsizetype> first;
    for (qsizetype i = 0; i < ports.size(); ++i) {
        for (const QString &place : places[size_t(i)]) {
            const auto seen = first.constFind(place);
            // A name may give the same key twice; that is no clash with itself.
            if (seen != first.constEnd() && *seen != i)
                return SharedPort{*seen, i};
            first.insert(place, i);
        }
    }
    return std::nullopt;
}

} // namespace vv
