// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/statefile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

namespace vv::emu {

namespace {

// Loads and saves the device memory as a file of fixed length: an 8-byte tag, then clock, program
// image and texts without gaps. Loading touches the caller's memory only after length and tag have
// been checked. Saving writes a temporary file and renames it over the target, so a failed write
// leaves the old file in place. systemError reads errno, so it has to run before another call can
// change it.
std::string systemError(const std::string &what, const std::string &path)
{
    return what + " " + path + ": " + std::generic_category().message(errno);
}

bool writeAll(int fd, const uint8_t *data, std::size_t size)
{
    // write may take fewer bytes than asked for, so the loop goes on from where it stopped; a call
    // interrupted by a signal is simply repeated.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

} // namespace

StateLoad LoadDeviceMemory(const std::string &path, DeviceMemory &memory, std::string &error)
{
    // Opened without waiting (a FIFO without a writer would block for
    // ever), and taken only when it is a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // A file that does not exist yet is no failure: error is left alone and the caller can
        // tell the case by Missing.
        if (errno == ENOENT)
            return StateLoad::Missing;
        error = systemError("cannot open", path);
        return StateLoad::Invalid;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = path + " is not a regular file";
        return StateLoad::Invalid;
    }
    // One byte more than a state file holds, to notice a longer file.
    uint8_t buf[StateFileBytes + 1];
    std::size_t got = 0;
    while (got < sizeof buf) {
        const ssize_t n = ::read(fd, buf + got, sizeof buf - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = systemError("cannot read", path);
            ::close(fd);
            return StateLoad::Invalid;
        }
        if (n == 0)
            break;
        got += std::size_t(n);
    }
    ::close(fd);
    // A file that is too long fills the extra byte and a short one stops early, so both fail the
    // length test before the tag is compared.
    if (got != StateFileBytes || std::memcmp(buf, StateFileTag, 8) != 0) {
        error = path + " is not a device state file";
        return StateLoad::Invalid;
    }
    // The order of these copies has to match the one in SaveDeviceMemory.
    const uint8_t *p = buf + 8;
    std::copy_n(p, ClockBytes, memory.clock.begin());
    p += ClockBytes;
    std::copy_n(p, ImageBytes, memory.image.begin());
    p += ImageBytes;
    std::copy_n(p, TextBytes, memory.texts.begin());
    return StateLoad::Loaded;
}

bool SaveDeviceMemory(const std::string &path, const DeviceMemory &memory, std::string &error)
{
    uint8_t buf[StateFileBytes];
    uint8_t *p = std::copy_n(reinterpret_cast<const uint8_t *>(StateFileTag), 8, buf);
    p = std::copy(memory.clock.begin(), memory.clock.end(), p);
    p = std::copy(memory.image.begin(), memory.image.end(), p);
    std::copy(memory.texts.begin(), memory.texts.end(), p);

    // A link is followed, so that it stays a link; what is not a regular
    // file (a FIFO, a device, a folder) is never replaced.
    std::string target = path;
    char resolved[PATH_MAX];
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::realpath(path.c_str(), resolved))
        target = resolved;
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = path + " is not a regular file; it was not replaced";
        return false;
    }

    // The temporary file lies beside the target because rename cannot cross file systems. mkstemp
    // writes the chosen name into temp.
    std::string temp = target + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = systemError("cannot create a temporary file for", path);
        return false;
    }
    // The data is flushed before the rename, so that the new name does not stand for content still
    // unwritten after a crash.
    bool ok = writeAll(fd, buf, sizeof buf) && ::fsync(fd) == 0;
    if (!ok)
        error = systemError("cannot write", temp);
    // Closing can fail too, but an earlier write error keeps its text.
    if (::close(fd) != 0 && ok) {
        error = systemError("cannot write", temp);
        ok = false;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        error = systemError("cannot replace", path);
        ok = false;
    }
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

} // namespace vv::emu
