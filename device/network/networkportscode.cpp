// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/networkportscode.h"

#include "device/hostlookup.h"
#include "device/networkbackend.h"

namespace vv {

std::unique_ptr<SerialBackend> NetworkPortsCode::newBackend()
{
    return std::make_unique<NetworkBackend>();
}

// Entry n of the result belongs to entry n of LookUpHosts: one Found with two addresses and one
// TimedOut give a list of two texts, then nullopt.
std::vector<std::optional<QStringList>> NetworkPortsCode::lookUpHosts(const QStringList &hosts, QDeadlineTimer deadline)
{
    const std::vector<HostLookup> found = LookUpHosts(hosts, deadline);
    std::vector<std::optional<QStringList>> addresses(found.size());
    for (size_t n = 0; n < found.size(); ++n) {
        // Skipped, not removed, so later entries keep their index; why the lookup failed is lost
        // here.
        if (found[n].end != HostLookup::End::Found)
            continue;
        QStringList &texts = addresses[n].emplace();
        for (const QHostAddress &address : found[n].addresses)
            texts << address.toString();
    }
    return addresses;
}

} // namespace vv
