// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <vector>

namespace vv {

struct HostLookup {
    enum class End { Found, NotKnown, TimedOut, Interrupted };
    End end = End::NotKnown;
    QList<QHostAddress> addresses; // in the resolver's order, when Found
};

// The addresses of a host name or literal address. A name is looked up on a
// thread of its own, which is left to end by itself when the deadline passes
// or `interrupted` is raised first: a name server that never answers holds
// only this caller, for no longer than its deadline, and neither other
// devices' lookups (as a shared pool of lookup threads would) nor the end of
// the program. A caller who asks for a name whose lookup is still running
// joins it and waits no longer than the deadline of the caller who began
// it: a name the resolver left unanswered for that long is not waited for
// again until the lookup ends.
HostLookup LookUpHost(const QString &host, QDeadlineTimer deadline, const std::atomic<bool> *interrupted = nullptr);

// The same for several names at once, looked up side by side within one
// deadline.
std::vector<HostLookup> LookUpHosts(const QStringList &hosts, QDeadlineTimer deadline);

} // namespace vv
