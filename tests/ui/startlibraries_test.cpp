// SPDX-License-Identifier: GPL-3.0-or-later
// The window started as the program starts it, on a serial port (a
// pseudo-terminal), up to its first paint and the work that follows it:
// Qt's network and printing libraries are not mapped, since only a network
// port and printing load them. This program links neither the network
// ports nor the print module in, just as the program does not.

#include "support/pty.h"
#include "ui/firstpaint.h"
#include "ui/windowapp.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// The libraries of this process that match `names`, from its memory map.
QStringList MappedLibraries(const QList<QByteArray> &names)
{
    QStringList found;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(/proc/self/maps cannot be read)")};
    for (const QByteArray &line : maps.readAll().split('\n')) {
        for (const QByteArray &name : names) {
            const QString path = QString::fromLocal8Bit(line.mid(line.indexOf('/')));
            if (line.contains(name) && !found.contains(path))
                found << path;
        }
    }
    return found;
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char **argv)
{
    if (!vv::test::ptyAvailable()) {
        std::puts("SKIP: no pseudo-terminals");
        return 77;
    }
    const int device = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (device < 0 || ::grantpt(device) != 0 || ::unlockpt(device) != 0)
        return 1;
    const QByteArray line = ::ptsname(device);

    // Settings and ports file in the working folder, the preferences, the
    // journal and the decoded texts in folders of their own.
    QTemporaryDir work;
    if (!work.isValid() || ::chdir(QFile::encodeName(work.path()).constData()) != 0)
        return 1;
    ::setenv("XDG_CONFIG_HOME", QFile::encodeName(work.filePath(QStringLiteral("config"))).constData(), 1);
    ::setenv("XDG_DATA_HOME", QFile::encodeName(work.filePath(QStringLiteral("data"))).constData(), 1);
    ::setenv("XDG_CACHE_HOME", QFile::encodeName(work.filePath(QStringLiteral("cache"))).constData(), 1);
    if (!WriteFile(QStringLiteral("vorevudoder.cfg"), "SP:COM1\r\n" VV_DATA_DIR "/qrvllnghun.lng")
        || !WriteFile(QStringLiteral("vorevudoder.ports"), "COM1=" + line + '\n'))
        return 1;

    QStringList mapped;
    bool painted = false;
    const int end = vv::RunWindow(argc, argv, [&](QWidget &window) {
        vv::AfterFirstPaint(window, [&] {
            painted = true;
            // Give the work queued behind the first paint (the port list,
            // the journal) a moment to start before looking.
            QTimer::singleShot(200, [&] {
                mapped = MappedLibraries({"libQt6Network", "libQt6PrintSupport", "libcups"});
                QCoreApplication::quit();
            });
        });
    });
    ::close(device);
    if (end != 0 || !painted) {
        std::printf("FAIL: the window ended with %d before it was painted\n", end);
        return 1;
    }
    if (!mapped.isEmpty()) {
        std::printf("FAIL: mapped at start-up:\n%s\n", qPrintable(mapped.join(QLatin1Char('\n'))));
        return 1;
    }
    std::puts("PASS: neither the network nor the printing library is mapped");
    return 0;
}
