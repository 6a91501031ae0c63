// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/anyportbackend.h"

namespace vv {

bool AnyPortBackend::open(const QString &systemName)
{
    // The other kind may still hold a port from before.
    current().close();
    m_network = IsNetworkPortName(systemName);
    return current().open(systemName);
}

} // namespace vv
