// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/textwriter.h"

#include <QString>

#include <string_view>

namespace vv::test {

// A text file written as the program writes its own (CR LF line ends,
// through the safe save), telling only whether it was written: for the
// fixtures of tests.
inline bool WriteTextFile(const QString &path, std::string_view content)
{
    return SaveTextFile(path, content).ok();
}

} // namespace vv::test
