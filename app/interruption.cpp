// SPDX-License-Identifier: GPL-3.0-or-later
#include "interruption.h"

#include "base/filesave.h"
#include "base/terminaltext.h"
#include "device/qtserialbackend.h"

#include <QByteArray>
#include <QCoreApplication>

#ifndef Q_OS_WIN
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>
#include <termios.h>
#include <unistd.h>
#endif

namespace vv {
namespace {

struct InterruptionText {
    Q_DECLARE_TR_FUNCTIONS(vv::Interruption)
};

} // namespace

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
    return InterruptionText::tr("stopped (signal %1)").arg(signal);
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

// A message the handler writes, composed in the loaded language before any
// signal can need it: the handler may not translate or allocate.
constexpr size_t kNoteBytes = 4096;
struct SignalNote {
    char bytes[kNoteBytes];
    size_t length = 0;
};

void Compose(SignalNote &note, const QString &text)
{
    QByteArray bytes = (QStringLiteral("vorevudoder: ") + text + QLatin1Char('\n')).toUtf8();
    if (bytes.size() > qsizetype(kNoteBytes)) {
        bytes.truncate(qsizetype(kNoteBytes) - 1);
        bytes.back() = '\n';
    }
    std::memcpy(note.bytes, bytes.constData(), size_t(bytes.size()));
    note.length = size_t(bytes.size());
}

void Say(const SignalNote &note)
{
    // Nothing more can be done about a failed write to standard error.
    ssize_t ignored = ::write(STDERR_FILENO, note.bytes, note.length);
    (void)ignored;
}

size_t SignalIndex(int signal)
{
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        if (kSignals[i] == signal)
            return i;
    }
    return std::size(kSignals) - 1;
}

// For each stop signal: the fleet's message at a second signal, and a
// device command's. Composed by each guard before it takes the signals.
SignalNote g_fleetNotes[std::size(kSignals)];
SignalNote g_portNotes[std::size(kSignals)];

// The messages for a stop after a complete backup, one per signal;
// published by g_backupNoted once whole.
SignalNote g_backupNotes[std::size(kSignals)];
volatile sig_atomic_t g_backupNoted = 0;

void OnStopSignal(int signal)
{
    // During a fleet command the handler returns to the code it
    // interrupted, which may be about to read errno of its own call: the
    // calls below (a lock file already gone, a port that cannot be set)
    // must not change it.
    const int interruptedErrno = errno;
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
        errno = interruptedErrno;
        return;
    }
    const size_t index = SignalIndex(signal);
    Say(g_severalPorts ? g_fleetNotes[index] : g_backupNoted ? g_backupNotes[index] : g_portNotes[index]);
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
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        const QString stop = stopText(kSignals[i]);
        Compose(g_fleetNotes[i], InterruptionText::tr("%1; every open port was put back as it was found; a device "
                                                      "that was being uploaded may hold a mix of new and old programs")
                                     .arg(stop));
        Compose(g_portNotes[i],
                InterruptionText::tr("%1; the port was put back as it was found, no file was written").arg(stop));
    }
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
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        Compose(g_backupNotes[i],
                stopText(kSignals[i])
                    + InterruptionText::tr("; the port was put back as it was found; the device's programs were "
                                           "backed up whole to %1; the upload was not completed, and no other file "
                                           "was written")
                          .arg(EscapedForTerminal(path)));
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
        return InterruptionText::tr("interrupted (SIGINT)");
    case SIGTERM:
        return InterruptionText::tr("terminated (SIGTERM)");
    case SIGHUP:
        return InterruptionText::tr("hung up (SIGHUP)");
    default:
        return InterruptionText::tr("stopped (signal %1)").arg(signal);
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
