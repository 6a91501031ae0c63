// SPDX-License-Identifier: GPL-3.0-or-later
// The time-switch emulator: serves the device's side of the serial protocol on
// a pseudo-terminal, for tests of the serial link and for demonstrations.

#include "emulator/options.h"
#include "emulator/statefile.h"
#include "emulator/timeswitch.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <optional>
#include <span>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <system_error>
#include <vector>

using namespace vv::emu;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int ExitUsage = 2;
constexpr int ExitFailure = 1;
constexpr int ExitNoTerminal = 3;

// One byte every 1/960 s: 9600 baud with a start and a stop bit per byte.
constexpr std::chrono::nanoseconds BytePeriod{1'000'000'000 / 960};

const Clock::time_point StartTime = Clock::now();

void logLine(const std::string &line)
{
    const double t = std::chrono::duration<double>(Clock::now() - StartTime).count();
    std::fprintf(stderr, "[%9.3f] %s\n", t, line.c_str());
}

struct Terminal {
    int master = -1;
    // Kept open for the whole run, so that the master side never sees a
    // hang-up while the configurator closes and reopens the port before
    // each command, and so that the line settings survive those reopens.
    int slave = -1;
    std::string slavePath;

    ~Terminal()
    {
        if (slave >= 0)
            ::close(slave);
        if (master >= 0)
            ::close(master);
    }

    bool open(std::string &error)
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
            error = std::string("cannot get a pseudo-terminal: ") + std::generic_category().message(errno);
            return false;
        }
        char name[256];
        if (::ptsname_r(master, name, sizeof name) != 0) {
            error = std::string("cannot name the pseudo-terminal: ") + std::generic_category().message(errno);
            return false;
        }
        slavePath = name;
        slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (slave < 0) {
            error = "cannot open " + slavePath + ": " + std::generic_category().message(errno);
            return false;
        }
        // Raw bytes both ways: no echo back to the device, no line editing,
        // no CR/LF translation, no signal characters.
        termios tio{};
        if (::tcgetattr(slave, &tio) == 0) {
            ::cfmakeraw(&tio);
            ::cfsetispeed(&tio, B9600);
            ::cfsetospeed(&tio, B9600);
            tio.c_cflag |= CLOCAL | CREAD;
            ::tcsetattr(slave, TCSANOW, &tio);
        }
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        return true;
    }

    // Drops what the device sent but no client read.
    std::size_t dropUnread()
    {
        int unread = 0;
        if (::ioctl(slave, FIONREAD, &unread) != 0 || unread <= 0)
            return 0;
        ::tcflush(slave, TCIFLUSH);
        return std::size_t(unread);
    }
};

// Tells when a client opens or closes the terminal. Since this program holds
// the terminal open itself, bytes that a client left unread would otherwise
// wait for the next client; a real serial port loses them when it is closed.
class ClientWatch {
public:
    ~ClientWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // False when the system cannot watch the terminal; clients then get
    // what an earlier client left unread.
    bool start(const std::string &path)
    {
        m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd < 0)
            return false;
        if (::inotify_add_watch(m_fd, path.c_str(), IN_OPEN | IN_CLOSE) < 0) {
            ::close(m_fd);
            m_fd = -1;
            return false;
        }
        return true;
    }

    int fd() const { return m_fd; }

    struct Events {
        bool opened = false;
        bool closed = false;
    };

    // Reads the pending events.
    Events read()
    {
        Events events;
        alignas(inotify_event) char buf[4096];
        for (;;) {
            const ssize_t n = ::read(m_fd, buf, sizeof buf);
            if (n <= 0)
                return events;
            for (ssize_t i = 0; i < n;) {
                const auto *ev = reinterpret_cast<const inotify_event *>(buf + i);
                events.opened |= (ev->mask & IN_OPEN) != 0;
                events.closed |= (ev->mask & IN_CLOSE) != 0;
                i += ssize_t(sizeof(inotify_event) + ev->len);
            }
        }
    }

