#pragma once

#include <QString>

#include <array>

namespace vv {

inline const QString kPortsFileName = QStringLiteral("vorevudoder.ports");
inline constexpr int kPortNames = 9; // COM1..COM9

// The device that a port name stands for. On Windows COM1..COM9 are used
// as they are. Elsewhere COMn maps to /dev/ttyS{n-1} unless the ports file
// maps it: lines "COM3=/dev/ttyUSB0", blanks around the name, the '=' and
// the path ignored, blank lines and lines starting with '#' skipped, and
// malformed lines ignored. When a port is named twice the later line wins.
// "COMn" is matched in any letter case, in the file and in the name. A
// missing or unreadable ports file means no mappings. Any other name is
// taken as a path.
QString SystemPortName(const QString &name, const QString &portsFile = kPortsFileName);

// The devices that COM1..COM9 stand for, in that order, as SystemPortName
// gives them, from one reading of the ports file.
std::array<QString, kPortNames> SystemPortNames(const QString &portsFile = kPortsFileName);

} // namespace vv
