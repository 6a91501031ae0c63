// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vv {

struct Invocation;

// sun IN.dat OUT.dat --rule RULE [--rule RULE...] [--week DATE] [--zone ZONE]:
// OUT.dat as IN.dat with each rule's rows replaced by the programs of the
// week that holds DATE (today by default), in ZONE (the PC's by default);
// ".dat" added as the download adds it. The days a rule caps or leaves out
// are told on standard error.
// sun --times --place LAT,LON [--zone ZONE] [--from DATE] [--days N] [--csv]:
// the sun's rise, set and civil twilight of N days (7 by default) from
// DATE (today), one line a day.
// Returns the exit code: 0 done, 2 bad usage or a file error, with nothing
// written.
int runSun(Invocation &in);

} // namespace vv