private:
    int m_fd = -1;
};

// Whether a process other than this one has the terminal open: a look at
// the descriptors of every process this one may see.
bool OtherProcessHolds(const std::string &terminal)
{
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return false;
    const std::string self = std::to_string(::getpid());
    bool held = false;
    while (!held) {
        const dirent *entry = ::readdir(proc);
        if (!entry)
            break;
        const std::string pid = entry->d_name;
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos || pid == self)
            continue;
        const std::string fdDir = "/proc/" + pid + "/fd";
        DIR *fds = ::opendir(fdDir.c_str());
        if (!fds)
            continue;
        while (const dirent *fd = ::readdir(fds)) {
            char target[256];
            const std::string link = fdDir + "/" + fd->d_name;
            const ssize_t n = ::readlink(link.c_str(), target, sizeof target);
            if (n > 0 && terminal.compare(0, std::string::npos, target, std::size_t(n)) == 0) {
                held = true;
                break;
            }
        }
        ::closedir(fds);
    }
    ::closedir(proc);
    return held;
}

// A symbolic link to the terminal, removed at exit if it still points there.
class TerminalLink {
public:
    ~TerminalLink()
    {
        if (m_path.empty())
            return;
        char target[4096];
        const ssize_t n = ::readlink(m_path.c_str(), target, sizeof target - 1);
        if (n >= 0 && std::string(target, std::size_t(n)) == m_target)
            ::unlink(m_path.c_str());
    }

    // Replaces an older link at `path`, never a file or folder.
    bool create(const std::string &path, const std::string &target, std::string &error)
    {
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
            error = path + " exists and is not a symbolic link";
            return false;
        }
        const std::string temp = path + ".new" + std::to_string(::getpid());
        ::unlink(temp.c_str());
        if (::symlink(target.c_str(), temp.c_str()) != 0 || ::rename(temp.c_str(), path.c_str()) != 0) {
            error = "cannot create the link " + path + ": " + std::generic_category().message(errno);
            ::unlink(temp.c_str());
            return false;
        }
        m_path = path;
        m_target = target;
        return true;
    }

private:
    std::string m_path;
    std::string m_target;
};

// Bytes on their way to the PC, either at once or one per BytePeriod.
class Output {
public:
    explicit Output(bool paced)
        : m_paced(paced)
    {
    }

    bool empty() const { return m_bytes.empty(); }
    bool waitingForRoom() const { return m_blocked; }

    void add(const std::vector<uint8_t> &bytes, Clock::time_point now)
    {
        if (bytes.empty())
            return;
        if (m_bytes.empty())
            m_next = now;
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    }

    std::size_t drop()
    {
        const std::size_t n = m_bytes.size();
        m_bytes.clear();
        return n;
    }

    void roomAvailable() { m_blocked = false; }

    // When the next paced byte is due; empty when nothing waits for a time.
    std::optional<Clock::time_point> due() const
    {
        if (!m_paced || m_bytes.empty() || m_blocked)
            return std::nullopt;
        return m_next;
    }

    // Writes every byte that is due; false on a write error.
    bool write(int fd, Clock::time_point now)
    {
        while (!m_bytes.empty() && !m_blocked) {
            std::size_t n = m_bytes.size();
            if (m_paced) {
                if (now < m_next)
                    return true;
                // A late wake-up sends the bytes it owes at once; a long
                // stall (the terminal was full) restarts the schedule.
                if (now - m_next > 4 * BytePeriod)
                    m_next = now;
                n = std::size_t((now - m_next) / BytePeriod) + 1;
                n = std::min(n, m_bytes.size());
            }
            uint8_t buf[1024];
            n = std::min(n, sizeof buf);
            std::copy_n(m_bytes.begin(), n, buf);
            const ssize_t w = ::write(fd, buf, n);
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                if (errno == EAGAIN || errno == EWOULDBLOCK) {
                    m_blocked = true;
                    return true;
                }
                return false;
            }
            m_bytes.erase(m_bytes.begin(), m_bytes.begin() + w);
            m_next += w * BytePeriod;
        }
        return true;
    }

