#include "base/textreader.h"
#include "base/textwriter.h"

#include "support/fsizelimit.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

namespace vv {
namespace {

TEST(TextReader, DropsEveryCrAndEndsAtCtrlZ)
{
    TextReader r(QByteArray("ab\rc\r\nd\x1a" "ef", 9));
    EXPECT_EQ(r.readUntilNewline(100), "abc");
    EXPECT_EQ(r.readChar(), '\n');
    EXPECT_EQ(r.readChar(), 'd');
    EXPECT_EQ(r.readChar(), -1);
    EXPECT_TRUE(r.atEnd());
}

TEST(TextReader, WordsAreSeparatedByBytes9To13And32Only)
{
    const char bytes[] = "\t\v\f one\x0btwo \xa0three\n";
    TextReader r(QByteArray(bytes, sizeof bytes - 1));
    EXPECT_EQ(r.readWord(), "one");
    EXPECT_EQ(r.readWord(), "two");
    // 0xA0 is a no-break space in the code page but an ordinary byte here.
    EXPECT_EQ(r.readWord(), "\xa0three");
    EXPECT_EQ(r.readWord(), std::nullopt);
}

TEST(TextReader, ReadUntilNewlineStopsAtLimitOrLineFeed)
{
    TextReader r(QByteArray("abcdef\ngh"));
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

TEST(TextWriter, WritesCrLf)
{
    test::TempDir dir;
    ASSERT_TRUE(WriteTextFile(dir.path("a.txt"), "one\ntwo"));
    EXPECT_EQ(dir.read("a.txt"), QByteArray("one\r\ntwo"));
}

TEST(TextWriter, FailedWriteLeavesTheOldFileIntact)
{
    if (!test::FileSizeLimit::kAvailable)
        GTEST_SKIP() << "no limit of file sizes on this system";
    test::TempDir dir;
    dir.write("a.txt", "old contents");
    {
        test::FileSizeLimit limit(16);
        EXPECT_FALSE(WriteTextFile(dir.path("a.txt"), std::string(100, 'x')));
    }
    EXPECT_EQ(dir.read("a.txt"), QByteArray("old contents"));
    EXPECT_EQ(QDir(dir.path(".")).entryList(QDir::Files), QStringList{"a.txt"}) << "no temporary file left behind";
}

TEST(TextWriter, FailsWhenTheFolderDoesNotExist)
{
    test::TempDir dir;
    EXPECT_FALSE(WriteTextFile(dir.path("no/such/folder/a.txt"), "x"));
}

} // namespace
} // namespace vv
