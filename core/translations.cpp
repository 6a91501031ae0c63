// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/translations.h"

#include "lang/textids.h"
#include "lang/texttable.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace vv {

namespace {

// Where the build puts the compiled translations (vorevudoder_hu.qm ...).
const QString kTranslationsFolder = QStringLiteral(":/i18n");

// The language entry 0 names; the C locale when it names none.
QLocale NamedLanguage(const TextTable &texts)
{
    const QString named = texts.text(txt::LanguageName).trimmed();
    if (named.isEmpty())
        return QLocale::c();
    return QLocale(named);
}

// One translator of each kind per application object: it is the
// application's child, so it goes with it and a later application object
// starts afresh.
struct InstalledTranslator {
    QPointer<QTranslator> translator;
    QString language; // the locale it was installed for; empty: none yet

    // Replaces the installed translation with what `load` reads for
    // locale; nothing to do when that locale is installed already.
    template <typename Load>
    void use(const QLocale &locale, Load &&load)
    {
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return;
        if (translator && translator->parent() == app && language == locale.name())
            return;
        if (!translator || translator->parent() != app)
            translator = new QTranslator(app);
        QCoreApplication::removeTranslator(translator);
        language = locale.name();
        if (load(*translator))
            QCoreApplication::installTranslator(translator);
    }
};

InstalledTranslator &ProgramTranslator()
{
    static InstalledTranslator installed;
    return installed;
}

InstalledTranslator &QtTranslator()
{
    static InstalledTranslator installed;
    return installed;
}

// Every application object starts in the language of a program without a
// language file, before any window or command builds its texts.
void UseDefaultTextLanguage()
{
    UseTextLanguage(TextTable());
}
Q_COREAPP_STARTUP_FUNCTION(UseDefaultTextLanguage)

} // namespace

QLocale TextLanguage(const TextTable &texts)
{
    const QLocale named = NamedLanguage(texts);
    if (named.language() == QLocale::C)
        return QLocale(QLocale::Hungarian, QLocale::Hungary);
    return named;
}

void UseTextLanguage(const TextTable &texts)
{
    const QLocale locale = TextLanguage(texts);
    ProgramTranslator().use(locale, [&locale](QTranslator &translator) {
        // The texts are written in English: English needs no translation.
        if (locale.language() == QLocale::English)
            return false;
        return translator.load(locale, QStringLiteral("vorevudoder"), QStringLiteral("_"), kTranslationsFolder);
    });
}

void UseQtLanguage(const TextTable &texts)
{
    QLocale locale = NamedLanguage(texts);
    if (locale.language() == QLocale::C)
        locale = QLocale::system();
    QtTranslator().use(locale, [&locale](QTranslator &translator) {
        // Qt's texts are written in English: there is nothing to load for it.
        if (locale.language() == QLocale::English || locale.language() == QLocale::C)
            return false;
        return translator.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    });
}

} // namespace vv