private:
    bool m_paced;
    bool m_blocked = false;
    std::deque<uint8_t> m_bytes;
    Clock::time_point m_next;
};

// Bytes from the PC. Paced, they reach the device one per BytePeriod, as
// over a 9600 baud line: a pseudo-terminal would otherwise hand a whole
// block over at once and the device would answer long before a real one
// could have received it.
class Input {
public:
    explicit Input(bool paced)
        : m_paced(paced)
    {
    }

    void add(const uint8_t *bytes, std::size_t n, Clock::time_point now)
    {
        if (n == 0)
            return;
        if (m_bytes.empty())
            m_next = now + BytePeriod;
        m_bytes.insert(m_bytes.end(), bytes, bytes + n);
    }

    std::size_t drop()
    {
        const std::size_t n = m_bytes.size();
        m_bytes.clear();
        return n;
    }

    // When the next byte arrives; empty when none is on its way.
    std::optional<Clock::time_point> due() const
    {
        if (m_bytes.empty())
            return std::nullopt;
        return m_next;
    }

    // The bytes that have arrived by now: all of them when not paced.
    std::vector<uint8_t> take(Clock::time_point now)
    {
        std::size_t n = m_bytes.size();
        if (m_paced) {
            if (now < m_next)
                return {};
            n = std::min(n, std::size_t((now - m_next) / BytePeriod) + 1);
            m_next += std::int64_t(n) * BytePeriod;
        }
        std::vector<uint8_t> out(m_bytes.begin(), m_bytes.begin() + std::ptrdiff_t(n));
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + std::ptrdiff_t(n));
        return out;
    }

private:
    bool m_paced;
    std::deque<uint8_t> m_bytes;
    Clock::time_point m_next;
};

