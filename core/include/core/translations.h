// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>

namespace vv {

class TextTable;

// The captions and messages that stand beside the text table (the week
// view, the checks, verify, backups, ports and the rest) are Qt translation
// texts written in English; translations/vorevudoder_<lang>.ts carries
// them into the other languages, built into the program.

// The language those texts are shown in: the one the loaded language file
// names in entry 0 ("hu", "en", "hu_HU"); Hungarian when there is no
// language file or its entry 0 names no language (empty, "-", a word that
// is not a locale name), so that a file written without entry 0 in mind
// keeps the Hungarian of a program without a language file.
QLocale TextLanguage(const TextTable &texts);

// Installs the program's translation for TextLanguage(texts) in place of
// the one installed before; a language without a translation (English
// among them) shows the English texts. Needs an application object. The
// language loaders of core call it whenever they accept a file, and every
// application object starts with Hungarian.
void UseTextLanguage(const TextTable &texts);

// Qt's own texts (message box buttons, the file dialog) in the language
// entry 0 names, else in the system's language: qtbase_<lang>.qm from Qt's
// translations folder. Loading it costs time, so a window calls this only
// before the first dialog it shows, and again after a language load.
void UseQtLanguage(const TextTable &texts);

} // namespace vv
