// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace vv {

// The system's files and device texts are single bytes of the
// Windows-1250 (Central European) code page.
QString FromCp1250(std::string_view bytes);

// Whether bytes hold a byte above 0x7F: text that the converter is needed
// for. The lower half of the code page is ASCII.
bool HoldsUpperHalf(std::string_view bytes);

// Characters that the code page cannot hold become '?'.
std::string ToCp1250(const QString &text);

} // namespace vv
