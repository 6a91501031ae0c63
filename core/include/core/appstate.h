// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lang/displaytables.h"
#include "lang/texttable.h"
#include "programs/programtable.h"

#include <QString>

#include <cstdint>

namespace vv {

inline constexpr int kPortCount = 9; // COM1..COM9

// The state that every command of the configurator shares, for the whole
// run. One object, owned by the main window or the command line, passed by
// reference to the operations.
struct AppState {
    int PortIndex = 0;    // 0..8 for COM1..COM9
    QString LanguagePath; // language file named in the settings file
    QString FilePath;     // the file that the running command works on
    int ModifiedFlag = 0; // 1 once the editor stored a slot since the last save or load
    int CurrentSlot = 0;  // 0..99: the slot that the editor shows and stores

    ProgramTable Programs{};
    TextTable Texts;
    DisplayTables Display;
    DeviceTextBlocks Blocks{};
};

} // namespace vv
