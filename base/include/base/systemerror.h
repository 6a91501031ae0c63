// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace vv {

// The system's sentence for an error number (errno), as the C library
// words it. Safe on any thread: device commands and the fleet call it off
// the main thread, where strerror's shared buffer would race.
QString SystemErrorText(int error);

} // namespace vv
