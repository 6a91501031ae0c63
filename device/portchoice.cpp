// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/devicecommands.h"

#include "core/appstate.h"
#include "device/seriallink.h"

namespace vv {

// Takes a zero-based port index, stores it, points the link at the matching COM name (index 0 is
// COM1) and then writes the settings; an index out of range changes nothing.
void ChoosePort(AppState &state, SerialLink &link, OperatorPrompts &ui, int index, const QString &settingsPath)
{
    if (index < 0 || index >= kPortCount)
        return;
    state.PortIndex = index;
    link.ChangePort(QStringLiteral("COM%1").arg(index + 1));
    WriteSettings(state, ui, settingsPath);
}

} // namespace vv
