// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/portmap.h"

#include "base/filesave.h"
#include "base/textreader.h"
#include "core/networkport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace vv {

namespace {

// 1..9 for "COM1".."COM9" in any letter case, 0 for anything else.
int ComNumber(const QString &name)
{
    if (name.size() != 4 || !name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive))
        return 0;
    const QChar digit = name.at(3);
    return digit >= QLatin1Char('1') && digit <= QLatin1Char('9') ? digit.unicode() - '0' : 0;
}

// A ports file holds a few short lines. Reading stops after this many bytes,
// and a longer line than this is malformed.
constexpr int64_t kMaxPortsFileBytes = 64 * 1024;
constexpr size_t kMaxLineBytes = 4096 + 16;

// A line of the ports file that maps a port: its COM number 1..9 and the
// path as bytes; number 0 for any other line (blank, comment, malformed).
struct MappingLine {
    int comNumber = 0;
    QByteArray path;
};

MappingLine ParseMappingLine(const std::string &raw)
{
    if (raw.size() > kMaxLineBytes)
        return {};
    // trimmed() drops the bytes 9..13 and 32, the white space of every
    // text file here.
    const QByteArray line = QByteArray::fromStdString(raw).trimmed();
    if (line.isEmpty() || line.startsWith('#'))
        return {};
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return {};
    const QByteArray key = line.left(eq).trimmed();
    const QByteArray value = line.mid(eq + 1).trimmed();
    const int number = ComNumber(QString::fromLatin1(key));
    if (value.isEmpty() || number == 0)
        return {};
    return {number, value};
}

// The lines of the ports file as the text reader gives them (CR bytes
// dropped, a Ctrl-Z ends the file); nullopt when it cannot be read. Only
// the first kMaxPortsFileBytes are read, and a line is kept to one byte past
// kMaxLineBytes, which marks it malformed; *cut tells whether anything was
// left out, so that the file is not rewritten from what was read.
std::optional<std::vector<std::string>> ReadLines(const QString &portsFile, bool *cut = nullptr)
{
    std::optional<TextReader> reader = TextReader::open(portsFile, kMaxPortsFileBytes);
    if (!reader)
        return std::nullopt;
    if (cut)
        *cut = QFileInfo(portsFile).size() > kMaxPortsFileBytes;
    std::vector<std::string> lines;
    while (!reader->atEnd()) {
        std::string line = reader->readUntilNewline(kMaxLineBytes + 1);
        if (line.size() > kMaxLineBytes) {
            reader->skipToNewline();
            if (cut)
                *cut = true;
        }
        reader->readChar(); // the line feed, if any
        lines.push_back(std::move(line));
    }
    return lines;
}

// The path that the lines give each port (the later line wins), empty for
// a port they do not map.
std::array<QByteArray, kComPortCount> MappedPaths(const std::vector<std::string> &lines)
{
    std::array<QByteArray, kComPortCount> paths;
    for (const std::string &line : lines) {
        const MappingLine mapping = ParseMappingLine(line);
        if (mapping.comNumber != 0)
            paths[size_t(mapping.comNumber - 1)] = mapping.path;
    }
    return paths;
}

} // namespace

QString PortsFilePath()
{
    return PathInPlace(kPortsFileName, Place::Config);
}

QString SystemPortName(const QString &name, const QString &portsFile)
{
    const int number = ComNumber(name);
    if (number == 0)
        return name;
#ifdef Q_OS_WIN
    (void)portsFile;
    return name;
#else
    QString mapped = ReadPortMapping(portsFile)[size_t(number - 1)];
    if (!mapped.isEmpty())
        return mapped;
    return DefaultPortDevice(number);
#endif
}

QString DefaultPortDevice(int comNumber)
{
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(comNumber);
#else
    return QStringLiteral("/dev/ttyS%1").arg(comNumber - 1);
#endif
}

PortMapping ReadPortMapping(const QString &portsFile)
{
    PortMapping mapping;
    if (std::optional<std::vector<std::string>> lines = ReadLines(portsFile)) {
        const std::array<QByteArray, kComPortCount> paths = MappedPaths(*lines);
        for (size_t k = 0; k < paths.size(); ++k)
            mapping[k] = paths[k].isEmpty() ? QString() : QFile::decodeName(paths[k]);
    }
    return mapping;
}

