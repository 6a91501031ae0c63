// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/textreader.h"
#include "base/textwriter.h"

#include "support/fsizelimit.h"
#include "support/memorylimit.h"
#include "support/tempdir.h"
#include "support/textfiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace vv {
namespace {

TEST(TextReader, DropsEveryCrAndEndsAtCtrlZ)
{
    // The literal is split because a hex escape takes in all hex digits after it, and e and f are
    // such digits.
    TextReader r(QByteArray("ab\rc\r\nd\x1a"
                            "ef",
                            9));
    // Both CR bytes vanish, the one inside the line and the one before the line feed. The line
    // feed itself is left for the next read.
    EXPECT_EQ(r.readUntilNewline(100), "abc");
    EXPECT_EQ(r.readChar(), '\n');
    EXPECT_EQ(r.readChar(), 'd');
    // The byte 26 gives -1 as the end of the data does, although an e still follows it.
    EXPECT_EQ(r.readChar(), -1);
    EXPECT_TRUE(r.atEnd());
}

TEST(TextReader, WordsAreSeparatedByBytes9To13And32Only)
{
    const char bytes[] = "\t\v\f one\x0btwo \xa0three\n";
    // One byte less than the array, to leave out the literal's closing NUL, which would otherwise
    // count as text.
    TextReader r(QByteArray(bytes, sizeof bytes - 1));
    EXPECT_EQ(r.readWord(100), "one");
    EXPECT_EQ(r.readWord(100), "two");
    // 0xA0 is a no-break space in the code page but an ordinary byte here.
    EXPECT_EQ(r.readWord(100), "\xa0three");
    // Only the line feed is left: white space with no word after it gives no value, not an empty
    // word.
    EXPECT_EQ(r.readWord(100), std::nullopt);
}

TEST(TextReader, ReadUntilNewlineStopsAtLimitOrLineFeed)
{
    TextReader r(QByteArray("abcdef\ngh"));
    // The first read stops at four bytes, the second after two, at the line feed, which stays
    // unread.
    EXPECT_EQ(r.readUntilNewline(4), "abcd");
    EXPECT_EQ(r.readUntilNewline(4), "ef");
    EXPECT_EQ(r.peek(), '\n');
}

TEST(TextReader, OpenFailsForMissingFileOrEmptyName)
{
    test::TempDir dir;
    EXPECT_FALSE(TextReader::open(dir.path("missing.txt")));
    EXPECT_FALSE(TextReader::open(QString()));
}

TEST(TextReader, LongWordsAreCutAndTheirRestLeftUnread)
{
    TextReader r(QByteArray("abcdefgh ij"));
    EXPECT_EQ(r.readWord(3), "abcd") << "one byte more than the limit shows the word was longer";
    EXPECT_EQ(r.peek(), 'e');
    // Moves over efgh up to the blank but not past it. The skipWord after it passes the blank and
    // ij, and the next one finds no word left.
    r.skipRestOfWord();
    EXPECT_EQ(r.peek(), ' ');
    EXPECT_TRUE(r.skipWord());
    EXPECT_FALSE(r.skipWord());
}

// Files several chunks long, with CR bytes and white space across the chunk
// boundaries, read the same as when given whole.
TEST(TextReader, FileReadInChunksGivesTheSameBytesAsWhole)
{
    std::string content;
    // Every third word ends with a tab, the others with a blank, CR and LF. The growing numbers
    // change the words' lengths, so the chunk boundaries do not keep meeting the same byte.
    for (int i = 0; content.size() < 100'000; ++i)
        content += "word" + std::to_string(i) + (i % 3 ? " \r\n" : "\t");
    content += "\x1a"
               "after";
    test::TempDir dir;
    std::optional<TextReader> file = TextReader::open(dir.write("big.txt", content));
    ASSERT_TRUE(file);
    TextReader whole(QByteArray::fromStdString(content));
    for (;;) {
        // The limit of 50 is far above the longest word here, so no word is cut.
        const std::optional<std::string> a = file->readWord(50);
        ASSERT_EQ(a, whole.readWord(50));
        if (!a)
            break;
        // Equal words are not enough: both readers must also have stopped before the same byte.
        ASSERT_EQ(file->peek(), whole.peek());
    }
}

TEST(TextReader, LimitEndsTheFileAfterThatManyBytes)
{
    test::TempDir dir;
    // The limit counts the file's bytes before CR is dropped: a, CR, LF, b and c make five, so def
    // is never reached.
    std::optional<TextReader> r = TextReader::open(dir.write("a.txt", "a\r\nbcdef"), 5);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->readWord(10), "a");
    EXPECT_EQ(r->readWord(10), "bc");
    EXPECT_TRUE(r->atEnd());
}

// A FIFO without a writer would block an ordinary open for ever; it, a
// device, a folder and a link to any of them are refused at once.
TEST(TextReader, OpenRefusesWhatIsNotARegularFile)
{
    test::TempDir dir;
    const QString fifo = dir.path("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString toFifo = dir.path("to-fifo");
    // Qt's link is a symbolic one, so the refusal has to come from what the link leads to, not
    // from the link itself.
    ASSERT_TRUE(QFile::link(fifo, toFifo));
    const QString file = dir.write("file.txt", "x");
    const QString toFile = dir.path("to-file");
    ASSERT_TRUE(QFile::link(file, toFile));

    for (const QString &path : {fifo, toFifo, dir.path("."), QStringLiteral("/dev/null"), QStringLiteral("/dev/zero")})
        EXPECT_FALSE(TextReader::open(path)) << path.toStdString();
    std::optional<TextReader> linked = TextReader::open(toFile);
    ASSERT_TRUE(linked) << "a link to a regular file is followed";
    EXPECT_EQ(linked->readChar(), 'x');
}

// A large file read word by word keeps only a chunk in memory.
TEST(TextReader, ReadingALargeFileStaysWithinASmallMemoryLimit)
{
    test::TempDir dir;
    const QString path = dir.write("huge.txt", "first ");
    // The shift is done in 64 bits, as 3 GiB does not fit in an int.
    ASSERT_TRUE(QFile::resize(path, qint64(3) << 30)); // sparse: NUL bytes, one long "word"
    // 64 MiB of headroom against a file of 3 GiB: reading it whole, or gathering its long word
    // before cutting it, would not fit.
    EXPECT_TRUE(test::RunWithMemoryHeadroom(64 << 20, [&] {
        std::optional<TextReader> r = TextReader::open(path);
        if (!r || r->readWord(10) != "first")
            return false;
        // NUL is not white space, so the word runs to the file's end and is cut at the limit of 10
        // plus the one byte that shows it was longer.
        return r->readWord(10)->size() == 11;
    }));
}

TEST(TextWriter, WritesCrLf)
{
    test::TempDir dir;
    // Only the line feed present becomes CR LF; the last line has none and gets none.
    ASSERT_TRUE(test::WriteTextFile(dir.path("a.txt"), "one\ntwo"));
    EXPECT_EQ(dir.read("a.txt"), QByteArray("one\r\ntwo"));
}

TEST(TextWriter, FailedWriteLeavesTheOldFileIntact)
{
    if (!test::FileSizeLimit::kAvailable)
        GTEST_SKIP() << "no limit of file sizes on this system";
    test::TempDir dir;
    dir.write("a.txt", "old contents");
    {
        // The 100 bytes cannot fit in 16, while the old 12 could. The block keeps the limit to
        // this one write, so that the checks below run without it.
        test::FileSizeLimit limit(16);
        EXPECT_FALSE(test::WriteTextFile(dir.path("a.txt"), std::string(100, 'x')));
    }
    EXPECT_EQ(dir.read("a.txt"), QByteArray("old contents"));
    EXPECT_EQ(QDir(dir.path(".")).entryList(QDir::Files), QStringList{QStringLiteral("a.txt")})
        << "no temporary file left behind";
}

// A shared folder: the file may be written, but no file may be created
// beside it, so the temporary file cannot be used.
TEST(TextWriter, WritesInPlaceWhereTheFolderForbidsNewFiles)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may create files in any folder";
    test::TempDir dir;
    dir.write("a.txt", "old");
    const QByteArray folder = QFile::encodeName(dir.path("."));
    // Takes away the right to create or rename files in the folder; the file in it stays writable.
    ASSERT_EQ(::chmod(folder.constData(), 0555), 0);
    // The result is kept and checked only after the folder has its rights back, so that the
    // temporary folder can be removed whatever the outcome.
    const bool written = test::WriteTextFile(dir.path("a.txt"), "new\n");
    ::chmod(folder.constData(), 0755);
    EXPECT_TRUE(written);
    EXPECT_EQ(dir.read("a.txt"), QByteArray("new\r\n"));
}

// The temporary file's usual name is the target's with seven more bytes.
TEST(TextWriter, ReplacesAFileWhoseNameLeavesNoRoomForATemporaryName)
{
    test::TempDir dir;
    // Where names may have 255 bytes, 248 just leaves room for seven more, and 249 is the first
    // that does not. At 255 the target's own name fills the limit.
    for (int length : {248, 249, 251, 255}) {
        const QString name(length, QLatin1Char('n'));
        dir.write(name, "old");
        EXPECT_TRUE(test::WriteTextFile(dir.path(name), "new")) << length;
        EXPECT_EQ(dir.read(name), QByteArray("new")) << length;
        // The second write finds no old file whose permissions it could take over, so creating is
        // tested apart from replacing.
        QFile::remove(dir.path(name));
        EXPECT_TRUE(test::WriteTextFile(dir.path(name), "fresh")) << "new file, " << length;
        EXPECT_EQ(dir.read(name), QByteArray("fresh")) << length;
        // Compared with a plainly written file instead of a fixed mode, so the test holds under
        // any umask. That file is why the listing at the end still has one name.
        EXPECT_EQ(QFile(dir.path(name)).permissions() & QFileDevice::ReadOther,
                  QFileDevice::ReadOther & QFile(dir.write("plain", "")).permissions())
            << "a new file gets the usual permissions";
        QFile::remove(dir.path(name));
    }
    EXPECT_EQ(QDir(dir.path(".")).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("plain")})
        << "no temporary file left behind";
}

TEST(TextWriter, FailsWhenTheFolderDoesNotExist)
{
    test::TempDir dir;
    // The missing folders are not made on the way; the write just fails.
    EXPECT_FALSE(test::WriteTextFile(dir.path("no/such/folder/a.txt"), "x"));
}

} // namespace
} // namespace vv
