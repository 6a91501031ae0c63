// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/languageload.h"

#include "base/installpaths.h"
#include "base/operatorprompts.h"
#include "core/appstate.h"
#include "core/decodedtexts.h"
#include "core/settings.h"
#include "core/translations.h"

#include "lang/languagefile.h"
#include "lang/textids.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vv {

namespace {

// Makes path the FilePath and reads the texts of the language file it names
// (and its device blocks, when blocks is given). On failure text 52 or 51
// is shown. A refused header leaves the table as it was, so the message is
// still in the language shown so far.
bool ReadLanguageFrom(AppState &state, OperatorPrompts &ui, const QString &path, DeviceTextBlocks *blocks,
                      const QString &decodedTexts = {})
{
    state.FilePath = path;
    switch (ReadLanguageFile(ResolveLanguagePath(path), state.Texts, blocks)) {
    case LanguageFileRead::NotOpened:
        ui.showMessage(state.Texts.text(txt::FileNotOpened));
        return false;
    case LanguageFileRead::WrongHeader:
        ui.showMessage(state.Texts.text(txt::WrongHeader));
        return false;
    case LanguageFileRead::Read:
        break;
    }
    // Before any text is shown: those kept from an earlier start are taken
    // as they were shown then, and what the converter decodes now is kept
    // for the next.
    if (!decodedTexts.isEmpty() && !UseDecodedTexts(state.Texts, decodedTexts))
        KeepDecodedTexts(state.Texts, decodedTexts);
    // The texts beside the table follow the language the file names.
    UseTextLanguage(state.Texts);
    return true;
}

} // namespace

QStringList InstalledLanguageDirs()
{
    if (!QCoreApplication::instance())
        return {};
    const QString appDir = QCoreApplication::applicationDirPath();
    return {appDir, QDir::cleanPath(appDir + QLatin1Char('/') + QLatin1String(kInstalledDataFromBinDir))};
}

QString LanguageFolder(const QStringList &dirs)
{
    for (const QString &dir : dirs) {
        if (!QDir(dir).entryList({QStringLiteral("*.lng")}, QDir::Files).isEmpty())
            return QDir(dir).absolutePath();
    }
    return {};
}

QString ResolveLanguagePath(const QString &path, const QStringList &installedDirs)
{
    if (path.isEmpty() || QFileInfo(path).isAbsolute() || QFileInfo::exists(path))
        return path;
    for (const QString &dir : installedDirs) {
        QString candidate = QDir(dir).filePath(path);
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return path;
}

bool LoadStartupLanguage(AppState &state, OperatorPrompts &ui, const QString &decodedTexts)
{
    if (!ReadLanguageFrom(state, ui, state.LanguagePath, nullptr, decodedTexts))
        return false;
    state.Display.SwitchDaysToLanguage(state.Texts);
    return true;
}

LanguageLoad LoadLanguageFile(AppState &state, OperatorPrompts &ui)
{
    const std::optional<QString> chosen = ui.chooseOpenFile(kLanguageFileFilter);
    if (!chosen)
        return LanguageLoad::Cancelled;
    return LoadLanguageFileFrom(state, ui, *chosen);
}

LanguageLoad LoadLanguageFileFrom(AppState &state, OperatorPrompts &ui, const QString &path)
{
    if (!ReadLanguageFrom(state, ui, path, &state.Blocks))
        return LanguageLoad::Refused;

    // The whole path is kept: the settings file holds it without a limit.
    state.LanguagePath = path;
    // A failure is reported by WriteSettings itself, already in the language
    // just read; the load goes on either way.
    WriteSettings(state, ui);

    state.Display.SwitchDaysToLanguage(state.Texts);
    return LanguageLoad::Loaded;
}

} // namespace vv
