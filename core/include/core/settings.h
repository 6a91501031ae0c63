#pragma once

#include <QString>

namespace vv {

struct AppState;
class OperatorPrompts;
class TextReader;

// The settings file, in the working directory: line 1 "SP:COMn" with n the
// port 1..9, line 2 the language file's path with no line end after it.
inline const QString kSettingsFileName = QStringLiteral("vorevudoder.cfg");
inline const QString kDefaultLanguageFile = QStringLiteral("qrvllnghun.lng");

// Sets PortIndex and LanguagePath from the settings file. When the file
// cannot be opened, takes COM1 and the default language file and writes
// them. An unrecognised first word gives COM1 and leaves the file as it is.
void ReadSettings(AppState &state, OperatorPrompts &ui, const QString &path = kSettingsFileName);

// Sets PortIndex and LanguagePath from a settings file already opened;
// writes nothing.
void ReadSettingsFrom(AppState &state, TextReader &reader);

// Writes PortIndex and LanguagePath, replacing the file only once the new
// one is completely on disk. A failure shows text 48 and changes nothing.
// Returns whether the file was written.
bool WriteSettings(const AppState &state, OperatorPrompts &ui, const QString &path = kSettingsFileName);

} // namespace vv
