// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/systemerror.h"

#include <system_error>

namespace vv {

// Turns an errno value into its message text, decoded from the local 8-bit encoding.
QString SystemErrorText(int error)
{
    return QString::fromLocal8Bit(std::generic_category().message(error));
}

} // namespace vv
