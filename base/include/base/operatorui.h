// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/operatorprompts.h"
#include "base/operatorwait.h"
#include "base/transferdisplay.h"

namespace vv {

// The whole operator interface, for those that stand in for the person at
// the screen: the main window with real dialogs and the info panel, the
// command line with standard error, and the tests with a recorder.
// Operations take only the part they use: OperatorPrompts, TransferDisplay
// or OperatorWait; a device command, which uses all three, gets them in its
// DeviceContext.
class OperatorUi : public OperatorPrompts, public TransferDisplay, public OperatorWait {};

} // namespace vv
