// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "programs/programtable.h"

#include <QObject>

namespace vv {

// The one announcement that the program table changed. The owner of the
// application state holds one; whatever shows or records the table (the
// program history, the list screen with its editor, the week view) follows
// programsChanged instead of being told by each command.
//
// The notifier keeps the table as it last announced it. noteChanges()
// compares the live table with that copy and announces a difference once,
// so a command only has to reach a point where changes are noted (the
// window notes them at the end of every command and before every modal
// wait) and cannot forget to tell anyone.
class ProgramTableNotifier : public QObject {
    Q_OBJECT
public:
    // Where a change came from: a command (a store, a delete, a load, a
    // download), or the history putting an earlier table back.
    enum class Origin { Command, History };

    explicit ProgramTableNotifier(ProgramTable &table, QObject *parent = nullptr);

    // Announces the table's change since the last announcement, if it has
    // one; returns whether it had.
    bool noteChanges(Origin origin = Origin::Command);

    // Takes the table as it is now as the announced one, without an
    // announcement: start-up made it, nothing changed it.
    void rebase();

    const ProgramTable &table() const { return m_table; }

signals:
    // The table is now different from `before`; m_table holds the new one.
    void programsChanged(const vv::ProgramTable &before, vv::ProgramTableNotifier::Origin origin);

private:
    ProgramTable &m_table;
    ProgramTable m_announced{};
};

} // namespace vv
