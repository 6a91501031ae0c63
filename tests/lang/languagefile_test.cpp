// SPDX-License-Identifier: GPL-3.0-or-later
#include "lang/languagefile.h"

#include "langfixture.h"
#include "support/memorylimit.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <ostream>

#include <sys/stat.h>

namespace vv {
namespace {

using test::BlockBytes;
using test::BlockLine;
using test::EntryText;
using test::ReadAll;
using test::StandardLines;

// ASSERT_EQ stops at the first wrong entry, because one slip in reading shifts all entries after
// it. It leaves this helper only; the calling test goes on to its next check.
void ExpectStandardTexts(const TextTable &texts)
{
    for (int n = 0; n < kTextCount; ++n)
        ASSERT_EQ(texts.raw(n), EntryText(n)) << "entry " << n;
}

// A file laid out with 65-character block lines gives block k its line k
// in bytes 0..64 and the line feed in byte 65.
void ExpectStandardBlocks(const DeviceTextBlocks &blocks)
{
    for (int k = 0; k < kDeviceBlockCount; ++k) {
        // 66 bytes are the 64 characters, the '.' and the line feed. A carriage return that got
        // through would push the line feed out of byte 65.
        EXPECT_EQ(BlockBytes(blocks, k, 0, 66), BlockLine(k) + ".\n") << "block " << k;
        // Bytes 66 to 79 must still hold the 0xAA that ReadAll put there, which shows that the
        // reader writes 66 bytes to a block and leaves the rest alone.
        EXPECT_EQ(BlockBytes(blocks, k, 66, 14), std::string(14, '\xAA')) << "block " << k;
    }
}

TEST(LanguageFileRead, CrLfAndLfLineEndsGiveTheSameTextsAndBlocks)
{
    const test::LangLines file = StandardLines();
    for (const char *lineEnd : {"\r\n", "\n"}) {
        SCOPED_TRACE(lineEnd[0] == '\r' ? "CR LF" : "LF");
        const test::ReadResult r = ReadAll(file.join(lineEnd));
        ASSERT_TRUE(r.accepted);
        ExpectStandardTexts(r.texts);
        ExpectStandardBlocks(r.blocks);
    }
}

TEST(LanguageFileRead, BlankLinesBeforeTheHeaderAndBetweenEntriesAreSkipped)
{
    test::LangLines file = StandardLines();
    // The blank lines go in front of the text of an existing element, not into new elements, so
    // that entry(n) and kFirstBlock still find their lines.
    file.lines[0] = "\r\n \t\r\n\r\n" + file.lines[0];
    file.entry(0) = "\r\n   \r\n" + file.entry(0);
    file.entry(80) = "\t\r\n\f\r\n" + file.entry(80);
    file.entry(159) = "\r\n\r\n" + file.entry(159);
    const test::ReadResult r = ReadAll(file.join());
    ASSERT_TRUE(r.accepted);
    ExpectStandardTexts(r.texts);
    ExpectStandardBlocks(r.blocks);
}

TEST(LanguageFileRead, KeyOnlyLineMakesTheEntryTakeTheNextWholeLine)
{
    test::LangLines file = StandardLines();
    // With no text after the key, the search for the text runs over the line end and stops at the
    // key of the next line. That line is then taken whole, key included.
    file.entry(5) = "K005";
    const test::ReadResult r = ReadAll(file.join());
    ASSERT_TRUE(r.accepted);
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ(r.texts.raw(n), EntryText(n));
    EXPECT_EQ(r.texts.raw(5), "K006 " + EntryText(6));
    for (int n = 6; n <= 158; ++n)
        ASSERT_EQ(r.texts.raw(n), EntryText(n + 1)) << "entry " << n;
    // Entry 159 is read from block line 0, which has no blank: its whole
    // first line is the key, and block line 1 is its text.
    EXPECT_EQ(r.texts.raw(159), BlockLine(1) + ".");
    EXPECT_EQ(BlockBytes(r.blocks, 0, 0, 66), BlockLine(2) + ".\n");
    EXPECT_EQ(BlockBytes(r.blocks, 1, 0, 66), BlockLine(3) + ".\n");
    EXPECT_EQ(BlockBytes(r.blocks, 2, 0, 66), std::string(66, '\xFF'));
}

TEST(LanguageFileRead, OverlongTextEndsItsEntryAfter99Characters)
{
    test::LangLines file = StandardLines();
    // Three different letters mark the three parts: 79 characters that are kept, 20 that are read
    // and dropped, and one that is left for the next entry.
    const std::string hundred = std::string(79, 'a') + std::string(20, 'b') + "c";
    file.entry(0) = "K000 " + hundred;
    const test::ReadResult r = ReadAll(file.join());
    ASSERT_TRUE(r.accepted);
    // 79 characters are kept; the other 20 of the 99 read reach nothing.
    EXPECT_EQ(r.texts.raw(0), std::string(79, 'a'));
    // The 100th character is the key of entry 1, which then takes the
    // whole of entry line 1.
    EXPECT_EQ(r.texts.raw(1), "K001 " + EntryText(1));
    for (int n = 2; n < kTextCount; ++n)
        ASSERT_EQ(r.texts.raw(n), EntryText(n)) << "entry " << n;
    ExpectStandardBlocks(r.blocks);
}

// One way of writing a single entry line, with the text that must come out of it.
struct EntryLineCase {
    const char *name;
    std::string line;     // entry line 7 as it stands in the file
    std::string expected; // entry 7 afterwards
};

// GoogleTest finds this function by the type of its argument and prints the name in place of the
// raw bytes of the struct. It has to stay in the namespace of EntryLineCase to be found.
void PrintTo(const EntryLineCase &c, std::ostream *os)
{
    *os << c.name;
}

class LanguageFileEntryLine : public ::testing::TestWithParam<EntryLineCase> {};

TEST_P(LanguageFileEntryLine, StoresTheTextAndLeavesTheOtherEntries)
{
    test::LangLines file = StandardLines();
    file.entry(7) = GetParam().line;
    const test::ReadResult r = ReadAll(file.join());
    ASSERT_TRUE(r.accepted);
    EXPECT_EQ(r.texts.raw(7), GetParam().expected);
    EXPECT_EQ(r.texts.raw(6), EntryText(6));
    EXPECT_EQ(r.texts.raw(8), EntryText(8));
    EXPECT_EQ(r.texts.raw(159), EntryText(159));
    ExpectStandardBlocks(r.blocks);
}

// The length cases stand on both sides of the limits: 79 characters are kept whole, 81 are cut to
// 79, and 99 are still read as one entry, so that entry 8 stays in step. One character more would
// start the next entry, as the test of the overlong text shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageFileEntryLine,
    ::testing::Values(
        EntryLineCase{"LeadingBlanksDroppedTrailingBlanksKept", "K007   two trailing  ", "two trailing  "},
        EntryLineCase{"TabAfterKey", "K007\t\tTabbed text", "Tabbed text"},
        EntryLineCase{"BlanksInsideKept", "K007 Nap     Kimenet", "Nap     Kimenet"},
        EntryLineCase{"PercentStaysLiteral", "K007 %s %d%% %n", "%s %d%% %n"},
        EntryLineCase{"Cp1250BytesUnchanged", "K007 H\xE9tf\xF5", "H\xE9tf\xF5"},
        EntryLineCase{"CrInsideLineDropped", "K007 ab\rcd", "abcd"},
        EntryLineCase{"Exactly79Kept", "K007 " + std::string(78, 'x') + "y", std::string(78, 'x') + "y"},
        EntryLineCase{"Over79Cut", "K007 " + std::string(79, 'x') + "yz", std::string(79, 'x')},
        EntryLineCase{"Exactly99Cut", "K007 " + std::string(79, 'x') + std::string(20, 'y'), std::string(79, 'x')},
        EntryLineCase{"KeyOfAnyLengthDiscarded", "Some_very_long_key_word_that_is_not_compared text", "text"}));

TEST(LanguageFileRead, BlockLinesOf64CharactersShiftEachLaterBlock)
{
    test::LangLines file = StandardLines();
    // Without the '.', a line and its line feed make 65 characters, while a block still takes 66.
    // Block k therefore starts at character 66 * k, which is character k of line k: block 2 starts
    // at 132 = 2 * 65 + 2.
    for (int k = 0; k < kDeviceBlockCount; ++k)
        file.lines[test::LangLines::kFirstBlock + size_t(k)] = BlockLine(k);
    const test::ReadResult r = ReadAll(file.join());
    ASSERT_TRUE(r.accepted);
    // Block k starts with character k of its line.
    for (int k = 0; k < kDeviceBlockCount; ++k)
        EXPECT_EQ(BlockBytes(r.blocks, k, 0, size_t(64 - k)), BlockLine(k).substr(size_t(k))) << "block " << k;
    EXPECT_EQ(BlockBytes(r.blocks, 0, 64, 2), "\n" + BlockLine(1).substr(0, 1));
    // The four lines hold 4 * 65 characters, so the last 4 block bytes
    // lie past the end of the file.
    EXPECT_EQ(BlockBytes(r.blocks, 3, 61, 5), "\n\xFF\xFF\xFF\xFF");
}

TEST(LanguageFileRead, FileEndingAfterTheEntriesGivesBlocksOfByte255)
{
    test::LangLines file = StandardLines();
    // What stays is the header and the 160 entry lines.
    file.lines.resize(test::LangLines::kFirstBlock);
    // The second form also loses the last CR LF, so entry 159 ends at the end of the file instead
    // of at a line end. Both forms must give the same result.
    for (const std::string &bytes : {file.join(), file.join().substr(0, file.join().size() - 2)}) {
        const test::ReadResult r = ReadAll(bytes);
        ASSERT_TRUE(r.accepted);
        ExpectStandardTexts(r.texts);
        for (int k = 0; k < kDeviceBlockCount; ++k) {
            EXPECT_EQ(BlockBytes(r.blocks, k, 0, 66), std::string(66, '\xFF'));
            EXPECT_EQ(BlockBytes(r.blocks, k, 66, 14), std::string(14, '\xAA'));
        }
    }
}

TEST(LanguageFileRead, CtrlZInsideAnEntryEndsTheFile)
{
    test::LangLines file = StandardLines();
    // The literal is split because 'A' is a hexadecimal digit: in one piece, the escape would run
    // on into "After".
    file.entry(100) = "K100 Before\x1a"
                      "After";
    const test::ReadResult r = ReadAll(file.join());
    ASSERT_TRUE(r.accepted);
    EXPECT_EQ(r.texts.raw(99), EntryText(99));
    // The text before the Ctrl-Z is kept; the entries and blocks after it come out as they do for
    // a file that is too short.
    EXPECT_EQ(r.texts.raw(100), "Before");
    for (int n = 101; n < kTextCount; ++n)
        ASSERT_EQ(r.texts.raw(n), "") << "entry " << n;
    for (int k = 0; k < kDeviceBlockCount; ++k)
        EXPECT_EQ(BlockBytes(r.blocks, k, 0, 66), std::string(66, '\xFF'));
}

TEST(LanguageFileRead, EveryEntryIsClearedAndRefilled)
{
    TextTable texts;
    for (int n = 0; n < kTextCount; ++n)
        texts.store(n, "old");
    test::LangLines file = StandardLines();
    // The header and entries 0 to 99 remain, so the file ends before entry 100.
    file.lines.resize(test::LangLines::kFirstEntry + 100);
    const std::string bytes = file.join();
    TextReader reader(QByteArray(bytes.data(), qsizetype(bytes.size())));
    ASSERT_TRUE(ReadLanguageTexts(reader, texts));
    EXPECT_EQ(texts.raw(99), EntryText(99));
    // An "old" here would mean that a short file leaves texts of the previous language in the
    // table.
    for (int n = 100; n < kTextCount; ++n)
        ASSERT_EQ(texts.raw(n), "") << "entry " << n;
}

// The reader stops after the 264th block character and never reads what
// follows; a file that does not begin with the header is refused at once.
TEST(LanguageFileRead, HugeFilesAreReadOnlyAsFarAsTheFormatNeeds)
{
    test::TempDir dir;
    const QString good = dir.write("good.lng", StandardLines().join());
    const QString zeros = dir.write("zeros.lng", "");
    // The cast comes before the shift because 3 << 30 does not fit a 32-bit int. The added part of
    // each file reads as zero bytes, so zeros.lng has neither a blank nor a line end in its 3 GiB.
    for (const QString &path : {good, zeros})
        ASSERT_TRUE(QFile::resize(path, qint64(3) << 30)); // sparse
    // With 64 MiB to spare, neither a whole file nor the endless first word of zeros.lng can be
    // held in memory. Byte 0 of block 3 shows that the good file was read up to its last block.
    EXPECT_TRUE(test::RunWithMemoryHeadroom(64 << 20, [&] {
        TextTable texts;
        DeviceTextBlocks blocks{};
        const bool read = ReadLanguageFile(good, texts, &blocks) == LanguageFileRead::Read;
        return read && texts.raw(159) == EntryText(159) && blocks[3][0] == uint8_t(BlockLine(3)[0])
               && ReadLanguageFile(zeros, texts, &blocks) == LanguageFileRead::WrongHeader;
    }));
}

TEST(LanguageFileRead, FifoIsRefusedAtOnce)
{
    test::TempDir dir;
    const QString fifo = dir.path("fifo.lng");
    // Nothing opens the FIFO for writing, so a plain blocking open for reading would hang the test
    // instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    TextTable texts;
    EXPECT_EQ(ReadLanguageFile(fifo, texts), LanguageFileRead::NotOpened);
}

TEST(LanguageFileRead, AnyOtherFirstWordIsRefusedAndTheTableKept)
{
    // sizeof counts the closing null character, so one is taken off to cut just the header. The
    // rest starts with the line end of the header line.
    const std::string rest = StandardLines().join().substr(sizeof kLanguageFileHeader - 1);
    // The first word must match exactly: one character more, one less, or lower case is refused,
    // and so are an overlong word, a file that starts with entry K000, and files with no word at
    // all.
    const std::string refused[] = {
        std::string(kLanguageFileHeader) + "x" + rest,
        std::string(kLanguageFileHeader).substr(0, 20) + rest,
        "zentavoraquorvelmplng" + rest,
        std::string(5000, 'Z') + rest,
        rest,
        "",
        "   \r\n\r\n",
    };
    for (const std::string &bytes : refused) {
        TextTable texts;
        texts.store(1, "kept");
        TextReader reader(QByteArray(bytes.data(), qsizetype(bytes.size())));
        EXPECT_FALSE(ReadLanguageTexts(reader, texts)) << bytes.substr(0, 40);
        // The header is checked before the table is cleared. Entry 1 would be lost if the clearing
        // came first, and entry 0 would be filled if reading went on.
        EXPECT_EQ(texts.raw(1), "kept");
        EXPECT_EQ(texts.raw(0), "");
    }
}

} // namespace
} // namespace vv
