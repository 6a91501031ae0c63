// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vv {

inline const QString kPortsFileName = QStringLiteral("vorevudoder.ports");

// The ports file: vorevudoder.ports in the working folder when it is there,
// else in the user's configuration folder (PathInPlace).
QString PortsFilePath();
inline constexpr int kComPortCount = 9; // COM1..COM9

// The device that a port name stands for. On Windows COM1..COM9 are used
// as they are. Elsewhere COMn maps to /dev/ttyS{n-1} unless the ports file
// maps it: lines "COM3=/dev/ttyUSB0", blanks around the name, the '=' and
// the path ignored, blank lines and lines starting with '#' skipped, and
// malformed lines ignored. When a port is named twice the later line wins.
// "COMn" is matched in any letter case, in the file and in the name. A
// missing or unreadable ports file means no mappings. Any other name is
// taken as a path.
QString SystemPortName(const QString &name, const QString &portsFile = PortsFilePath());

// The device COMn (1..9) stands for when the ports file does not map it:
// /dev/ttyS{n-1}, or the name itself on Windows.
QString DefaultPortDevice(int comNumber);

// What the ports file maps COM1..COM9 to (index 0 is COM1); empty for a
// port it does not map, and for every port when it cannot be read.
using PortMapping = std::array<QString, kComPortCount>;
PortMapping ReadPortMapping(const QString &portsFile = PortsFilePath());

// The ports file with the given mapping (an empty path: not mapped), from
// the bytes of the existing file, changing only the lines it must and
// keeping every other byte as it was: comments, blank and unknown lines,
// the lines of every port whose mapping stays, lone CR bytes, line ends,
// and everything from a Ctrl-Z on. A changed port gets "COMn=path" in the
// place of its line that was in effect and loses the lines that line
// overrode; a port no longer mapped loses its lines; a newly mapped port's
// line is appended before the Ctrl-Z, where it is read, with CR LF. nullopt
// for a file the reader would not read whole (too large, a line too long).
std::optional<QByteArray> RewritePortsFile(const QByteArray &raw, const PortMapping &wanted);

// Rewrites the ports file with the mapping (RewritePortsFile), through the
// safe save of every file (the old file stays whole on any failure). False
// when the file exists but cannot be read whole or is not a regular file
// (it is then left alone), when a path holds a line break, or when it
// cannot be written.
bool WritePortMapping(const PortMapping &wanted, const QString &portsFile = PortsFilePath());

// A serial port that the system reports.
struct DetectedPort {
    QString path; // the device, e.g. /dev/ttyUSB0 (COM3 on Windows)
    QString description;
    QString manufacturer;
    QString serialNumber;
    std::optional<quint16> vendorId;  // USB vendor id
    std::optional<quint16> productId; // USB product id
    QString byId;                     // the stable name that links to it in /dev/serial/by-id, if any
};

// Where the system keeps a link of a stable name to each USB serial device.
inline const QString kSerialByIdFolder = QStringLiteral("/dev/serial/by-id");

// The system's serial ports, by path, with their stable names.
std::vector<DetectedPort> DetectedPorts();

// Gives each port the name of the link in folder that points to it (the
// first by name, when several do).
void AddStableNames(std::vector<DetectedPort> &ports, const QString &folder = kSerialByIdFolder);

// The device to offer as COM1 when the window starts without a ports file:
// the one USB serial adapter (a detected port with a USB vendor id) by its
// stable name, or its path when it has none. nullopt when there is a ports
// file, or no USB adapter, or more than one.
std::optional<QString> AdapterToOffer(const std::vector<DetectedPort> &detected, bool portsFileExists);

// Whether the device a port name maps to is there: one of the detected
// ports, or (outside Windows) a device file that opens for reading and
// writing, such as the emulator's pseudo-terminal. An existing serial
// device without its hardware (a /dev/ttyS of no UART) does not open; one
// that another program holds exclusively (EBUSY) is there.
bool PortDevicePresent(const QString &systemName, const std::vector<DetectedPort> &detected);
// The same, enumerating the system's ports only where a device file
// cannot tell (Windows).
bool PortDevicePresent(const QString &systemName);

// The device a path names: the absolute path, with every link followed
// (/dev/serial/by-id/usb-... gives /dev/ttyUSB0); the absolute path itself
// when it cannot be followed (a missing device). On Windows the name as
// it is.
QString RealDevicePath(const QString &path);

// The name of the lock file that claims a device ("LCK..ttyUSB0" for
// /dev/ttyUSB0): the path without a leading "/dev/", each '/' made '_', as
// QSerialPort and the other serial programs name it.
QString LockFileName(const QString &devicePath);

// Whether two paths name the same device (a link and its target).
bool SamePort(const QString &a, const QString &b);

// A USB id as four lower-case hexadecimal digits, empty when unknown.
QString UsbId(const std::optional<quint16> &id);

// The devices that COM1..COM9 stand for, in that order, as SystemPortName
// gives them, from one reading of the ports file.
std::array<QString, kComPortCount> SystemPortNames(const QString &portsFile = PortsFilePath());

// What one of COM1..COM9 stands for and whether that device is there.
struct ComPortState {
    QString device;                 // the device path the name maps to
    bool present = false;           // as PortDevicePresent tells
    std::optional<size_t> detected; // the detected port the device is, if any
    bool network = false;           // a network port (socket://, rfc2217://): not looked for
};

// COMn (1..9) mapped to mappedPath (empty: not mapped, the default device),
// against the detected ports.
ComPortState ComPortStateOf(int comNumber, const QString &mappedPath, const std::vector<DetectedPort> &detected);

// COM1..COM9 as the ports file maps them now (one reading of it, as
// SystemPortNames), against the detected ports.
std::array<ComPortState, kComPortCount> ComPortStates(const std::vector<DetectedPort> &detected,
                                                      const QString &portsFile = PortsFilePath());
// The same, enumerating the system's ports only where a device file cannot
// tell whether a device is there (Windows).
std::array<ComPortState, kComPortCount> ComPortStates();

} // namespace vv
