// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <thread>

namespace vv {

// Reads the system's font configuration (fontconfig's configuration files
// and font caches), which is what the window's first text waits for.
void LoadFontConfiguration();

// Fills Qt's font database with the fonts of that configuration. The
// application must exist. The database is Qt's own and guarded by Qt's
// lock: a widget that needs a font meanwhile waits for it to be filled.
void LoadFontDatabase();

// Runs `load` on a thread of its own from construction on; wait() (or the
// destructor) returns once it is over. The window reads the font
// configuration so while the application connects to the display (the
// longest piece of work before the first paint, while the connection
// mostly waits on the display and the plugins' loading), and waits for it
// before Qt's font database is filled, which would otherwise read it a
// second time. The database is then filled so while the first widgets are
// made.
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
