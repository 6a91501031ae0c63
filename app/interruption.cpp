// SPDX-License-Identifier: GPL-3.0-or-later
#include "interruption.h"

#include "base/filesave.h"
#include "base/terminaltext.h"
#include "device/qtserialbackend.h"

#include <QByteArray>
#include <QCoreApplication>

#ifndef Q_OS_WIN
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>
#include <termios.h>
#include <unistd.h>
#endif

namespace vv {

#ifdef Q_OS_WIN

InterruptGuard::InterruptGuard(QtSerialBackend &backend)
    : m_backend(&backend)
{
}
InterruptGuard::InterruptGuard() = default;
InterruptGuard::~InterruptGuard() = default;
void InterruptGuard::noteBackupWritten(const QString &) {}
int InterruptGuard::stopSignal()
{
    return 0;
}
QString InterruptGuard::stopText(int signal)
{
    return QStringLiteral("stopped (signal %1)").arg(signal);
}
void InterruptGuard::watch(QtSerialBackend &) {}
void InterruptGuard::unwatch(QtSerialBackend &) {}
void RemoveTemporaryFilesOnStop() {}

#else

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The ports followed: each slot holds an open port's descriptor (-1 while
// none) and its settings as found. The settings are written before the
// descriptor is published and the descriptor is withdrawn before they
// change, so the handler never sees a half-written copy. Slots are taken
// and given back under a mutex, which the handler never touches.
constexpr size_t kPortSlots = 64;
struct WatchedPort {
    std::atomic<int> fd{-1};
    termios settings{};
    char lockPath[PATH_MAX] = {}; // the port's lock file, removed on a stop signal
    const void *owner = nullptr;  // the backend, or nullptr for a free slot
};
static_assert(std::atomic<int>::is_always_lock_free);
WatchedPort g_ports[kPortSlots];
std::mutex g_portsMutex;

struct sigaction g_previous[std::size(kSignals)];

// True while a fleet command runs: the handler then speaks of ports.
volatile sig_atomic_t g_severalPorts = 0;
// The first stop signal of a fleet command, 0 before one.
volatile sig_atomic_t g_stopSignal = 0;

void WatchPort(const void *owner, int fd, const termios *settings, const char *lockPath)
{
    const std::lock_guard<std::mutex> lock(g_portsMutex);
    WatchedPort *slot = nullptr;
    WatchedPort *free = nullptr;
    for (WatchedPort &port : g_ports) {
        if (port.owner == owner) {
            slot = &port;
            break;
        }
        if (!free && !port.owner)
            free = &port;
    }
    if (!slot) {
        if (fd < 0 || !free)
            return;
        slot = free;
    }
    slot->fd.store(-1, std::memory_order_seq_cst);
    if (fd < 0 || !settings) {
        slot->owner = nullptr;
        return;
    }
    slot->owner = owner;
    slot->settings = *settings;
    const size_t length = lockPath ? std::strlen(lockPath) : 0;
    // A path too long for the slot is not removed rather than cut.
    const size_t kept = length < sizeof slot->lockPath ? length : 0;
    std::memcpy(slot->lockPath, lockPath ? lockPath : "", kept);
    slot->lockPath[kept] = '\0';
    slot->fd.store(fd, std::memory_order_seq_cst);
}

void ForgetPorts()
{
    const std::lock_guard<std::mutex> lock(g_portsMutex);
    for (WatchedPort &port : g_ports) {
        port.fd.store(-1, std::memory_order_seq_cst);
        port.owner = nullptr;
    }
}

template <size_t N>
void Say(const char (&text)[N])
{
    // Nothing more can be done about a failed write to standard error.
    ssize_t ignored = ::write(STDERR_FILENO, text, N - 1);
    (void)ignored;
}

// The messages for a stop after a complete backup, one per signal, composed
// before any signal can need them; published by g_backupNoted once whole.
constexpr size_t kNoteBytes = 4096;
char g_backupNotes[std::size(kSignals)][kNoteBytes];
size_t g_backupNoteLengths[std::size(kSignals)];
volatile sig_atomic_t g_backupNoted = 0;

void OnStopSignal(int signal)
{
    // A save cut short leaves its old file as it was; its temporary file
    // goes as well, and so does every lock on a port.
    RemoveTemporaryFiles();
    QtSerialBackend::removeOwnLocks();
    for (WatchedPort &port : g_ports) {
        const int fd = port.fd.load(std::memory_order_seq_cst);
        if (fd >= 0) {
            ::tcsetattr(fd, TCSANOW, &port.settings);
            // The process ends here without running any destructor: the
            // lock that claims the port would outlive it.
            if (port.lockPath[0] != '\0')
                ::unlink(port.lockPath);
        }
    }
    if (g_severalPorts && !g_stopSignal) {
        // The fleet ends its devices' work itself and reports every device
        // before it ends; a second signal ends the process at once.
        g_stopSignal = signal;
        return;
    }
    if (g_severalPorts) {
        switch (signal) {
        case SIGINT:
            Say("vorevudoder: interrupted (SIGINT); every open port was put back as it was found; a device that was "
                "being uploaded may hold a mix of new and old programs\n");
            break;
        case SIGTERM:
            Say("vorevudoder: terminated (SIGTERM); every open port was put back as it was found; a device that was "
                "being uploaded may hold a mix of new and old programs\n");
            break;
        default:
            Say("vorevudoder: hung up (SIGHUP); every open port was put back as it was found; a device that was "
                "being uploaded may hold a mix of new and old programs\n");
            break;
        }
        ::_exit(128 + signal);
    }
    if (g_backupNoted) {
        for (size_t i = 0; i < std::size(kSignals); ++i) {
            if (kSignals[i] == signal) {
                ssize_t ignored = ::write(STDERR_FILENO, g_backupNotes[i], g_backupNoteLengths[i]);
                (void)ignored;
                ::_exit(128 + signal);
            }
        }
    }
    switch (signal) {
    case SIGINT:
        Say("vorevudoder: interrupted (SIGINT); the port was put back as it was found, no file was written\n");
        break;
    case SIGTERM:
        Say("vorevudoder: terminated (SIGTERM); the port was put back as it was found, no file was written\n");
        break;
    default:
        Say("vorevudoder: hung up (SIGHUP); the port was put back as it was found, no file was written\n");
        break;
    }
    ::_exit(128 + signal);
}

// Outside the device commands: the temporary file of a save in progress
// removed, then the signal's default action (the process ends as killed by
// it).
void OnStopSignalOutsideDevice(int signal)
{
    RemoveTemporaryFiles();
    QtSerialBackend::removeOwnLocks();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

} // namespace

void RemoveTemporaryFilesOnStop()
{
    struct sigaction action {};
    action.sa_handler = OnStopSignalOutsideDevice;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        sigaddset(&action.sa_mask, signal);
    for (int signal : kSignals) {
        struct sigaction previous {};
        // A signal ignored by whoever started the program (nohup) stays so.
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN)
            ::sigaction(signal, &action, nullptr);
    }
}

