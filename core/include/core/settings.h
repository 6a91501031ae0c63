// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace vv {

struct AppState;
class OperatorPrompts;
class TextReader;

// The settings file: line 1 "SP:COMn" with n the port 1..9, line 2 the
// language file's path with no line end after it.
inline const QString kSettingsFileName = QStringLiteral("vorevudoder.cfg");
inline const QString kDefaultLanguageFile = QStringLiteral("qrvllnghun.lng");
inline const QString kEnglishLanguageFile = QStringLiteral("english.lng");

// Where the settings file is: the working folder's vorevudoder.cfg when
// there is one (used as it always was), else the one in the user's
// configuration folder with the other preferences, so that a start from
// the desktop's menu (in the home folder) writes nothing into the home
// folder itself.
QString SettingsPath();

// The language file for a locale name as LANG gives it: the English one for
// English ("en", "en_US.UTF-8"), else the default Hungarian.
QString LanguageFileForLocale(const QByteArray &locale);

// The locale of messages: LC_ALL, else LC_MESSAGES, else LANG; empty when
// none is set.
QByteArray MessagesLocale();

// The language file when no settings file names one: by MessagesLocale().
QString LocaleLanguageFile();

// Sets PortIndex and LanguagePath from the settings file. When the file
// cannot be opened, takes COM1 and the language file of the locale
// (LocaleLanguageFile) and writes them. An unrecognised first word gives COM1 and leaves the file as it is.
void ReadSettings(AppState &state, OperatorPrompts &ui, const QString &path = SettingsPath());

// Sets PortIndex and LanguagePath from a settings file already opened;
// writes nothing.
void ReadSettingsFrom(AppState &state, TextReader &reader);

// Writes PortIndex and LanguagePath, replacing the file only once the new
// one is completely on disk. A failure shows text 48 and changes nothing.
// Returns whether the file was written.
bool WriteSettings(const AppState &state, OperatorPrompts &ui, const QString &path = SettingsPath());

} // namespace vv
