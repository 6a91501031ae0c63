// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define VV_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VV_TEST_ASAN 1
#endif
#endif

namespace vv::test {

// Runs body in a child process whose address space may grow by at most
// headroom bytes beyond what it starts with, so that a reader that takes a
// whole large file into memory fails there (std::bad_alloc ends the child)
// instead of slowly succeeding. True when body returned true. Under
// AddressSanitizer, which reserves terabytes of address space, body runs
// without the limit.
inline bool RunWithMemoryHeadroom(long headroom, const std::function<bool()> &body)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
#ifndef VV_TEST_ASAN
        long pages = 0;
        if (std::FILE *statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        const rlim_t limit = rlim_t(pages * ::sysconf(_SC_PAGESIZE) + headroom);
        const rlimit as{limit, limit};
        ::setrlimit(RLIMIT_AS, &as);
#else
        (void)headroom;
#endif
        bool ok = false;
        try {
            ok = body();
        } catch (...) {
        }
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace vv::test
