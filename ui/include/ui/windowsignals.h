// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

class QSocketNotifier;

namespace vv {

class WindowShutdown;

// While alive, SIGINT, SIGTERM and SIGHUP end the window in order instead
// of at once: the handler only writes the signal's number to a pipe, and
// the window's thread reads it and calls WindowShutdown::endFromOutside (the
// transfer stopped, the port put back, changed programs kept in the
// recovery file, no lock left), and the program then ends with 128 plus
// the signal's number. A signal that was ignored when the window started
// (SIGHUP under nohup) stays ignored. Afterwards the signals have their
// default actions again. One at a time; nothing on Windows.
class WindowStopSignals {
public:
    explicit WindowStopSignals(WindowShutdown &shutdown);
    ~WindowStopSignals();
    WindowStopSignals(const WindowStopSignals &) = delete;
    WindowStopSignals &operator=(const WindowStopSignals &) = delete;

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace vv
