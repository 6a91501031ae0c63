// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace vv {

// A text from a file (a word of a program file, a language text, a path)
// made safe to print on a terminal: every control character but the line
// feed and the tab (C0, DEL and C1) is shown as \xNN, so that a file can
// never send escape sequences to the terminal.
QString EscapedForTerminal(const QString &text);

} // namespace vv
