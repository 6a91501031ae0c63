// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/version.h"

namespace vv {

// Both texts are fixed at compile time from the build's string macros.
QString VersionText()
{
    return QStringLiteral(VOREVUDODER_VERSION);
}

QString ShortVersionText()
{
    return QStringLiteral(VOREVUDODER_VERSION_MAJOR "." VOREVUDODER_VERSION_MINOR);
}

} // namespace vv
