// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vv {

struct Invocation;

// The fleet commands, each over the devices of the devices file; each
// returns the exit code. status: 1 when any device was unreachable, else 2
// when a file could not be read, else 3 when any differs. sync: 0 when
// every device ends agreeing, 1 when any was unreachable or failed, else 2
// for a file error, else 3 for what a dry run would upload. set-clock: 0
// when every clock to be set was set, else 1; with --if-stale only the
// clocks the journal shows set under another offset from UTC than now, or
// never set (2: the journal cannot be read). journal: the journal's lines,
// for a reader or as CSV; 2 when it cannot be read, else 0 (also when
// there is none yet).
int runFleetStatus(Invocation &in);
int runFleetSync(Invocation &in);
int runFleetSetClock(Invocation &in);
int runFleetJournal(Invocation &in);

} // namespace vv
