// SPDX-License-Identifier: GPL-3.0-or-later
// The network ports' module: the only part of the program that links Qt's
// network library, loaded at the first network port (device/networkports.h).

#include "device/networkportscode.h"

namespace vv {

class NetworkPortsModule : public QObject, public NetworkPortsCode {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VV_NETWORK_PORTS_IID)
    Q_INTERFACES(vv::NetworkPorts)
};

} // namespace vv

#include "networkportsmodule.moc"
