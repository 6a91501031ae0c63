// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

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

// One borrowing of a holder's port, as the Devices window's runs and a
// device's Test make it: taken once the port is known to lead to the
// holder's, given back once when the borrower's work ends (or it closes).
class PortLoan {
public:
    // Asks the holder for its port, which it closes with its window going on
    // meanwhile; lending() is true for that time, from `lendingStarts` on
    // (the borrower shows that it waits). False, with nothing borrowed,
    // while the holder is busy with a command of its own.
    bool take(PortHolder &holder, const std::function<void()> &lendingStarts = {});
    // The holder has its port back; nothing when none is borrowed.
    void giveBack();
    bool lending() const { return m_lending; }
    bool taken() const { return m_holder != nullptr; }

private:
    PortHolder *m_holder = nullptr; // the holder whose port is borrowed now
    bool m_lending = false;
};

} // namespace vv
