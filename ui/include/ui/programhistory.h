// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/tablenotifier.h"

#include <QObject>
#include <QString>

#include <functional>

class QUndoStack;

namespace vv {

struct AppState;

// The program history behind undo and redo: every change of the program
// table that a command made (a store with the sort that follows it, a
// delete, a file load, a download) as one step. It follows the table
// notifier, so a command records its change by making it; undo and redo put
// the table back and announce that through the notifier, for the screens to
// show it.
class ProgramHistory : public QObject {
    Q_OBJECT
public:
    ProgramHistory(AppState &state, ProgramTableNotifier &notifier, QObject *parent = nullptr);
    ~ProgramHistory() override;

    bool canUndo() const;
    bool canRedo() const;
    // Take back the last change, make it again. ModifiedFlag then says
    // whether the table differs from the last saved or loaded one.
    void undo();
    void redo();

    // The table as it stands now was saved or loaded: undoing back to it
    // needs no saving. A change not yet announced is announced first.
    void markSaved();
    // Forgets every step: the table as it is now is where undo stops.
    void clear();

    QUndoStack *stack() const { return m_stack; }

    // The window title follows the steps: each step keeps the title before
    // and after it (a load names its file there), and undo and redo show
    // the one that goes with the table they put back.
    void followTitle(std::function<QString()> current, std::function<void(const QString &)> show);

signals:
    // canUndo or canRedo may have changed.
    void availabilityChanged();

private:
    void record(const ProgramTable &before, ProgramTableNotifier::Origin origin);
    // Step `step` of the stack was undone or redone.
    void restored(int step);

    AppState &m_state;
    ProgramTableNotifier &m_notifier;
    QUndoStack *m_stack;
    std::function<QString()> m_currentTitle;
    std::function<void(const QString &)> m_showTitle;
    QString m_title; // the title that went with the table last announced
};

} // namespace vv
