// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windowsignals.h"

#include "ui/windowshutdown.h"

#include <QSocketNotifier>

#ifndef Q_OS_WIN
#include <cerrno>
#include <csignal>
#include <iterator>
#include <utility>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace vv {

#ifdef Q_OS_WIN

// Turns SIGINT, SIGTERM and SIGHUP into an ordinary call from the event loop: the handler writes
// the signal's number into a socket pair, and a notifier on the other end reads it and ends the
// window through endFromOutside. The pair is global because a signal handler is given no object.
// On Windows nothing is installed.
WindowStopSignals::WindowStopSignals(WindowShutdown &) {}
WindowStopSignals::~WindowStopSignals() = default;

#else

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

int g_signalPipe[2] = {-1, -1};

void OnWindowStopSignal(int signal)
{
    // The interrupted code may be about to read errno.
    const int savedErrno = errno;
    const char number = char(signal);
    // write may be called in a signal handler, Qt's functions may not. The end is non-blocking, so
    // a full buffer cannot hang the interrupted code.
    ssize_t ignored = ::write(g_signalPipe[1], &number, 1);
    (void)ignored;
    errno = savedErrno;
}

// The signals the window takes over: those not ignored by whoever started
// it (under nohup, SIGHUP stays ignored and the window stays open).
bool g_handled[std::size(kSignals)] = {};

} // namespace

WindowStopSignals::WindowStopSignals(WindowShutdown &shutdown)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    ::fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
    m_notifier = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, &shutdown, [&shutdown] {
        char number = 0;
        ssize_t ignored = ::read(g_signalPipe[0], &number, 1);
        (void)ignored;
        // SIGTERM arrives as 15, and RunWindow then returns 128 + 15 = 143.
        shutdown.endFromOutside(true, number);
    });
    // Installed last: a handler needs the pair and the notifier in place.
    struct sigaction action {};
    action.sa_handler = OnWindowStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        struct sigaction previous {};
        g_handled[i] = ::sigaction(kSignals[i], nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN
                       && ::sigaction(kSignals[i], &action, nullptr) == 0;
    }
}

WindowStopSignals::~WindowStopSignals()
{
    // Handlers go first, so that no late signal writes to a closed descriptor.
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        if (std::exchange(g_handled[i], false))
            ::signal(kSignals[i], SIG_DFL);
    }
    m_notifier.reset();
    for (int &fd : g_signalPipe) {
        if (fd != -1)
            ::close(fd);
        fd = -1;
    }
}

#endif

} // namespace vv
