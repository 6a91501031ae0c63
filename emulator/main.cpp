// SPDX-License-Identifier: GPL-3.0-or-later
// The time-switch emulator: serves the device's side of the serial protocol on
// a pseudo-terminal, for tests of the serial link and for demonstrations.

#include "emulator/options.h"
#include "emulator/pacing.h"
#include "emulator/statefile.h"
#include "emulator/timeswitch.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

    // Whether a client claimed the terminal for itself (TIOCEXCL); true
    // when the system cannot tell.
    bool claimed() const
    {
        int exclusive = 0;
        return ::ioctl(slave, TIOCGEXCL, &exclusive) != 0 || exclusive != 0;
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

timespec toTimespec(Clock::duration d)
{
    if (d < Clock::duration::zero())
        d = Clock::duration::zero();
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
    return timespec{time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
}

int serve(Terminal &term, TimeSwitch &device, const EmulatorOptions &options, int signalFd)
{
    LineOutput output(options.pace);
    LineInput input(options.pace);
    ClientWatch clients;
    if (!clients.start(term.slavePath))
        logLine(std::string("cannot watch the terminal for clients (") + std::generic_category().message(errno)
                + "); a client may read what an earlier one left unread");

    for (;;) {
        Clock::time_point now = Clock::now();
        input.take(now, [&](std::span<const uint8_t> arrived, Clock::time_point at) {
            output.add(device.receive(arrived, at), at);
        });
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

        // While bytes from the PC are still on their way to the device, the
        // next ones wait in the terminal until the next step of the line:
        // they cannot reach the device sooner, and reading them as they come
        // would wake this program for every byte the client writes.
        const bool readWhenReady = !options.pace || input.due() == std::nullopt;
        pollfd fds[3] = {
            {term.master, short((readWhenReady ? POLLIN : 0) | (output.waitingForRoom() ? POLLOUT : 0)), 0},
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
            // Only a claim costs the look through every process.
            if (events.closed && term.claimed() && !OtherProcessHolds(term.slavePath))
                ::ioctl(term.slave, TIOCNXCL);
        }
        if (fds[0].revents & POLLOUT)
            output.roomAvailable();
        if ((fds[0].revents & POLLIN) || !readWhenReady) {
            uint8_t buf[4096];
            const ssize_t n = ::read(term.master, buf, sizeof buf);
            if (n > 0)
                input.add(buf, std::size_t(n), Clock::now());
        }
        if (!(fds[0].revents & POLLIN) && (fds[0].revents & (POLLHUP | POLLERR))) {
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
