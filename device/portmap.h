#pragma once

#include <QString>

namespace vv {

inline const QString kPortsFileName = QStringLiteral("vorevudoder.ports");

// The device that a port name stands for. On Windows COM1..COM9 are used
// as they are. Elsewhere COMn maps to /dev/ttyS{n-1} unless the ports file
// (lines "COM3=/dev/ttyUSB0"; blank lines and '#' comments allowed;
// malformed lines ignored) maps it. Any other name is taken as a path.
QString SystemPortName(const QString &name, const QString &portsFile = kPortsFileName);

} // namespace vv
