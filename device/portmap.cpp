#include "device/portmap.h"

#include "base/textreader.h"

#include <QFile>

#include <array>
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
std::string Trimmed(const std::string &s)
{
    size_t begin = 0;
    size_t end = s.size();
    while (begin < end && TextReader::isWhite(static_cast<unsigned char>(s[begin])))
        ++begin;
    while (end > begin && TextReader::isWhite(static_cast<unsigned char>(s[end - 1])))
        --end;
    return s.substr(begin, end - begin);
}

// The devices that the ports file gives for COM1..COM9 (index 1..9), where
// it gives one. A later line for the same port wins over an earlier one, so
// an entry appended to the file takes effect. Lines that are not
// "COMn=path" are skipped.
std::array<std::optional<QString>, kPortNames + 1> MappedDevices(const QString &portsFile)
{
    std::array<std::optional<QString>, kPortNames + 1> found;
    std::optional<TextReader> reader = TextReader::open(portsFile);
    if (!reader)
        return found;

    while (!reader->atEnd()) {
        const std::string line = Trimmed(reader->readUntilNewline(std::string::npos));
        reader->readChar(); // the line feed, if any
        if (line.empty() || line[0] == '#')
            continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = Trimmed(line.substr(0, eq));
        const std::string value = Trimmed(line.substr(eq + 1));
        const int number = ComNumber(QString::fromLatin1(key.data(), qsizetype(key.size())));
        if (value.empty() || number == 0)
            continue;
        found[size_t(number)] = QFile::decodeName(QByteArray(value.data(), qsizetype(value.size())));
    }
    return found;
}

QString SerialDevice(int comNumber)
{
    return QStringLiteral("/dev/ttyS%1").arg(comNumber - 1);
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
    return MappedDevices(portsFile)[size_t(number)].value_or(SerialDevice(number));
#endif
}

std::array<QString, kPortNames> SystemPortNames(const QString &portsFile)
{
    std::array<QString, kPortNames> devices;
#ifdef Q_OS_WIN
    (void)portsFile;
    for (int n = 1; n <= kPortNames; ++n)
        devices[size_t(n - 1)] = QStringLiteral("COM%1").arg(n);
#else
    const auto mapped = MappedDevices(portsFile);
    for (int n = 1; n <= kPortNames; ++n)
        devices[size_t(n - 1)] = mapped[size_t(n)].value_or(SerialDevice(n));
#endif
    return devices;
}

} // namespace vv
