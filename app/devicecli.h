// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vv {

struct Invocation;

// The commands that talk to the time switch, and the ports of this system;
// each returns the exit code.
int runUpload(Invocation &in);
int runDownload(Invocation &in);
int runVerify(Invocation &in);
int runSetClock(Invocation &in);
int runSendTexts(Invocation &in);
int runPorts(Invocation &in);

} // namespace vv
