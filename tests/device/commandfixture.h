// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/appstate.h"
#include "device/devicecommands.h"
#include "device/seriallink.h"

#include "support/bytes.h"
#include "support/deviceanswers.h"
#include "support/fakeserial.h"
#include "support/recordingui.h"
#include "support/tempdir.h"
#include "support/textlanguage.h"

#include <gtest/gtest.h>

namespace vv::test {

// A device command on the fake port: every text N of the language reads
// "TN", so the recorded events name the texts shown. Its entry 0 names no
// language, so the texts beside the table are Hungarian.
class CommandTest : public ::testing::Test {
protected:
    CommandTest()
    {
        for (int n = 0; n < kTextCount; ++n)
            state.Texts.store(n, "T" + std::to_string(n));
        TestApplication();
        UseTextLanguage(state.Texts);
        link.setPortsFile(dir.path("none.ports"));
    }

    // How many times the PC sent this command's frame.
    int frames(uint8_t command) const
    {
        const char frame[] = {char(FrameStart), char(command)};
        return int(backend.written.count(QByteArrayView(frame, 2)));
    }

    TempDir dir;
    AppState state;
    VirtualClock clock;
    FakeBackend backend{clock};
    RecordingUi ui;
    SerialLink link{backend, ui};
    DeviceContext ctx{state, link, ui, clock};
};

} // namespace vv::test
