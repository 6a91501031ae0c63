#include "ui/programhistory.h"

#include "core/appstate.h"

#include <QUndoCommand>
#include <QUndoStack>

namespace vv {

namespace {

// Steps kept; older ones are dropped.
constexpr int kUndoLimit = 200;

// One change of the whole program table, kept as the table before and
// after: 101 slots are cheap to copy.
class ProgramTableChange : public QUndoCommand {
public:
    ProgramTableChange(ProgramTable &table, const ProgramTable &before, const ProgramTable &after)
        : m_table(table)
        , m_before(before)
        , m_after(after)
    {
    }
    void undo() override { m_table = m_before; }
    void redo() override
    {
        // Pushing the change runs redo once; the table already holds it.
        if (m_done) {
            m_done = false;
            return;
        }
        m_table = m_after;
    }

private:
    ProgramTable &m_table;
    ProgramTable m_before;
    ProgramTable m_after;
    bool m_done = true;
};

} // namespace

ProgramHistory::ProgramHistory(AppState &state, ProgramTableNotifier &notifier, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_notifier(notifier)
    , m_stack(new QUndoStack(this))
{
    m_stack->setUndoLimit(kUndoLimit);
    connect(&m_notifier, &ProgramTableNotifier::programsChanged, this, &ProgramHistory::record);
    connect(m_stack, &QUndoStack::indexChanged, this, &ProgramHistory::availabilityChanged);
}

ProgramHistory::~ProgramHistory()
{
    // The stack reports its last change as it is cleared: it goes while the
    // history is still whole.
    disconnect(m_stack, nullptr, this, nullptr);
    delete m_stack;
}

bool ProgramHistory::canUndo() const
{
    return m_stack->canUndo();
}

bool ProgramHistory::canRedo() const
{
    return m_stack->canRedo();
}

void ProgramHistory::record(const ProgramTable &before, ProgramTableNotifier::Origin origin)
{
    if (origin == ProgramTableNotifier::Origin::Command)
        m_stack->push(new ProgramTableChange(m_state.Programs, before, m_state.Programs));
}

void ProgramHistory::undo()
{
    if (!m_stack->canUndo())
        return;
    m_stack->undo();
    restored();
}

void ProgramHistory::redo()
{
    if (!m_stack->canRedo())
        return;
    m_stack->redo();
    restored();
}

void ProgramHistory::restored()
{
    m_state.ModifiedFlag = m_stack->isClean() ? 0 : 1;
    m_notifier.noteChanges(ProgramTableNotifier::Origin::History);
}

void ProgramHistory::markSaved()
{
    m_notifier.noteChanges();
    m_stack->setClean();
}

void ProgramHistory::clear()
{
    m_notifier.rebase();
    m_stack->clear();
}

} // namespace vv
