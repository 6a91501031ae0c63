// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lang/texttable.h"

#include <QString>

namespace vv {

class TextReader;

inline constexpr char kLanguageFileHeader[] = "ZentavoraQuorvelmplng";
inline const QString kLanguageFileFilter = QStringLiteral("LNG files (*.lng)|*.lng|All files (*.*)|*.*");

// Reads the header word and the 160 entry lines into the table. Returns
// false, leaving the table untouched, when the first word is not the
// header. A file that ends early leaves the remaining entries empty.
bool ReadLanguageTexts(TextReader &reader, TextTable &texts);

// Reads the 264 device block characters that follow the entries: 66 to each
// block, bytes 0..65; 255 for every character past the end of the file.
void ReadDeviceBlocks(TextReader &reader, DeviceTextBlocks &blocks);

enum class LanguageFileRead {
    Read,        // texts (and blocks, when asked for) read
    NotOpened,   // the file could not be opened; nothing changed
    WrongHeader, // the first word is not the header; nothing changed
};

// The one reader of a language file: its texts into the table and, when
// blocks is given, the device blocks that follow them.
LanguageFileRead ReadLanguageFile(const QString &path, TextTable &texts, DeviceTextBlocks *blocks = nullptr);
LanguageFileRead ReadLanguageFile(TextReader &reader, TextTable &texts, DeviceTextBlocks *blocks = nullptr);

} // namespace vv
