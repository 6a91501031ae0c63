// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "programs/programcompare.h"
#include "programs/programtable.h"

#include <vector>

namespace vv {

struct DeviceContext;

enum class VerifyOutcome {
    Identical,      // all 100 programs agree
    Different,      // at least one program differs
    DownloadFailed, // the device's programs could not be read; its message was shown
};

struct VerifyResult {
    VerifyOutcome outcome = VerifyOutcome::DownloadFailed;
    std::vector<SlotDifference> differences; // for Different, in slot order
    // The two copies compared, for a table of them side by side: the PC's
    // (or the table's) and the device's (or the other file's).
    ProgramTable pc{};
    ProgramTable device{};
};

// Reads the device's programs into a copy, with the download's bytes,
// messages and info panel states, and compares them with `pc`. Neither
// `pc` nor the application's table is changed. A device that holds no
// programs counts as 100 empty slots, so it differs from any table with a
// program in it.
VerifyResult VerifyPrograms(DeviceContext &ctx, const ProgramTable &pc);

} // namespace vv
