// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The emulator program for a test: the emulator library's launcher, and
// the pseudo-terminal check that the tests skip on.

#include "emulator/emulatorprocess.h"
#include "support/pty.h"

namespace vv::test {

using emu::EmulatorProcess;

} // namespace vv::test
