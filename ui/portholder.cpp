// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/portholder.h"

#include <utility>

#include "device/networkports.h"
#include "device/portidentity.h"
#include "device/portmap.h"

#include <QDeadlineTimer>

namespace vv {

// Finds which of several ports leads to the same device as a held one, and manages borrowing a
// port from its holder. The held port goes in at index 0, so a match of 0 with 3 means ports[2].
int PortLeadingTo(const QString &held, const QStringList &ports)
{
    const std::optional<SharedPort> shared =
        FindSharedPort(QStringList{held} + ports, PortsFilePath(), QDeadlineTimer(kNetworkOpenTimeoutMs));
    return shared && shared->first == 0 ? int(shared->second - 1) : -1;
}

bool PortLoan::take(PortHolder &holder, const std::function<void()> &lendingStarts)
{
    if (m_holder)
        return true;
    // Stays true through the callback and lendPort.
    m_lending = true;
    if (lendingStarts)
        lendingStarts();
    if (holder.lendPort())
        m_holder = &holder;
    m_lending = false;
    return m_holder != nullptr;
}

void PortLoan::giveBack()
{
    // Cleared before the holder is told, so a repeated giveBack does nothing.
    if (PortHolder *holder = std::exchange(m_holder, nullptr))
        holder->portReturned();
}

} // namespace vv
