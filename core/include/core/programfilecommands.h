// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace vv {

struct AppState;
class OperatorPrompts;

// Save command: asks for a name with the save dialog, then SaveProgramFileTo.
// Returns whether the file was written.
bool SaveProgramFile(AppState &state, OperatorPrompts &ui);

// Writes the table to path (after the .dat rule). On success clears
// ModifiedFlag and CurrentSlot and sets the title "Vorevudoder - <name>".
// On failure shows text 49 and changes nothing but FilePath.
bool SaveProgramFileTo(AppState &state, OperatorPrompts &ui, const QString &path);

enum class LoadOutcome {
    Cancelled,       // the dialog was cancelled; nothing changed
    Loaded,          // all 100 slots read
    Failed,          // text 50, 51 or 52 shown
    ConversionError, // a word that is not an integer; its message shown
};

// Load command: asks for a name with the open dialog, then LoadProgramFileFrom.
LoadOutcome LoadProgramFile(AppState &state, OperatorPrompts &ui);

// Reads the table from path (ReadProgramFile says what a partial read
// leaves). A file that ends early shows text 50 and clears CurrentSlot; a
// bad word shows "'%s' is not a valid integer value" and leaves CurrentSlot
// alone. On success clears ModifiedFlag and CurrentSlot and sets the title.
LoadOutcome LoadProgramFileFrom(AppState &state, OperatorPrompts &ui, const QString &path);

} // namespace vv
