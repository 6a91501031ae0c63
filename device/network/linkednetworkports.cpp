// SPDX-License-Identifier: GPL-3.0-or-later
// Linked into a program (the tests), this object hands it the network ports
// before main() runs: it then never looks for the module.

#include "device/networkportscode.h"

namespace vv {
namespace {

NetworkPortsCode g_ports;
[[maybe_unused]] const bool g_used = (UseLinkedNetworkPorts(&g_ports), true);

} // namespace
} // namespace vv
