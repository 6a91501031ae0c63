// SPDX-License-Identifier: GPL-3.0-or-later
#include "lang/languagefile.h"

#include "base/textreader.h"

namespace vv {

namespace {

// A text line is read up to this many characters; what lies beyond the
// 79 an entry holds is dropped, and what lies beyond this many starts the
// next entry.
constexpr size_t kEntryLineChars = 99;

constexpr int kDeviceBlockChars = 66;
static_assert(kDeviceBlockChars <= kDeviceBlockSize);

} // namespace

bool ReadLanguageTexts(TextReader &reader, TextTable &texts)
{
    // The header word is compared whole, so a longer word that merely
    // begins with it is refused too.
    const std::optional<std::string> header = reader.readWord(sizeof kLanguageFileHeader - 1);
    if (!header || *header != kLanguageFileHeader)
        return false;
    reader.skipWhite();

    for (int n = 0; n < kTextCount; ++n) {
        texts.store(n, {});
        if (!reader.skipWord())
            continue; // the file has ended: this and every later entry stay empty
        reader.skipWhite();
        texts.store(n, reader.readUntilNewline(kEntryLineChars));
        reader.skipWhite();
    }
    return true;
}

void ReadDeviceBlocks(TextReader &reader, DeviceTextBlocks &blocks)
{
    for (auto &block : blocks) {
        for (int i = 0; i < kDeviceBlockChars; ++i) {
            const int c = reader.readChar();
            block[size_t(i)] = c < 0 ? 0xFF : uint8_t(c);
        }
    }
}

LanguageFileRead ReadLanguageFile(const QString &path, TextTable &texts, DeviceTextBlocks *blocks)
{
    std::optional<TextReader> reader = TextReader::open(path);
    if (!reader)
        return LanguageFileRead::NotOpened;
    return ReadLanguageFile(*reader, texts, blocks);
}

LanguageFileRead ReadLanguageFile(TextReader &reader, TextTable &texts, DeviceTextBlocks *blocks)
{
    if (!ReadLanguageTexts(reader, texts))
        return LanguageFileRead::WrongHeader;
    if (blocks)
        ReadDeviceBlocks(reader, *blocks);
    return LanguageFileRead::Read;
}

} // namespace vv
