#pragma once

#include <QString>

#include "programs/programtable.h"

#include <string>

namespace vv {

struct AppState;
class OperatorUi;

inline const QString kProgramFileFilter = QStringLiteral("Data files (*.dat)|*.dat|All files (*.*)|*.*");
inline constexpr char kProgramFileHeader[] = "ZentavoraVorevudoder";

// The save command's name rule: an extension other than .dat (in any letter
// case) is replaced by ".dat", a missing one is added.
QString WithDatExtension(const QString &path);

// The whole file as written: the header line and the 100 records, '\n'
// line ends (the writer turns them into CR LF).
std::string ComposeProgramFile(const ProgramTable &table);

// Save command: asks for a name with the save dialog, then SaveProgramFileTo.
// Returns whether the file was written.
bool SaveProgramFile(AppState &state, OperatorUi &ui);

// Writes the table to path (after the .dat rule). On success clears
// ModifiedFlag and CurrentSlot and sets the title "Vorevudoder - <name>".
// On failure shows text 49 and changes nothing but FilePath.
bool SaveProgramFileTo(AppState &state, OperatorUi &ui, const QString &path);

enum class LoadOutcome {
    Cancelled,       // the dialog was cancelled; nothing changed
    Loaded,          // all 100 slots read
    Failed,          // text 50, 51 or 52 shown
    ConversionError, // a word that is not an integer; its message shown
};

// Load command: asks for a name with the open dialog, then LoadProgramFileFrom.
LoadOutcome LoadProgramFile(AppState &state, OperatorUi &ui);

// Reads the table from path. Slots are read straight into the table: a file
// that ends or holds a bad word part-way leaves the earlier slots with the
// file's values and the later ones, the failing record's slot included, as
// they were (so every slot's numbers and texts agree). A file that ends
// early shows text 50 and clears CurrentSlot; a bad word shows
// "'%s' is not a valid integer value" and leaves CurrentSlot alone. On
// success clears ModifiedFlag and CurrentSlot and sets the title.
LoadOutcome LoadProgramFileFrom(AppState &state, OperatorUi &ui, const QString &path);

} // namespace vv
