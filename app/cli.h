#pragma once

#include <QStringList>

namespace vv {

// True when the arguments ask for a command-line mode command (upload,
// download, set-clock, send-texts, list, --help) instead of the window.
bool IsCommandLineMode(int argc, char **argv);

// Runs one command-line mode command; returns the process exit code:
// 0 success, 1 the device exchange failed, 2 bad usage or a file that
// cannot be read or written.
int RunCommandLine(const QStringList &arguments);

} // namespace vv
