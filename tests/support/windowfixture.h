// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/mainwindow.h"

#include "support/clocks.h"
#include "support/fakeserial.h"
#include "support/tempdir.h"
#include "support/widgetdriver.h"

#include <QString>

#include <memory>

namespace vv::test {

// What a widget test of the main window runs in: a scratch working folder
// (the window reads and writes its files there), a virtual clock, a
// scripted port and scripted dialogs, and the window made on them. A test
// class derives from it after QObject, sets it up in init() and takes it
// down in cleanup().
template <class ScriptedDialogs, class Backend = FakeBackend>
class WindowFixture {
protected:
    std::unique_ptr<WorkingFolder> dir;
    VirtualClock clock;
    std::unique_ptr<Backend> backend;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TMyForm> window;

    // False when the working folder could not be entered.
    bool setUpFixture()
    {
        dir = std::make_unique<WorkingFolder>();
        clock.elapsedMs = 0;
        backend = std::make_unique<Backend>(clock);
        dialogs = std::make_unique<ScriptedDialogs>();
        return dir->entered();
    }

    // The window goes first, while the port and the dialogs it uses are
    // still there; the working folder goes last.
    void tearDownFixture()
    {
        window.reset();
        dialogs.reset();
        backend.reset();
        dir.reset();
    }

    QString path(QAnyStringView name) const { return dir->path(name); }

    template <class T>
    T *child(const char *name) const
    {
        return FindControl<T>(window.get(), name);
    }
};

} // namespace vv::test
