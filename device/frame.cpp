// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/frame.h"

#include "base/operatorui.h"
#include "base/systemclock.h"
#include "device/devicecommands.h"
#include "device/seriallink.h"

namespace vv {

// Holds what the device commands share: the context, whose three operator parts are one and the
// same ui object, the opening frame, the checksum and the count of retries.
DeviceContext::DeviceContext(AppState &appState, SerialLink &serialLink, OperatorUi &ui, SystemClock &systemClock)
    : state(appState)
    , link(serialLink)
    , prompts(ui)
    , display(ui)
    , wait(ui)
    , clock(systemClock)
{
}

bool StartCommand(SerialLink &link, uint8_t command)
{
    link.ClosePort();
    link.OpenPort();
    SerialLink::Burst frame(link);
    link.SendByte(FrameStart);
    link.SendByte(command);
    frame.send();
    return link.ReceiveByte() == AckByte;
}

bool SendChecksum(SerialLink &link)
{
    // Only the low 16 bits go out, high byte first: a sum of 0x12345 is sent as 0x23, 0x45.
    const uint16_t sum = uint16_t(uint32_t(link.RunningSum) & 0xFFFFu);
    const bool high = link.SendByte(uint8_t(sum >> 8));
    // SendByte stands before the && so that the low byte is sent even when the high one failed.
    return link.SendByte(uint8_t(sum & 0xFF)) && high;
}

bool AttemptCounter::retry()
{
    if (m_count >= kMaxRetries)
        return false;
    ++m_count;
    m_clock.pauseMs(kRetryPauseMs);
    return true;
}

} // namespace vv
