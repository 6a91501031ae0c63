#pragma once

#include <QString>

#include <string_view>

namespace vv {

// Writes a text file: every '\n' of the content becomes CR LF, bytes are
// written unchanged (Windows-1250). The file is written to a temporary file
// in the same folder, flushed to disk, and only then renamed over the
// target, so a failure at any point (full disk, I/O error, no permission)
// leaves the previous file exactly as it was. A folder that forbids new
// files but holds a writable target (a shared folder) gets the file written
// in place, where a failure can leave it part-written. A name too long for
// the usual temporary name gets a temporary file with a short name. Returns
// false on any failure.
bool WriteTextFile(const QString &path, std::string_view content);

} // namespace vv
