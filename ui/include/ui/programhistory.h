#pragma once

#include "core/tablenotifier.h"

#include <QObject>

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

signals:
    // canUndo or canRedo may have changed.
    void availabilityChanged();

private:
    void record(const ProgramTable &before, ProgramTableNotifier::Origin origin);
    void restored();

    AppState &m_state;
    ProgramTableNotifier &m_notifier;
    QUndoStack *m_stack;
};

} // namespace vv
