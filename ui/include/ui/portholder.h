// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace vv {

// The main window's own port, which a device of the devices file may be on.
// While the main window holds it open (and its lock), nothing else reaches
// that device: a run of the Devices window, or the Test of a device's
// dialog, borrows the port for its length and gives it back.
class PortHolder {
public:
    virtual ~PortHolder() = default;
    // The port held open now, as its holder names it (COMn, a path or a
    // network port); empty when none is open.
    virtual QString heldPort() const = 0;
    // Closes the held port for another's use, keeping the event loop going
    // while it closes, and keeps the holder's own device work off it until
    // portReturned(). False, with nothing closed, while the holder is busy
    // with a command of its own.
    virtual bool lendPort() = 0;
    // The lent port is free again: the holder opens it once more.
    virtual void portReturned() = 0;
};

// Which of `ports` leads to the port `held`: its index, or -1 when none
// does. Decided as the devices file's check of shared ports decides it, so
// that COM mappings, by-id links and host spellings all count; `ports`
// holds no two that lead to one port. It may look host names up: called
// off the window's thread.
int PortLeadingTo(const QString &held, const QStringList &ports);

} // namespace vv