timespec toTimespec(Clock::duration d)
{
    if (d < Clock::duration::zero())
        d = Clock::duration::zero();
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
    return timespec{time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
}

int serve(Terminal &term, TimeSwitch &device, const EmulatorOptions &options, int signalFd)
{
    Output output(options.pace);
    Input input(options.pace);
    ClientWatch clients;
    if (!clients.start(term.slavePath))
        logLine(std::string("cannot watch the terminal for clients (") + std::generic_category().message(errno)
                + "); a client may read what an earlier one left unread");

    for (;;) {
        Clock::time_point now = Clock::now();
        if (const std::vector<uint8_t> arrived = input.take(now); !arrived.empty())
            output.add(device.receive(std::span<const uint8_t>(arrived), now), now);
        device.expire(now);
        if (!output.write(term.master, now)) {
            logLine(std::string("cannot write to the terminal: ") + std::generic_category().message(errno));
            return ExitFailure;
        }

        std::optional<Clock::time_point> wake = output.due();
        if (const auto d = input.due(); d && (!wake || *d < *wake))
            wake = *d;
        if (const auto d = device.deadline(); d && (!wake || *d < *wake))
            wake = *d + std::chrono::milliseconds(1);

        pollfd fds[3] = {
            {term.master, short(POLLIN | (output.waitingForRoom() ? POLLOUT : 0)), 0},
            {signalFd, POLLIN, 0},
            {clients.fd(), POLLIN, 0}, // ignored by poll while negative
        };
        timespec timeout{};
        if (wake)
            timeout = toTimespec(*wake - now);
        if (::ppoll(fds, 3, wake ? &timeout : nullptr, nullptr) < 0) {
            if (errno == EINTR)
                continue;
            logLine(std::string("poll failed: ") + std::generic_category().message(errno));
            return ExitFailure;
        }

        if (fds[1].revents & POLLIN) {
            signalfd_siginfo info{};
            if (::read(signalFd, &info, sizeof info) > 0 && options.verbose)
                logLine(std::string("stopping on ") + ::strsignal(int(info.ssi_signo)));
            return 0;
        }
        // Before the new client's bytes: an open is reported before anything
        // that the client writes afterwards.
        if (fds[2].revents & POLLIN) {
            const ClientWatch::Events events = clients.read();
            if (events.opened || events.closed) {
                const std::size_t stale = output.drop() + input.drop() + term.dropUnread();
                if (stale > 0 && options.verbose)
                    logLine(std::to_string(stale) + " bytes that no client read were dropped");
            }
            // A serial port client may claim the terminal for itself
            // (TIOCEXCL). Because this program keeps the terminal open, that
            // claim would outlive a client that ends without giving it back
            // and lock every later client out; it is given back once no
            // other process has the terminal open. A close while a client
            // still holds it (a second descriptor of the same client)
            // keeps the claim, so no second program gets in mid-transfer.
            if (events.closed && !OtherProcessHolds(term.slavePath))
                ::ioctl(term.slave, TIOCNXCL);
        }
        if (fds[0].revents & POLLOUT)
            output.roomAvailable();
        if (fds[0].revents & POLLIN) {
            uint8_t buf[4096];
            const ssize_t n = ::read(term.master, buf, sizeof buf);
            if (n > 0)
                input.add(buf, std::size_t(n), Clock::now());
        } else if (fds[0].revents & (POLLHUP | POLLERR)) {
            // Not expected while the slave side is held open; wait instead
            // of spinning on a hang-up that poll would report at once.
            ::poll(nullptr, 0, 100);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    const std::string program = argc > 0 ? argv[0] : "vorevudoder-emulator";
    EmulatorOptions options;
    if (const auto error = ParseOptions(std::vector<std::string>(argv + std::min(argc, 1), argv + argc), options)) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", program.c_str(), error->c_str(), program.c_str());
        return ExitUsage;
    }
    if (options.help) {
        std::fputs(UsageText(program).c_str(), stdout);
        return 0;
    }

    TimeSwitch device;
    if (!options.statePath.empty()) {
        DeviceMemory memory;
        std::string error;
        switch (LoadDeviceMemory(options.statePath, memory, error)) {
        case StateLoad::Loaded:
            device.setMemory(memory);
            break;
        case StateLoad::Missing:
            break;
        case StateLoad::Invalid:
            std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
            return ExitFailure;
        }
    }
    device.setMisbehaviour(options.misbehaviour);
    if (options.verbose)
        device.setLog(logLine);
    // Saved before the answer leaves: whoever has the acknowledgement can
    // rely on the state file. A block that cannot be saved is refused.
    if (!options.statePath.empty()) {
        device.setStore([&options](const DeviceMemory &memory, std::string &error) {
            if (SaveDeviceMemory(options.statePath, memory, error))
                return true;
            logLine("cannot save the device memory, block refused: " + error);
            return false;
        });
    }

    // The signals arrive through a descriptor that the serving loop polls.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    const int signalFd = ::signalfd(-1, &stopSignals, SFD_CLOEXEC);
    if (signalFd < 0) {
        std::fprintf(stderr, "%s: signalfd: %s\n", program.c_str(), std::generic_category().message(errno).c_str());
        return ExitFailure;
    }

    int status = 0;
    {
        Terminal term;
        std::string error;
        if (!term.open(error)) {
            std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
            return ExitNoTerminal;
        }
        TerminalLink link;
        if (!options.linkPath.empty() && !link.create(options.linkPath, term.slavePath, error)) {
            std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
            return ExitFailure;
        }
        std::printf("%s\n", term.slavePath.c_str());
        std::fflush(stdout);
        if (options.verbose)
            logLine("serving on " + term.slavePath + (options.pace ? ", 960 bytes/s" : ""));
        status = serve(term, device, options, signalFd);
    }
    ::close(signalFd);
    return status;
}
