// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Pseudo-terminals, for the tests that play a device or a serial port
// client on a terminal line. POSIX only.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace vv::test {

// Whether the system hands out pseudo-terminals whose other end can be
// opened (containers without /dev/pts do not). Tests that need one skip
// where this is false.
inline bool ptyAvailable()
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0)
        return false;
    bool usable = false;
    if (::grantpt(master) == 0 && ::unlockpt(master) == 0) {
        if (const char *name = ::ptsname(master)) {
            const int slave = ::open(name, O_RDWR | O_NOCTTY);
            usable = slave >= 0;
            if (usable)
                ::close(slave);
        }
    }
    ::close(master);
    return usable;
}

} // namespace vv::test
