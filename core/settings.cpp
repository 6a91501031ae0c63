// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings.h"

#include "base/codepage.h"
#include "base/filesave.h"
#include "base/operatorprompts.h"
#include "base/textreader.h"
#include "base/textwriter.h"
#include "core/appstate.h"
#include "lang/textids.h"

#include <string>

namespace vv {

namespace {

// The settings file's first word is "SP:COMn"; a longer one matches nothing.
constexpr size_t kPortWordChars = 7;

// The longest language path kept, in bytes: the longest path the system
// opens. A longer line 2 names no file that could be loaded and is dropped.
constexpr size_t kMaxLanguagePathBytes = 4096;

} // namespace

QString SettingsPath()
{
    return PathInPlace(kSettingsFileName, Place::Config);
}

QString LanguageFileForLocale(const QByteArray &locale)
{
    // "en", "en_GB.UTF-8", "en-US": English; anything else, the C locale
    // and none at all too, the default Hungarian.
    if (locale == "en" || locale.startsWith("en_") || locale.startsWith("en.") || locale.startsWith("en-")
        || locale.startsWith("en@"))
        return kEnglishLanguageFile;
    return kDefaultLanguageFile;
}

QByteArray MessagesLocale()
{
    // The order in which the C library chooses the language of messages.
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        QByteArray value = qgetenv(name);
        if (!value.isEmpty())
            return value;
    }
    return {};
}

QString LocaleLanguageFile()
{
    return LanguageFileForLocale(MessagesLocale());
}

void ReadSettings(AppState &state, OperatorPrompts &ui, const QString &path)
{
    std::optional<TextReader> reader = TextReader::open(path);
    if (!reader) {
        state.PortIndex = 0;
        state.LanguagePath = LocaleLanguageFile();
        WriteSettings(state, ui, path);
        return;
    }
    ReadSettingsFrom(state, *reader);
}

void ReadSettingsFrom(AppState &state, TextReader &reader)
{
    const std::optional<std::string> word = reader.readWord(kPortWordChars);
    if (word && word->size() > kPortWordChars)
        reader.skipRestOfWord(); // the rest of a longer word, unkept
    reader.skipWhite();

    state.PortIndex = 0;
    if (word && word->size() == kPortWordChars && word->compare(0, 6, "SP:COM") == 0) {
        const char digit = (*word)[6];
        if (digit >= '1' && digit <= '9')
            state.PortIndex = digit - '1';
    }

    // The rest of the line, blanks included, and nothing after it is read.
    std::string path = reader.readUntilNewline(kMaxLanguagePathBytes + 1);
    if (path.size() > kMaxLanguagePathBytes)
        path.clear();
    state.LanguagePath = FromCp1250(path);
}

bool WriteSettings(const AppState &state, OperatorPrompts &ui, const QString &path)
{
    std::string content = "SP:COM";
    content += char('1' + state.PortIndex);
    content += '\n';
    content += ToCp1250(state.LanguagePath);
    MakeParentFolder(path); // the configuration folder, on the first start
    const SaveResult saved = SaveTextFile(path, content);
    if (!saved.ok()) {
        ui.showMessage(WithSaveProblem(state.Texts.text(txt::SettingsNotWritten), saved));
        return false;
    }
    return true;
}

} // namespace vv
