// SPDX-License-Identifier: GPL-3.0-or-later
// The ports file: any file maps each of COM1..COM9 either to its serial
// device or to a path without surrounding white space or line feeds; the
// name matches in any letter case; other names are paths as given.

#include "device/portmap.h"

#include "fuzzcheck.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <optional>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // One scratch file per process, rewritten for every input.
    static const QString file = QDir::tempPath() + QStringLiteral("/vorevudoder-fuzz-%1.ports").arg(::getpid());
    {
        QFile out(file);
        FUZZ_CHECK(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(out.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size));
    }
    for (int n = 1; n <= 9; ++n) {
        const QString name = QStringLiteral("COM%1").arg(n);
        const QString device = vv::SystemPortName(name, file);
        FUZZ_CHECK(!device.isEmpty());
        FUZZ_CHECK(device == device.trimmed());
        FUZZ_CHECK(!device.contains(QLatin1Char('\n')) && !device.contains(QLatin1Char('\r')));
        FUZZ_CHECK(vv::SystemPortName(name.toLower(), file) == device);
    }
    FUZZ_CHECK(vv::SystemPortName(QStringLiteral("/dev/ttyUSB0"), file) == QStringLiteral("/dev/ttyUSB0"));

    // The rewrite keeps every byte when nothing changes, and a changed
    // mapping reads back as asked. Paths that are not valid UTF-8 do not
    // come back from the names the mapping holds; they are left out.
    const QByteArray raw(reinterpret_cast<const char *>(data), qsizetype(size));
    if (QString::fromUtf8(raw).toUtf8() != raw)
        return 0;
    const vv::PortMapping current = vv::ReadPortMapping(file);
    if (const std::optional<QByteArray> same = vv::RewritePortsFile(raw, current))
        FUZZ_CHECK(*same == raw);
    vv::PortMapping wanted = current;
    const size_t k = size % wanted.size();
    wanted[k] = wanted[k].isEmpty() ? QStringLiteral("/dev/fuzz%1").arg(size) : QString();
    if (const std::optional<QByteArray> changed = vv::RewritePortsFile(raw, wanted)) {
        QFile out(file);
        FUZZ_CHECK(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(out.write(*changed) == changed->size());
        out.close();
        FUZZ_CHECK(vv::ReadPortMapping(file) == wanted);
    }
    return 0;
}
