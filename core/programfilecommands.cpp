// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/programfilecommands.h"

#include "base/codepage.h"
#include "base/operatorprompts.h"
#include "base/textwriter.h"
#include "core/appstate.h"
#include "lang/textids.h"
#include "programs/programfile.h"

#include <optional>

namespace vv {

// Saves the program table to a file and loads it from one, with the path either asked of the
// operator or passed in. The asking variants only obtain the path and hand it on. Success in both
// directions leaves slot 0 current, the modified flag clear and the file in the window title.
// FilePath is set before the file is touched, so after a failure it names the file that was tried.
bool SaveProgramFile(AppState &state, OperatorPrompts &ui)
{
    const std::optional<QString> path = ui.chooseSaveFile(kProgramFileFilter);
    if (!path)
        return false;
    return SaveProgramFileTo(state, ui, *path);
}

bool SaveProgramFileTo(AppState &state, OperatorPrompts &ui, const QString &path)
{
    // The name may change here, so the write and the title below use FilePath and not the path
    // passed in.
    state.FilePath = WithDatExtension(path);
    // The file is replaced only once the whole content is on disk, so a
    // failure (no permission, full disk) keeps the previous file and leaves
    // the operator's unsaved marker set. What is not a regular file is
    // never replaced.
    const SaveResult saved = SaveTextFile(state.FilePath, ComposeProgramFile(state.Programs));
    if (!saved.ok()) {
        ui.showMessage(WithSaveProblem(state.Texts.text(txt::ProgramFileNotWritten), saved));
        return false;
    }
    state.CurrentSlot = 0;
    state.ModifiedFlag = 0;
    ui.setWindowTitle(ProgramFileTitle(state.FilePath));
    return true;
}

LoadOutcome LoadProgramFile(AppState &state, OperatorPrompts &ui)
{
    const std::optional<QString> path = ui.chooseOpenFile(kProgramFileFilter);
    if (!path)
        return LoadOutcome::Cancelled;
    return LoadProgramFileFrom(state, ui, *path);
}

LoadOutcome LoadProgramFileFrom(AppState &state, OperatorPrompts &ui, const QString &path)
{
    state.FilePath = path;
    // The reader works on the live table and no copy is held here, so whatever it has stored
    // before a failure stays in place.
    const ProgramFileRead read = ReadProgramFile(path, state.Programs);
    switch (read.result) {
    case ProgramFileResult::Read:
        break;
    case ProgramFileResult::NotOpened:
        ui.showMessage(state.Texts.text(txt::FileNotOpened));
        return LoadOutcome::Failed;
    case ProgramFileResult::BadHeader:
        ui.showMessage(state.Texts.text(txt::WrongHeader));
        return LoadOutcome::Failed;
    // Of the failures, this one alone moves to slot 0; the modified flag and the title stay as
    // they were.
    case ProgramFileResult::FileEnded:
        state.CurrentSlot = 0;
        ui.showMessage(state.Texts.text(txt::ProgramFileCutShort));
        return LoadOutcome::Failed;
    // This has an outcome of its own, so a caller can tell a word that is no number from the other
    // failures.
    case ProgramFileResult::BadWord:
        ui.showMessage(QStringLiteral("'") + FromCp1250(read.badWord)
                       + QStringLiteral("' is not a valid integer value"));
        return LoadOutcome::ConversionError;
    }

    state.ModifiedFlag = 0;
    state.CurrentSlot = 0;
    ui.setWindowTitle(ProgramFileTitle(path));
    return LoadOutcome::Loaded;
}

} // namespace vv