InterruptGuard::InterruptGuard(QtSerialBackend &backend)
    : InterruptGuard()
{
    g_severalPorts = 0;
    m_backend = &backend;
    watch(backend);
}

InterruptGuard::InterruptGuard()
{
    g_stopSignal = 0;
    g_severalPorts = 1;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // One stop signal at a time: a second one waits for the first to end
    // the process.
    for (int signal : kSignals)
        sigaddset(&action.sa_mask, signal);
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], &action, &g_previous[i]);
        // A signal ignored by whoever started the program (nohup) stays so.
        if (g_previous[i].sa_handler == SIG_IGN)
            ::sigaction(kSignals[i], &g_previous[i], nullptr);
    }
}

void InterruptGuard::noteBackupWritten(const QString &path)
{
    g_backupNoted = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    const char *names[] = {"interrupted (SIGINT)", "terminated (SIGTERM)", "hung up (SIGHUP)"};
    static_assert(std::size(names) == std::size(kSignals));
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        const QString text =
            QStringLiteral("vorevudoder: ") + QLatin1String(names[i])
            + QCoreApplication::translate("vv::Interruption", "; the port was put back as it was found; the device's "
                                                              "programs were backed up whole to %1; the upload was not "
                                                              "completed, and no other file was written")
                  .arg(EscapedForTerminal(path))
            + QLatin1Char('\n');
        QByteArray bytes = text.toUtf8();
        if (bytes.size() > qsizetype(kNoteBytes)) {
            bytes.truncate(qsizetype(kNoteBytes) - 1);
            bytes.back() = '\n';
        }
        std::memcpy(g_backupNotes[i], bytes.constData(), size_t(bytes.size()));
        g_backupNoteLengths[i] = size_t(bytes.size());
    }
    std::atomic_signal_fence(std::memory_order_seq_cst);
    g_backupNoted = 1;
}

InterruptGuard::~InterruptGuard()
{
    g_backupNoted = 0;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    if (m_backend)
        unwatch(*m_backend);
    ForgetPorts();
    g_severalPorts = 0;
}

int InterruptGuard::stopSignal()
{
    return g_stopSignal;
}

QString InterruptGuard::stopText(int signal)
{
    switch (signal) {
    case SIGINT:
        return QStringLiteral("interrupted (SIGINT)");
    case SIGTERM:
        return QStringLiteral("terminated (SIGTERM)");
    case SIGHUP:
        return QStringLiteral("hung up (SIGHUP)");
    default:
        return QStringLiteral("stopped (signal %1)").arg(signal);
    }
}

void InterruptGuard::watch(QtSerialBackend &backend)
{
    backend.setPortWatcher(WatchPort);
}

void InterruptGuard::unwatch(QtSerialBackend &backend)
{
    backend.setPortWatcher(nullptr);
    WatchPort(&backend, -1, nullptr, nullptr);
}

#endif

} // namespace vv
