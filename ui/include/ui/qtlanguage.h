#pragma once

#include <QString>
#include <QTranslator>

namespace vv {

class TextTable;

// Qt's own dialog texts (the buttons of message boxes, file dialogs, the
// print preview) in the language that the loaded language file names, or
// in the system's language when it names none.
class QtLanguage {
public:
    // Installs the translation of the language the texts name, if it is
    // not the one installed already.
    void apply(const TextTable &texts);
    // Before a dialog: sets the language up if nothing has applied one yet.
    void useBeforeDialog(const TextTable &texts);

private:
    QTranslator m_translator; // installed while it holds a language
    QString m_language;       // the language m_translator was loaded for
};

} // namespace vv
