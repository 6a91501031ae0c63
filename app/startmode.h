// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vv {

// True when the arguments are for the command line: a command word (or a
// misspelt one, which is a usage error) or an option other than Qt's own
// window options (-platform, -style, -geometry, ...). False, for the
// window, when there is nothing else, or only a program file to open after
// any window options: FILE.dat, or the path of an existing file of another
// name.
bool IsCommandLineMode(int argc, char **argv);

} // namespace vv
