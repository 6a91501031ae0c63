// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <thread>

namespace vv {

// Reads the system's font configuration (fontconfig's configuration files
// and font caches), which is what the window's first text waits for.
void LoadFontConfiguration();

// Runs `load` on a thread of its own from construction on. The window
// starts one before the application connects to the display: reading the
// font configuration is the longest piece of work before the first paint,
// and the connection mostly waits on the display and the plugins' loading
// meanwhile. wait() (or the destructor) returns once the load is over; the
// window waits before it makes its first widget, so that Qt's font
// database finds the configuration loaded rather than loading it a second
// time beside the thread.
class FontsAside
{
public:
    explicit FontsAside(std::function<void()> load = LoadFontConfiguration);
    ~FontsAside();
    FontsAside(const FontsAside &) = delete;
    FontsAside &operator=(const FontsAside &) = delete;

    void wait();

private:
    std::thread m_thread;
};

} // namespace vv
