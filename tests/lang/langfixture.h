// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/textreader.h"
#include "lang/languagefile.h"
#include "lang/texttable.h"

#include <QByteArray>

#include <cstdio>
#include <string>
#include <vector>

namespace vv::test {

// A language file as lines: the header, the 160 entry lines and the four
// device block lines; the tests change single lines and join them.
struct LangLines {
    std::vector<std::string> lines;

    static constexpr size_t kFirstEntry = 1;
    static constexpr size_t kFirstBlock = 161;

    std::string &entry(int n) { return lines[kFirstEntry + size_t(n)]; }

    std::string join(const char *lineEnd = "\r\n") const
    {
        std::string out;
        for (const std::string &line : lines)
            out += line + lineEnd;
        return out;
    }
};

inline std::string EntryText(int n)
{
    return "Text " + std::to_string(n);
}

// Block line k: 64 characters that differ from those of the other lines,
// and a 65th, '.', that the device never receives.
inline std::string BlockLine(int k, size_t length = 64)
{
    std::string line;
    for (size_t i = 0; i < length; ++i)
        line += char('A' + (i + 7 * size_t(k)) % 26);
    return line;
}

inline LangLines StandardLines()
{
    LangLines file;
    file.lines.push_back(kLanguageFileHeader);
    for (int n = 0; n < kTextCount; ++n) {
        char key[8];
        std::snprintf(key, sizeof key, "K%03d", n);
        file.lines.push_back(std::string(key) + ' ' + EntryText(n));
    }
    for (int k = 0; k < kDeviceBlockCount; ++k)
        file.lines.push_back(BlockLine(k) + '.');
    return file;
}

struct ReadResult {
    bool accepted = false;
    TextTable texts;
    DeviceTextBlocks blocks{};
};

// Reads texts and blocks the way a menu load does. Block bytes start as
// 0xAA so that bytes the reader must not write stay recognisable.
inline ReadResult ReadAll(const std::string &bytes)
{
    ReadResult r;
    for (auto &block : r.blocks)
        block.fill(0xAA);
    TextReader reader(QByteArray(bytes.data(), qsizetype(bytes.size())));
    r.accepted = ReadLanguageFile(reader, r.texts, &r.blocks) == LanguageFileRead::Read;
    return r;
}

inline std::string BlockBytes(const DeviceTextBlocks &blocks, int k, size_t from, size_t count)
{
    return std::string(reinterpret_cast<const char *>(blocks[size_t(k)].data()) + from, count);
}

} // namespace vv::test
