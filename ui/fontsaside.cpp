// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/fontsaside.h"

#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <utility>

namespace vv {

void LoadFontConfiguration()
{
    // The configuration becomes fontconfig's current one, which Qt's font
    // database takes as it is. Should it fail, Qt's own call fails alike
    // and reports it.
    FcInit();
}

void LoadFontDatabase()
{
    // Asking for the families fills the database, once per process.
    (void)QFontDatabase::families();
}

FontsAside::FontsAside(std::function<void()> load)
    : m_thread(std::move(load))
{
}

FontsAside::~FontsAside()
{
    wait();
}

void FontsAside::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace vv