std::optional<QByteArray> RewritePortsFile(const QByteArray &raw, const PortMapping &wanted)
{
    if (raw.size() > kMaxPortsFileBytes)
        return std::nullopt;
    // Only what stands before the first Ctrl-Z is read as the file's text;
    // the rest, and every byte of a line that stays, is kept as it is.
    const qsizetype textEnd = raw.indexOf('\x1a') < 0 ? raw.size() : raw.indexOf('\x1a');

    // Each line of the text: where it starts, where its content ends (before
    // a final CR and the line feed) and where the next line starts; and the
    // line as the reader sees it, every CR dropped.
    struct Line {
        qsizetype start;
        qsizetype contentEnd;
        qsizetype next;
    };
    std::vector<Line> spans;
    std::vector<std::string> lines;
    for (qsizetype start = 0; start < textEnd;) {
        qsizetype lf = raw.indexOf('\n', start);
        if (lf < 0 || lf >= textEnd)
            lf = textEnd;
        const qsizetype next = lf < textEnd ? lf + 1 : textEnd;
        qsizetype contentEnd = lf;
        if (lf < textEnd && contentEnd > start && raw[contentEnd - 1] == '\r')
            --contentEnd;
        std::string line;
        for (qsizetype k = start; k < lf; ++k) {
            if (raw[k] != '\r')
                line += raw[k];
        }
        if (line.size() > kMaxLineBytes)
            return std::nullopt; // a line the reader cuts: not rewritten from a part of it
        spans.push_back({start, contentEnd, next});
        lines.push_back(std::move(line));
        start = next;
    }

    const std::array<QByteArray, kComPortCount> current = MappedPaths(lines);
    std::array<QByteArray, kComPortCount> want;
    std::array<size_t, kComPortCount> effectiveLine{};
    // Trimmed as the reader trims (bytes 9..13 and 32), so that a path read
    // from the file compares equal to itself.
    for (size_t k = 0; k < want.size(); ++k)
        want[k] = QFile::encodeName(wanted[k]).trimmed();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (const int n = ParseMappingLine(lines[i]).comNumber)
            effectiveLine[size_t(n - 1)] = i;
    }
    auto mapping = [](size_t k, const QByteArray &path) {
        return "COM" + QByteArray::number(qulonglong(k + 1)) + "=" + path;
    };

    QByteArray out;
    out.reserve(raw.size() + 256);
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line &span = spans[i];
        const int n = ParseMappingLine(lines[i]).comNumber;
        const size_t k = size_t(n - 1);
        if (n == 0 || want[k] == current[k]) {
            out += raw.mid(span.start, span.next - span.start);
        } else if (i == effectiveLine[k] && !want[k].isEmpty()) {
            // The changed port's mapping in the place of the line in effect,
            // with that line's own line end.
            out += mapping(k, want[k]);
            out += raw.mid(span.contentEnd, span.next - span.contentEnd);
        }
        // Lines the one in effect overrode, and those of a port no longer
        // mapped, go.
    }
    QByteArray added;
    for (size_t k = 0; k < want.size(); ++k) {
        if (current[k].isEmpty() && !want[k].isEmpty())
            added += mapping(k, want[k]) + "\r\n";
    }
    if (!added.isEmpty()) {
        // Before a Ctrl-Z, where the reader still sees them, on a line of
        // their own.
        if (!out.isEmpty() && !out.endsWith('\n'))
            out += "\r\n";
        out += added;
    }
    out += raw.mid(textEnd);
    return out;
}

bool WritePortMapping(const PortMapping &wanted, const QString &portsFile)
{
    for (const QString &path : wanted) {
        // A line break or Ctrl-Z would end the line or the file early.
        if (path.contains(QLatin1Char('\n')) || path.contains(QLatin1Char('\r')) || path.contains(QChar(26)))
            return false;
    }
    // A file that exists but cannot be read whole is not replaced: its
    // comments and lines would be lost. Nor is one that is not a regular
    // file.
    const FileBytes file = ReadSmallFile(portsFile, kMaxPortsFileBytes);
    if (file.outcome != ReadOutcome::Read && file.outcome != ReadOutcome::Missing)
        return false;
    const std::optional<QByteArray> rewritten = RewritePortsFile(file.bytes, wanted);
    if (!rewritten)
        return false;
    MakeParentFolder(portsFile);
    return SaveFileBytes(portsFile, *rewritten).ok();
}

std::vector<DetectedPort> DetectedPorts()
{
    std::vector<DetectedPort> ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        DetectedPort port;
        port.path = info.systemLocation();
        port.description = info.description();
        port.manufacturer = info.manufacturer();
        port.serialNumber = info.serialNumber();
        if (info.hasVendorIdentifier())
            port.vendorId = info.vendorIdentifier();
        if (info.hasProductIdentifier())
            port.productId = info.productIdentifier();
        ports.push_back(std::move(port));
    }
    std::sort(ports.begin(), ports.end(), [](const DetectedPort &a, const DetectedPort &b) { return a.path < b.path; });
    AddStableNames(ports);
    return ports;
}

