// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/filesave.h"

#include <QString>

#include <string_view>

namespace vv {

// Writes a text file: every '\n' of the content becomes CR LF, bytes are
// written unchanged (Windows-1250), through the safe save of every file
// (SaveFileBytes): a target that is not a regular file is refused and left
// alone, the previous file stays exactly as it was on any failure, also
// where the folder forbids new files and the file is written in place.
SaveResult SaveTextFile(const QString &path, std::string_view content);

// The bytes of a text file: every '\n' of the content becomes CR LF.
QByteArray TextFileBytes(std::string_view content);

} // namespace vv
