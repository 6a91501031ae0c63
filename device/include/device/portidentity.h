// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

#include <optional>

namespace vv {

// Two port names, by their index in the list given, that lead to the same
// port.
struct SharedPort {
    qsizetype first = 0;
    qsizetype second = 0;
};

// The first two of `ports` (in the list's order) that lead to one port: a
// COMn name through the ports file, a device path through its links (such
// as /dev/serial/by-id/...), a network port by the addresses its host has
// (so that `localhost` and 127.0.0.1 meet) and its TCP port, whatever its
// scheme. Names are looked up side by side within `deadline`; a host whose
// lookup fails is compared as written.
std::optional<SharedPort> FindSharedPort(const QStringList &ports, const QString &portsFile, QDeadlineTimer deadline);

} // namespace vv
