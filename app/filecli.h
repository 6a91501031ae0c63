// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vv {

struct Invocation;

// The commands on program files and the exchange with tables and other
// files; each returns the exit code.
int runList(Invocation &in);
int runCheck(Invocation &in);
int runAgenda(Invocation &in);
int runExport(Invocation &in);
int runImport(Invocation &in);
int runDiff(Invocation &in);

} // namespace vv
