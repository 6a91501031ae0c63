// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's stop-signal handler during a fleet command, on a
// pseudo-terminal that stands in for a device's port.

#include "interruption.h"

#include "device/portmap.h"
#include "device/qtserialbackend.h"

#include "support/pty.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace vv {
namespace {

// A first stop signal during a fleet command is noted for the fleet, which
// ends its devices' work and reports every one: the handler puts the open
// port back and returns to the code it interrupted with that code's errno,
// even when its own calls fail (here the removal of a lock file that is
// already gone).
TEST(InterruptGuard, FirstStopOfAFleetCommandKeepsTheInterruptedErrno)
{
    if (!test::ptyAvailable())
        GTEST_SKIP() << "no pseudo-terminal available";
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const QString port = QString::fromLocal8Bit(::ptsname(master));

    const InterruptGuard guard;
    QtSerialBackend backend;
    InterruptGuard::watch(backend);
    ASSERT_TRUE(backend.open(port)) << backend.errorString().toStdString();
    bool lockRemoved = false;
    for (const char *folder : {"/var/lock", "/run/lock", "/var/lock/lockdev", "/tmp"})
        lockRemoved |= QFile::remove(QLatin1String(folder) + QLatin1Char('/') + LockFileName(RealDevicePath(port)));
    if (!lockRemoved) {
        backend.close();
        ::close(master);
        GTEST_SKIP() << "no lock file was taken for the port";
    }

    errno = EDOM;
    ::raise(SIGINT);
    const int after = errno;
    EXPECT_EQ(after, EDOM);
    EXPECT_EQ(InterruptGuard::stopSignal(), SIGINT);

    InterruptGuard::unwatch(backend);
    backend.close();
    ::close(master);
}

} // namespace
} // namespace vv
