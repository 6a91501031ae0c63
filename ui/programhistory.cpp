// SPDX-License-Identifier: GPL-3.0-or-later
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
    ProgramTableChange(ProgramTable &table, const ProgramTable &before, const ProgramTable &after,
                       const QString &titleBefore, const QString &titleAfter)
        : m_table(table)
        , m_before(before)
        , m_after(after)
        , m_titleBefore(titleBefore)
        , m_titleAfter(titleAfter)
    {
    }
    void undo() override
    {
        m_table = m_before;
        title = m_titleBefore;
    }
    void redo() override
    {
        title = m_titleAfter;
        // Pushing the change runs redo once; the table already holds it.
        if (m_done) {
            m_done = false;
            return;
        }
        m_table = m_after;
    }

    QString title; // the title that goes with the table it put back

private:
    ProgramTable &m_table;
    ProgramTable m_before;
    ProgramTable m_after;
    QString m_titleBefore;
    QString m_titleAfter;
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
    if (origin != ProgramTableNotifier::Origin::Command)
        return;
    const QString title = m_currentTitle ? m_currentTitle() : QString();
    m_stack->push(new ProgramTableChange(m_state.Programs, before, m_state.Programs, m_title, title));
    m_title = title;
}

void ProgramHistory::followTitle(std::function<QString()> current, std::function<void(const QString &)> show)
{
    m_currentTitle = std::move(current);
    m_showTitle = std::move(show);
    m_title = m_currentTitle ? m_currentTitle() : QString();
}

void ProgramHistory::undo()
{
    if (!m_stack->canUndo())
        return;
    m_stack->undo();
    restored(m_stack->index());
}

void ProgramHistory::redo()
{
    if (!m_stack->canRedo())
        return;
    m_stack->redo();
    restored(m_stack->index() - 1);
}

void ProgramHistory::restored(int step)
{
    if (const auto *change = dynamic_cast<const ProgramTableChange *>(m_stack->command(step))) {
        m_title = change->title;
        if (m_showTitle && !m_title.isEmpty())
            m_showTitle(m_title);
    }
    m_state.ModifiedFlag = m_stack->isClean() ? 0 : 1;
    m_notifier.noteChanges(ProgramTableNotifier::Origin::History);
}

void ProgramHistory::markSaved()
{
    m_notifier.noteChanges();
    m_stack->setClean();
    if (m_currentTitle)
        m_title = m_currentTitle();
}

void ProgramHistory::clear()
{
    m_notifier.rebase();
    m_stack->clear();
    if (m_currentTitle)
        m_title = m_currentTitle();
}

} // namespace vv
