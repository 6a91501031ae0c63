#include "core/settings.h"

#include "base/codepage.h"
#include "base/operatorui.h"
#include "base/textreader.h"
#include "base/textwriter.h"
#include "core/appstate.h"
#include "lang/textids.h"

#include <string>

namespace vv {

void ReadSettings(AppState &state, OperatorUi &ui, const QString &path)
{
    std::optional<TextReader> reader = TextReader::open(path);
    if (!reader) {
        state.PortIndex = 0;
        state.LanguagePath = kDefaultLanguageFile;
        WriteSettings(state, ui, path);
        return;
    }
    ReadSettingsFrom(state, *reader);
}

void ReadSettingsFrom(AppState &state, TextReader &reader)
{
    const std::optional<std::string> word = reader.readWord();
    reader.skipWhite();

    state.PortIndex = 0;
    if (word && word->size() == 7 && word->compare(0, 6, "SP:COM") == 0) {
        const char digit = (*word)[6];
        if (digit >= '1' && digit <= '9')
            state.PortIndex = digit - '1';
    }

    // The rest of the line, blanks included; paths are not limited in length.
    state.LanguagePath = FromCp1250(reader.readUntilNewline(std::string::npos));
}

bool WriteSettings(const AppState &state, OperatorUi &ui, const QString &path)
{
    std::string content = "SP:COM";
    content += char('1' + state.PortIndex);
    content += '\n';
    content += ToCp1250(state.LanguagePath);
    if (!WriteTextFile(path, content)) {
        ui.showMessage(state.Texts.text(txt::SettingsNotWritten));
        return false;
    }
    return true;
}

} // namespace vv
