// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace vv {

struct AppState;
class OperatorPrompts;

// Where a relative language path is looked for when it is not in the
// working directory: the installed language files (next to the executable,
// and the install data folder).
QStringList InstalledLanguageDirs();

// The folder the language dialog opens in: the first of dirs that holds a
// language file (*.lng), or empty when none does.
QString LanguageFolder(const QStringList &dirs = InstalledLanguageDirs());

// The file a language path names: the path itself when it exists or is
// absolute, else the first of the installed folders that holds it; the
// path unchanged when none does.
QString ResolveLanguagePath(const QString &path, const QStringList &installedDirs = InstalledLanguageDirs());

// Start-up: reads the texts of the file named by LanguagePath (not the
// device blocks) and installs the translation its entry 0 names
// (UseTextLanguage), as LoadLanguageFileFrom does. Shows text 52 or 51 (empty boxes, as no language is
// loaded yet) and returns false when the file is refused. On true the
// caller applies the texts to the screen (ApplyTexts) - the day display
// tables are already switched here. With decodedTexts (DecodedTextsPath()),
// the texts are taken as an earlier start decoded them where their bytes
// match, and the file is written anew when some were decoded now.
bool LoadStartupLanguage(AppState &state, OperatorPrompts &ui, const QString &decodedTexts = {});

enum class LanguageLoad {
    Cancelled, // dialog cancelled: nothing changed
    Refused,   // text 52 or 51 shown: nothing changed but FilePath
    Loaded,    // texts and blocks read, LanguagePath set, settings written
};

// The language menu command up to the point where the window applies the
// texts and the device receives its blocks: asks for a file with the LNG
// filter, then LoadLanguageFileFrom.
LanguageLoad LoadLanguageFile(AppState &state, OperatorPrompts &ui);

// Reads texts and device blocks from path, makes it the LanguagePath and
// writes the settings file (text 48 on failure; the load goes on). The day
// display tables are switched. On Loaded the caller applies the texts to
// the window and sends the device blocks (UploadDeviceTexts).
LanguageLoad LoadLanguageFileFrom(AppState &state, OperatorPrompts &ui, const QString &path);

} // namespace vv
