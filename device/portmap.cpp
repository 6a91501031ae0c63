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

// The device that the ports file gives for COMn, if any. A later line for
// the same port wins over an earlier one, so an entry appended to the file
// takes effect. Lines that are not "COMn=path" are skipped.
std::optional<QString> MappedDevice(int comNumber, const QString &portsFile)
{
    std::optional<TextReader> reader = TextReader::open(portsFile);
    if (!reader)
        return std::nullopt;

    std::optional<QString> found;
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
        if (value.empty() || ComNumber(QString::fromLatin1(key.data(), qsizetype(key.size()))) != comNumber)
            continue;
        found = QFile::decodeName(QByteArray(value.data(), qsizetype(value.size())));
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
