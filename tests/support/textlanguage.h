// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/translations.h"
#include "lang/textids.h"
#include "lang/texttable.h"

#include <QCoreApplication>

#include <string>

namespace vv::test {

// The application object that a GoogleTest program lacks and the
// translations need: made on first use and kept for the whole program
// (it starts in Hungarian, as every application object does).
inline QCoreApplication &TestApplication()
{
    static int argc = 1;
    static char name[] = "vorevudoder-tests";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app =
        QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
    return *app;
}

// Installs the translation a language file with `language` in entry 0
// chooses ("hu", "en"; "" as without a language file), for texts beside
// the table that a test compares.
inline void UseTextLanguageNamed(const std::string &language)
{
    TestApplication();
    TextTable texts;
    texts.store(txt::LanguageName, language);
    UseTextLanguage(texts);
}

} // namespace vv::test
