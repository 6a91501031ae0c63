// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayList>
#include <QStringList>

#include <optional>

namespace vv {

// The bytes of argv, taken before anything decodes them.
QByteArrayList ArgumentBytes(int argc, char **argv);

// The index of the first argument whose bytes do not come back from the
// text it was decoded into (file names are decoded as UTF-8), such as a
// file name written in another encoding; nullopt when every one does. A
// name that does not come back would reach a different file.
std::optional<qsizetype> UndecodableArgument(const QByteArrayList &raw, const QStringList &decoded);

} // namespace vv
