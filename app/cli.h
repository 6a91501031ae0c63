// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayList>
#include <QStringList>

namespace vv {

// True when the command draws pages or images (export with --pdf or
// --png), which needs a GUI application object though no window opens.
bool NeedsGuiApplication(int argc, char **argv);

// The options that stand before a command and for every command.
struct GlobalOptions {
    bool quiet = false;   // -q, --quiet: no notes, no progress
    bool verbose = false; // -v, --verbose: the device exchange on standard error
};

// Reads -q/--quiet or -v/--verbose into options; false for another option.
bool ReadGlobalOption(const QString &option, GlobalOptions &options);

// Runs one command-line mode command; returns the process exit code:
// 0 success, 1 the device exchange failed, 2 bad usage or a file that
// cannot be read or written (an argument whose bytes argumentBytes holds
// and that does not decode back to them among them), 3 a check or
// comparison found something.
int RunCommandLine(const QStringList &arguments, const QByteArrayList &argumentBytes);

} // namespace vv
