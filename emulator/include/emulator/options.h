// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "emulator/timeswitch.h"

#include <optional>
#include <string>
#include <vector>

namespace vv::emu {

struct EmulatorOptions {
    std::string linkPath;  // symlink to the pseudo-terminal; empty: none
    std::string statePath; // device memory kept across runs; empty: none
    bool pace = false;     // send at 960 bytes per second, like the real line
    bool verbose = false;  // one line per command and block on standard error
    bool help = false;
    Misbehaviour misbehaviour;
};

// Parses the arguments after the program name. Returns an error sentence for
// the first argument that is not understood; `options` is then incomplete.
std::optional<std::string> ParseOptions(const std::vector<std::string> &args, EmulatorOptions &options);

// 0..255, decimal or with a 0x prefix.
std::optional<uint8_t> ParseByteValue(const std::string &text);

std::string UsageText(const std::string &program);

} // namespace vv::emu
