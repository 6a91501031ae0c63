// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/textwriter.h"

#include <QByteArray>

namespace vv {

// Turns each LF into CR LF, then hands the bytes on to be saved.
QByteArray TextFileBytes(std::string_view content)
{
    QByteArray bytes;
    // Room for one CR per 16 characters; text with shorter lines only makes the buffer grow.
    bytes.reserve(qsizetype(content.size() + content.size() / 16 + 2));
    for (char c : content) {
        if (c == '\n')
            bytes.append('\r');
        bytes.append(c);
    }
    return bytes;
}

SaveResult SaveTextFile(const QString &path, std::string_view content)
{
    return SaveFileBytes(path, TextFileBytes(content));
}

} // namespace vv
