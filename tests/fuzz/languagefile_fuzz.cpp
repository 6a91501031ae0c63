// SPDX-License-Identifier: GPL-3.0-or-later
// The language reader, texts and device blocks: a refused file changes
// nothing; an accepted one fills entries of at most 79 characters without a
// line feed, and never writes block bytes past 65.

#include "base/textreader.h"
#include "lang/languagefile.h"

#include "fuzzcheck.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    vv::TextTable texts;
    for (int n = 0; n < vv::kTextCount; ++n)
        texts.store(n, "before " + std::to_string(n));
    const vv::TextTable before = texts;
    vv::DeviceTextBlocks blocks{};
    for (auto &block : blocks)
        block.fill(0xAA);

    vv::TextReader reader(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const vv::LanguageFileRead read = vv::ReadLanguageFile(reader, texts, &blocks);
    if (read != vv::LanguageFileRead::Read) {
        for (int n = 0; n < vv::kTextCount; ++n)
            FUZZ_CHECK(texts.raw(n) == before.raw(n));
        for (const auto &block : blocks) {
            for (uint8_t b : block)
                FUZZ_CHECK(b == 0xAA);
        }
        return 0;
    }
    for (int n = 0; n < vv::kTextCount; ++n) {
        FUZZ_CHECK(texts.raw(n).size() <= 79);
        FUZZ_CHECK(texts.raw(n).find('\n') == std::string::npos);
        FUZZ_CHECK(texts.raw(n).find('\x1a') == std::string::npos);
    }
    for (const auto &block : blocks) {
        for (size_t i = 66; i < block.size(); ++i)
            FUZZ_CHECK(block[i] == 0xAA);
    }
    return 0;
}
