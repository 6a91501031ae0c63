// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

namespace vv::test {

#ifndef _WIN32

// While alive, no file this process writes may grow beyond `bytes`: a write
// past it fails with EFBIG, as on a full disk. Works for root too, where
// permissions cannot be used to make a write fail.
class FileSizeLimit {
public:
    static constexpr bool kAvailable = true;

    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

#else

// Windows has no limit of a process's file sizes; the tests that need one
// skip there.
class FileSizeLimit {
public:
    static constexpr bool kAvailable = false;

    explicit FileSizeLimit(unsigned long long) {}
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
};

#endif

} // namespace vv::test
