// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace vv {

// The program's version, written once as the build's project version.
QString VersionText();      // "2.3.0": what --version prints
QString ShortVersionText(); // "2.3": major and minor, as the about box shows it

} // namespace vv
