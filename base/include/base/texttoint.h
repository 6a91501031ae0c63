// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vv {

// Converts a text into a 32-bit signed integer, or fails with nullopt.
// Accepted: leading blanks (character 32 only), then either an optional
// '+' or '-' and one or more decimal digits, or one of the prefixes
// "$", "x", "X", "0x", "0X" (no sign) and one or more hexadecimal digits.
// Nothing may follow the digits; the value must fit 32 bits. Hexadecimal
// values are taken as 32-bit patterns, so "$FFFFFFFF" is -1.
std::optional<int32_t> TextToInt(std::string_view text);

} // namespace vv
