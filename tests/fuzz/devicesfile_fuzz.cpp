// SPDX-License-Identifier: GPL-3.0-or-later
// The devices file: any file is either refused with a line that exists, or
// read into sections whose names can be folders' names, each with its port
// and programs, no name twice, and dated switches in order of day.

#include "core/devicesfile.h"

#include "fuzzcheck.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // One scratch file per process, rewritten for every input.
    static const QString file = QDir::tempPath() + QStringLiteral("/vorevudoder-fuzz-%1.devices").arg(::getpid());
    {
        QFile out(file);
        FUZZ_CHECK(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(out.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size));
    }
    vv::DevicesFileError error;
    const std::optional<vv::DevicesFile> read = vv::ReadDevicesFile(file, &error);
    const int lines = int(std::count(data, data + size, '\n')) + 1;
    if (!read) {
        FUZZ_CHECK(!error.message.isEmpty());
        FUZZ_CHECK(error.line >= 0 && error.line <= lines);
        return 0;
    }
    QStringList names;
    for (const vv::FleetDevice &device : read->devices) {
        FUZZ_CHECK(!device.name.isEmpty() && device.name != QLatin1String(".") && device.name != QLatin1String(".."));
        for (QChar c : device.name)
            FUZZ_CHECK(c != u'/' && c != u'\\' && c != u':' && c.unicode() >= 0x20);
        FUZZ_CHECK(!names.contains(device.name, Qt::CaseInsensitive));
        names.append(device.name);
        FUZZ_CHECK(!device.port.isEmpty() && !device.programs.isEmpty());
        FUZZ_CHECK(device.line >= 1 && device.line <= lines);
        for (size_t i = 0; i < device.switches.size(); ++i) {
            FUZZ_CHECK(device.switches[i].from.isValid());
            if (i > 0)
                FUZZ_CHECK(device.switches[i - 1].from < device.switches[i].from);
            FUZZ_CHECK(vv::DueProgramFile(device, device.switches[i].from) == device.switches[i].file);
        }
    }
    return 0;
}
