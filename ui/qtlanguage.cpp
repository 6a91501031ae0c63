#include "ui/qtlanguage.h"

#include "lang/textids.h"
#include "lang/texttable.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace vv {

void QtLanguage::useBeforeDialog(const TextTable &texts)
{
    // Qt's own texts speak the system's language until a language file
    // names another; nothing shows them before the first dialog.
    if (m_language.isEmpty())
        apply(texts);
}

void QtLanguage::apply(const TextTable &texts)
{
    // The language file names its language in entry 0 ("hu", "en"); one
    // that names none, or no locale Qt knows, keeps the system's language.
    const QString named = texts.text(txt::LanguageName).trimmed();
    QLocale locale(named);
    if (named.isEmpty() || locale.language() == QLocale::C)
        locale = QLocale::system();
    if (locale.name() == m_language)
        return;
    m_language = locale.name();
    QCoreApplication::removeTranslator(&m_translator);
    // Qt's texts are written in English: there is nothing to load for it.
    if (locale.language() == QLocale::English || locale.language() == QLocale::C)
        return;
    if (m_translator.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&m_translator);
}

} // namespace vv
