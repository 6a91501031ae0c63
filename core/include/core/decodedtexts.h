// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace vv {

class TextTable;

// The language texts as shown, kept from one start to the next so that a
// start shows them without setting up the code page's converter (whose
// tables are the larger part of the memory a start needs beside the
// window). A kept text is taken only for an entry whose bytes are exactly
// the bytes it was decoded from, so a language file changed in any way
// shows its new texts.

// Where the window keeps them: a file of the user's cache folder
// (~/.cache/vorevudoder); empty when there is none.
QString DecodedTextsPath();

// Takes the kept decodings that match the table's entries (TextTable::
// useDecoded). A missing, damaged or foreign file, or one written by
// another Qt version, is passed over. Returns whether every entry now
// shows without the converter.
bool UseDecodedTexts(TextTable &texts, const QString &path);

// Keeps the decodings of the table's entries that need the converter, for
// the next start; false when the file cannot be written. Written to a new
// file that then replaces the old one, without waiting for the disk: a
// file left damaged is passed over at the next start.
bool KeepDecodedTexts(const TextTable &texts, const QString &path);

} // namespace vv
