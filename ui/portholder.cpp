// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/portholder.h"

#include "device/networkports.h"
#include "device/portidentity.h"
#include "device/portmap.h"

#include <QDeadlineTimer>

namespace vv {

int PortLeadingTo(const QString &held, const QStringList &ports)
{
    const std::optional<SharedPort> shared =
        FindSharedPort(QStringList{held} + ports, PortsFilePath(), QDeadlineTimer(kNetworkOpenTimeoutMs));
    return shared && shared->first == 0 ? int(shared->second - 1) : -1;
}

} // namespace vv
