// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/verify.h"

#include "device/devicecommands.h"

namespace vv {

VerifyResult VerifyPrograms(DeviceContext &ctx, const ProgramTable &pc)
{
    // Slots are reset before the download, so any slot it leaves untouched is compared in its
    // reset state.
    ProgramTable device{};
    for (int slot = 0; slot < kSlotCount; ++slot)
        ResetSlot(device, slot);
    // A failed download returns a default result before the comparison, so a partly read table
    // never shows up as differences.
    if (DownloadProgramsInto(ctx, device) == DownloadResult::Failed)
        return {};
    VerifyResult result;
    result.differences = CompareTables(pc, device);
    result.pc = pc;
    result.device = device;
    result.outcome = result.differences.empty() ? VerifyOutcome::Identical : VerifyOutcome::Different;
    return result;
}

} // namespace vv
