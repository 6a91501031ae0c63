#include "device/portmap.h"

#include "base/textreader.h"

#include <QFile>

#include <optional>
#include <string>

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

#ifndef Q_OS_WIN
// A ports file holds a few short lines. Reading stops after this many bytes,
// and a longer line than this is malformed.
constexpr int64_t kMaxPortsFileBytes = 64 * 1024;
constexpr size_t kMaxLineBytes = 4096 + 16;

// The device that the ports file gives for COMn, if any. A later line for
// the same port wins over an earlier one, so an entry appended to the file
// takes effect. Lines that are not "COMn=path" are skipped.
std::optional<QString> MappedDevice(int comNumber, const QString &portsFile)
{
    std::optional<TextReader> reader = TextReader::open(portsFile, kMaxPortsFileBytes);
    if (!reader)
        return std::nullopt;

    std::optional<QString> found;
    while (!reader->atEnd()) {
        // trimmed() drops the bytes 9..13 and 32, the white space of every
        // text file here.
        const std::string raw = reader->readUntilNewline(kMaxLineBytes + 1);
        reader->skipToNewline();
        reader->readChar(); // the line feed, if any
        if (raw.size() > kMaxLineBytes)
            continue;
        const QByteArray line = QByteArray::fromStdString(raw).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray key = line.left(eq).trimmed();
        const QByteArray value = line.mid(eq + 1).trimmed();
        if (value.isEmpty() || ComNumber(QString::fromLatin1(key)) != comNumber)
            continue;
        found = QFile::decodeName(value);
    }
    return found;
}
#endif

} // namespace

QString SystemPortName(const QString &name, const QString &portsFile)
{
    const int number = ComNumber(name);
    if (number == 0)
        return name;
#ifdef Q_OS_WIN
    (void)portsFile;
    return name;
#else
    if (std::optional<QString> device = MappedDevice(number, portsFile))
        return *device;
    return QStringLiteral("/dev/ttyS%1").arg(number - 1);
#endif
}

} // namespace vv
