// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/codepage.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

#include <thread>

namespace vv {
namespace {

TEST(CodePage, HungarianLettersBothWays)
{
    const std::string bytes = "\xF5\xFB\xD5\xDB \xE1rv\xEDzt\xFBr\xF5";
    const QString text = QStringLiteral("őűŐŰ árvíztűrő");
    EXPECT_EQ(FromCp1250(bytes), text);
    EXPECT_EQ(ToCp1250(text), bytes);
}

// What the code page cannot hold becomes '?', never the byte that ends a
// text file; the byte 26 itself stays what it is.
TEST(CodePage, UnheldCharactersBecomeQuestionMarks)
{
    EXPECT_EQ(ToCp1250(QStringLiteral("a\u20AC\u4E2Db")), "a\x80?b");
    EXPECT_EQ(ToCp1250(QStringLiteral("\U0001F600x")), "?x"); // a surrogate pair is one character
    EXPECT_EQ(ToCp1250(QString(QChar(0xD83D)) + QStringLiteral("ok")), "?ok");
    EXPECT_EQ(ToCp1250(QString(QChar(0xD83D))), "?");
    EXPECT_EQ(ToCp1250(QStringLiteral("\x1A")), "\x1A");
}

// The converters are kept between calls: no text leaves anything behind
// for the next.
TEST(CodePage, EachTextConvertsOnItsOwn)
{
    EXPECT_EQ(ToCp1250(QStringLiteral("a\u4E2D")), "a?");
    EXPECT_EQ(ToCp1250(QStringLiteral("ok")), "ok");
    EXPECT_EQ(FromCp1250("\x8A\x9A"), QStringLiteral("Šš"));
    EXPECT_EQ(FromCp1250("ok"), QStringLiteral("ok"));
}

// Text of the lower half alone is not handed to the converter: it must
// come out as the converter makes it, byte for byte, also beside a byte of
// the upper half.
TEST(CodePage, LowerHalfAsTheConverterDecodesIt)
{
    QStringDecoder converter("windows-1250");
    ASSERT_TRUE(converter.isValid());
    for (int b = 0; b < 0x80; ++b) {
        const std::string alone(1, char(b));
        const std::string beside = alone + "\xE1";
        EXPECT_EQ(FromCp1250(alone), converter.decode(QByteArrayView(alone.data(), 1))) << "byte " << b;
        EXPECT_EQ(FromCp1250(beside), converter.decode(QByteArrayView(beside.data(), 2))) << "byte " << b;
    }
    EXPECT_EQ(FromCp1250(std::string_view("a\0b", 3)), QString(QStringLiteral("a")) + QChar(0) + QLatin1Char('b'));
    EXPECT_EQ(FromCp1250(""), QString());
}

TEST(CodePage, ThreadsConvertAlongside)
{
    std::string other;
    std::thread worker([&] { other = ToCp1250(QStringLiteral("Ő")); });
    const std::string here = ToCp1250(QStringLiteral("ű"));
    worker.join();
    EXPECT_EQ(here, "\xFB");
    EXPECT_EQ(other, "\xD5");
}

} // namespace
} // namespace vv
