// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QWidget;

namespace vv {

// Runs the configurator's window: the application object, the start-up
// sequence, the message loop, and the last-resort message for an error
// that escapes them. beforeShow, when given, sees the window once it is
// built and placed, just before it is shown (the start-up benchmark hooks
// its first paint there). Returns the process exit code.
int RunWindow(int &argc, char **argv, const std::function<void(QWidget &)> &beforeShow = {});

} // namespace vv
