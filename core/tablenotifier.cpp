// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tablenotifier.h"

#include <utility>

namespace vv {

ProgramTableNotifier::ProgramTableNotifier(ProgramTable &table, QObject *parent)
    : QObject(parent)
    , m_table(table)
    , m_announced(table)
{
}

bool ProgramTableNotifier::noteChanges(Origin origin)
{
    if (m_table == m_announced)
        return false;
    // The copy is taken before the signal, so that a follower that changes
    // the table again (the history's undo) is noted as a change of its own.
    const ProgramTable before = std::exchange(m_announced, m_table);
    emit programsChanged(before, origin);
    return true;
}

void ProgramTableNotifier::rebase()
{
    m_announced = m_table;
}

} // namespace vv
