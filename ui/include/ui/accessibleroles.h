// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vv {

// What a screen reader is told about controls whose toolkit default says
// too little: the week view is a window and its chart a chart (not
// fillers), and a combo box is named by its accessible name (its current entry is its value, not its
// name). Installed once per process; later calls do nothing.
void InstallAccessibleRoles();

} // namespace vv
