#pragma once

#include <QStringList>

namespace vv {

// True when the first argument is a word (a command, or a misspelt one,
// which is a usage error) or --help / --version, instead of nothing or an
// option of the window itself.
bool IsCommandLineMode(int argc, char **argv);

// True when the command draws pages or images (export with --pdf or
// --png), which needs a GUI application object though no window opens.
bool NeedsGuiApplication(int argc, char **argv);

// Runs one command-line mode command; returns the process exit code:
// 0 success, 1 the device exchange failed, 2 bad usage or a file that
// cannot be read or written, 3 a check or comparison found something.
int RunCommandLine(const QStringList &arguments);

} // namespace vv
