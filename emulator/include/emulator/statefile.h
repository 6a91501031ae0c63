// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "emulator/timeswitch.h"

#include <string>

namespace vv::emu {

// The device memory kept between runs: an 8-byte tag, the six clock bytes,
// the 800-byte program image and the 256 text bytes, 1070 bytes in all.
inline constexpr char StateFileTag[] = "VVTSMEM1";
inline constexpr std::size_t StateFileBytes = 8 + ClockBytes + ImageBytes + TextBytes;

enum class StateLoad { Loaded, Missing, Invalid };

// Missing only when the file does not exist; a file that cannot be read or
// is not a state file is Invalid, with the reason in `error`, and `memory` is
// left as it was.
StateLoad LoadDeviceMemory(const std::string &path, DeviceMemory &memory, std::string &error);

// Writes a temporary file beside `path` and renames it over `path`, so the
// file is always either the old or the new memory. False with the reason in
// `error`; the old file then stays.
bool SaveDeviceMemory(const std::string &path, const DeviceMemory &memory, std::string &error);

} // namespace vv::emu
