// SPDX-License-Identifier: GPL-3.0-or-later
#include "argumentbytes.h"

#include <QFile>

namespace vv {

QByteArrayList ArgumentBytes(int argc, char **argv)
{
    QByteArrayList bytes;
    for (int i = 0; i < argc; ++i)
        bytes << QByteArray(argv[i]);
    return bytes;
}

std::optional<qsizetype> UndecodableArgument(const QByteArrayList &raw, const QStringList &decoded)
{
#ifdef Q_OS_WIN
    // Windows hands the arguments over as UTF-16; nothing is lost.
    (void)raw;
    (void)decoded;
    return std::nullopt;
#else
    if (raw.size() != decoded.size())
        return std::nullopt;
    for (qsizetype i = 1; i < raw.size(); ++i) {
        if (QFile::encodeName(decoded[i]) != raw[i])
            return i;
    }
    return std::nullopt;
#endif
}

} // namespace vv