void AddStableNames(std::vector<DetectedPort> &ports, const QString &folder)
{
#ifdef Q_OS_WIN
    (void)ports;
    (void)folder;
#else
    const QDir links(folder);
    // Sorted by name: the first link to a device is its stable name.
    for (const QFileInfo &link : links.entryInfoList(QDir::Files | QDir::System, QDir::Name)) {
        if (!link.isSymLink())
            continue;
        const QString target = link.canonicalFilePath();
        for (DetectedPort &port : ports) {
            if (port.byId.isEmpty() && !target.isEmpty() && RealDevicePath(port.path) == target)
                port.byId = link.absoluteFilePath();
        }
    }
#endif
}

std::optional<QString> AdapterToOffer(const std::vector<DetectedPort> &detected, bool portsFileExists)
{
    if (portsFileExists)
        return std::nullopt;
    const DetectedPort *adapter = nullptr;
    for (const DetectedPort &port : detected) {
        if (!port.vendorId)
            continue;
        if (adapter)
            return std::nullopt; // which one is the time switch's is the operator's choice
        adapter = &port;
    }
    if (!adapter)
        return std::nullopt;
    return adapter->byId.isEmpty() ? adapter->path : adapter->byId;
}

bool PortDevicePresent(const QString &systemName, const std::vector<DetectedPort> &detected)
{
    for (const DetectedPort &port : detected) {
        if (SamePort(port.path, systemName))
            return true;
    }
#ifdef Q_OS_WIN
    return false;
#else
    // Pseudo-terminals and other devices that the system does not list as
    // serial ports still count when they can be had. Opened without
    // waiting and without becoming the controlling terminal; a device of
    // no hardware (most /dev/ttyS) fails here with EIO.
    const int fd = ::open(QFile::encodeName(systemName).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd == -1)
        return errno == EBUSY; // there, held by another program
    ::close(fd);
    return true;
#endif
}

bool PortDevicePresent(const QString &systemName)
{
#ifdef Q_OS_WIN
    return PortDevicePresent(systemName, DetectedPorts());
#else
    return PortDevicePresent(systemName, {});
#endif
}

QString RealDevicePath(const QString &path)
{
#ifdef Q_OS_WIN
    return path;
#else
    const QFileInfo info(path);
    const QString real = info.canonicalFilePath();
    return real.isEmpty() ? info.absoluteFilePath() : real;
#endif
}

QString LockFileName(const QString &devicePath)
{
    QString name = devicePath;
    if (name.startsWith(QLatin1String("/dev/")))
        name.remove(0, 5);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QStringLiteral("LCK..") + name;
}

bool SamePort(const QString &a, const QString &b)
{
    if (a == b)
        return true;
#ifdef Q_OS_WIN
    return a.compare(b, Qt::CaseInsensitive) == 0;
#else
    // A link such as /dev/serial/by-id/... names the same device as its target.
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
#endif
}

QString UsbId(const std::optional<quint16> &id)
{
    return id ? QStringLiteral("%1").arg(*id, 4, 16, QLatin1Char('0')) : QString();
}

std::array<QString, kComPortCount> SystemPortNames(const QString &portsFile)
{
    std::array<QString, kComPortCount> devices;
#ifdef Q_OS_WIN
    (void)portsFile;
    for (int n = 1; n <= kComPortCount; ++n)
        devices[size_t(n - 1)] = DefaultPortDevice(n);
#else
    const PortMapping mapped = ReadPortMapping(portsFile);
    for (int n = 1; n <= kComPortCount; ++n) {
        const QString &path = mapped[size_t(n - 1)];
        devices[size_t(n - 1)] = path.isEmpty() ? DefaultPortDevice(n) : path;
    }
#endif
    return devices;
}

ComPortState ComPortStateOf(int comNumber, const QString &mappedPath, const std::vector<DetectedPort> &detected)
{
    ComPortState state;
    state.device = mappedPath.isEmpty() ? DefaultPortDevice(comNumber) : mappedPath;
    if (IsNetworkPortName(state.device)) {
        state.network = true;
        return state;
    }
    for (size_t d = 0; d < detected.size(); ++d) {
        if (SamePort(detected[d].path, state.device)) {
            state.present = true;
            state.detected = d;
            return state;
        }
    }
    state.present = PortDevicePresent(state.device, {});
    return state;
}

std::array<ComPortState, kComPortCount> ComPortStates(const std::vector<DetectedPort> &detected,
                                                      const QString &portsFile)
{
    const std::array<QString, kComPortCount> devices = SystemPortNames(portsFile);
    std::array<ComPortState, kComPortCount> states;
    for (int n = 1; n <= kComPortCount; ++n)
        states[size_t(n - 1)] = ComPortStateOf(n, devices[size_t(n - 1)], detected);
    return states;
}

std::array<ComPortState, kComPortCount> ComPortStates()
{
#ifdef Q_OS_WIN
    return ComPortStates(DetectedPorts());
#else
    return ComPortStates(std::vector<DetectedPort>());
#endif
}

} // namespace vv
