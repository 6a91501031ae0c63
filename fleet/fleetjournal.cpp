// SPDX-License-Identifier: GPL-3.0-or-later
#include "fleet/fleetjournal.h"

#include "core/journal.h"

#include <QDateTime>

namespace vv {

QString FleetStateWord(FleetDeviceState state)
{
    // With no default case, a compiler that checks enum switches can point out an enumerator added
    // without its word.
    switch (state) {
    case FleetDeviceState::Agree:
        return QStringLiteral("agree");
    case FleetDeviceState::Differ:
        return QStringLiteral("differ");
    case FleetDeviceState::Unreachable:
        return QStringLiteral("unreachable");
    case FleetDeviceState::Error:
        return QStringLiteral("error");
    case FleetDeviceState::Interrupted:
        return QStringLiteral("interrupted");
    }
    // Reached only by a value outside the enumerators, which gives a null string.
    return {};
}

QString FleetActionWord(FleetSyncAction action)
{
    switch (action) {
    case FleetSyncAction::None:
        return QStringLiteral("none");
    case FleetSyncAction::Uploaded:
        return QStringLiteral("uploaded");
    case FleetSyncAction::WouldUpload:
        return QStringLiteral("would-upload");
    case FleetSyncAction::Failed:
        return QStringLiteral("failed");
    case FleetSyncAction::Skipped:
        return QStringLiteral("skipped");
    case FleetSyncAction::Partial:
        return QStringLiteral("partial");
    }
    return {};
}

QString FleetClockWord(FleetClockState state)
{
    switch (state) {
    case FleetClockState::Set:
        return QStringLiteral("set");
    case FleetClockState::Unreachable:
        return QStringLiteral("unreachable");
    case FleetClockState::Interrupted:
        return QStringLiteral("interrupted");
    case FleetClockState::Failed:
        return QStringLiteral("failed");
    }
    return {};
}

QString FleetSyncResultWord(const FleetDeviceWork &work)
{
    // Skipped is the action a FleetDeviceWork starts with and tells nothing by itself, so the
    // state is written: Skipped with Unreachable gives "unreachable".
    if (work.action == FleetSyncAction::Skipped)
        return FleetStateWord(work.state);
    // The state is not looked at here: None gives "agree" rather than the word "none".
    if (work.action == FleetSyncAction::None)
        return FleetStateWord(FleetDeviceState::Agree);
    return FleetActionWord(work.action);
}

// The count starts at 0, so without the -1 an unreachable device would look like one with no
// differing programs.
int FleetCountedDiffering(const FleetDeviceWork &work)
{
    return work.state == FleetDeviceState::Agree || work.state == FleetDeviceState::Differ ? work.differing : -1;
}

FleetJournal::FleetJournal(const QString &path, const QString &command)
    : m_path(path)
    , m_command(command)
{
}

bool FleetJournal::add(const FleetDevice &device, const QString &result, int differing, const QString &backup)
{
    if (m_path.isEmpty())
        return true;
    int error = 0;
    // The time is that of this call, not of the moment the device was served.
    const JournalEntry entry{
        QDateTime::currentDateTime(), device.name, device.port, m_command, result, differing, backup};
    if (AppendJournal(m_path, entry, &error))
        return true;
    // Only the message is held back after the first failure; each later call still tries to append
    // its own line and returns that line's outcome.
    if (!m_failed && failed)
        failed(m_path, error);
    // Set even when no callback was there to be told, and not reset by a later success, so a
    // callback assigned after the first failure stays silent.
    m_failed = true;
    return false;
}

} // namespace vv
