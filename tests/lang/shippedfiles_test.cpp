// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/codepage.h"
#include "base/textreader.h"
#include "core/translations.h"
#include "lang/languagefile.h"
#include "programs/schedulereport.h"

#include "support/textlanguage.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <set>

namespace vv {
namespace {

// Entries that the program never shows; the files fill them with the
// placeholder "-" only so that the numbering holds. Entry 0 names the
// language and is checked on its own.
bool IsUnusedEntry(int n)
{
    // Entry 0 lies outside these ranges, as do 30 to 36 with the weekday names and 120 to 143 with
    // the day texts. Two tests below split the table by this function: an entry it names must hold
    // "-", and the others must not be empty.
    return (n >= 15 && n <= 29) || (n >= 37 && n <= 47) || (n >= 78 && n <= 90) || (n >= 94 && n <= 96)
           || (n >= 102 && n <= 107) || n == 111 || n == 118 || n == 119 || n >= 144;
}

struct ShippedFile {
    const char *name;
    const char *language; // the locale name in entry 0
    const char *weekdays[7];
    const char *earlyDays[4]; // Monday to Thursday, two letters each
    const char *lateDays[3];  // Friday to Sunday
    // Must be 64 characters long, blanks included, because the test compares it with 64 bytes of
    // the block. A caption that fills its cell runs into the next one, as "Csutort.Pentek" does
    // with cells of 8.
    const char *blocks[4];    // what the device receives
    const char *finding;      // a text beside the table in its language
};

// GoogleTest calls this to print the parameter; without it a failure would show the bytes of the
// struct.
void PrintTo(const ShippedFile &f, std::ostream *os)
{
    *os << f.name;
}

const ShippedFile kShippedFiles[] = {
    {"qrvllnghun.lng",
     "hu",
     {"Hétfő", "Kedd", "Szerda", "Csütörtök", "Péntek", "Szombat", "Vasárnap"},
     {"Hé", "Ke", "Sz", "Cs"},
     {"Pé", "Sz", "Va"},
     {"Programok       Ora beallitasa  Kezi kapcsolas  Kilepes         ",
      "Hetfo   Kedd    Szerda  Csutort.Pentek  Szombat VasarnapNaponta ",
      "Bekapcsolva     Kikapcsolva     Idozites (mp)   Kimenet 1-8     ",
      "Adatatvitel...  Atvitel rendben Atviteli hiba!  Nincs program   "},
     "egy napon sem kapcsol"},
    {"english.lng",
     "en",
     {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"},
     {"Mo", "Tu", "We", "Th"},
     {"Fr", "Sa", "Su"},
     {"Programs        Set clock       Manual switchingExit            ",
      "Monday  Tuesday Wednes. ThursdayFriday  SaturdaySunday  Daily   ",
      "Switched on     Switched off    Duration (s)    Outputs 1-8     ",
      "Transferring... Transfer done   Transfer error! No program      "},
     "has no day set: never fires"},
};

class ShippedLanguageFile : public ::testing::TestWithParam<ShippedFile> {
protected:
    void SetUp() override
    {
        QFile file(QStringLiteral(VV_LANGUAGE_DATA_DIR "/") + QString::fromUtf8(GetParam().name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        raw = file.readAll();
        TextReader reader(raw);
        // The result is kept, not asserted, so the layout test still runs on a file that the
        // reader refuses and can point to the line at fault.
        accepted = ReadLanguageFile(reader, texts, &blocks) == LanguageFileRead::Read;
    }

    QByteArray raw;
    bool accepted = false;
    TextTable texts;
    DeviceTextBlocks blocks{};
};

TEST_P(ShippedLanguageFile, IsLaidOutAsHeaderEntryLinesAndBlockLinesWithCrLf)
{
    ASSERT_TRUE(raw.endsWith("\r\n"));
    // Dropping the last LF keeps split from adding an empty line at the end; the CR before it
    // stays for the check in the loop.
    const QList<QByteArray> lines = raw.chopped(1).split('\n');
    // Fatal, since the index alone tells the loop which kind of line it has: 0 is the header, 1 to
    // kTextCount are entries, the rest are device blocks.
    ASSERT_EQ(lines.size(), 1 + kTextCount + kDeviceBlockCount);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(lines[i].endsWith('\r'));
        const QByteArray line = lines[i].chopped(1);
        ASSERT_FALSE(line.contains('\r'));
        ASSERT_FALSE(line.contains('\x1a'));
        if (i == 0) {
            EXPECT_EQ(line, kLanguageFileHeader);
        } else if (i <= kTextCount) {
            const qsizetype blank = line.indexOf(' ');
            ASSERT_GT(blank, 0);
            const QByteArray text = line.mid(blank + 1);
            EXPECT_LE(text.size(), qsizetype(kTextMaxChars));
            EXPECT_FALSE(text.isEmpty() || TextReader::isWhite(text.front()) || TextReader::isWhite(text.back()));
        } else {
            EXPECT_EQ(line.size(), 65);
        }
    }
}

TEST_P(ShippedLanguageFile, FillsEveryTextThatIsShown)
{
    ASSERT_TRUE(accepted);
    for (int n = 0; n < kTextCount; ++n) {
        if (!IsUnusedEntry(n)) {
            EXPECT_FALSE(texts.raw(n).empty()) << "entry " << n;
        }
    }
    // Each message says something of its own.
    std::set<std::string> messages;
    // Nine, seven and three numbers make 19. The set drops repeats, so a smaller size means a
    // shared text; a number added here must raise the count too.
    for (int n : {48, 49, 50, 51, 52, 53, 54, 55, 56, 70, 71, 72, 73, 74, 75, 76, 91, 92, 93})
        messages.insert(texts.raw(n));
    EXPECT_EQ(messages.size(), 19u) << "two messages share a text";
}

TEST_P(ShippedLanguageFile, NamesItsLanguage)
{
    EXPECT_EQ(texts.text(0), QString::fromLatin1(GetParam().language));
}

TEST_P(ShippedLanguageFile, NamesTheWeekdays)
{
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(texts.text(30 + k), QString::fromUtf8(GetParam().weekdays[k])) << "weekday " << k;
}

TEST_P(ShippedLanguageFile, DayTextsKeepTheListColumnsAligned)
{
    // The file chooses its own fill character: it is read from entry 120, the text for no day.
    const QString fill = texts.text(120).left(1);
    ASSERT_FALSE(fill.isEmpty() || fill.front().isSpace());
    // Builds four cells of three characters: fill and two letters for a set bit, else three fills.
    // Bits 5 with the Hungarian early days give Hé in the first cell and Sz in the third. The
    // check of dayCount keeps days[3] from being read for the late days, whose fourth cell is
    // plain fill.
    auto dayText = [&](int bits, const char *const *days, int dayCount) {
        QString out;
        for (int j = 0; j < 4; ++j)
            out += (j < dayCount && (bits >> j & 1)) ? fill + QString::fromUtf8(days[j]) : fill.repeated(3);
        return out;
    };
    for (int i = 0; i < 16; ++i) {
        // raw counts bytes and the next line compares characters, so 12 of both means one byte for
        // each character, é included.
        EXPECT_EQ(texts.raw(120 + i).size(), 12u) << "entry " << 120 + i;
        EXPECT_EQ(texts.text(120 + i), dayText(i, GetParam().earlyDays, 4)) << "entry " << 120 + i;
    }
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(texts.raw(136 + i).size(), 12u) << "entry " << 136 + i;
        EXPECT_EQ(texts.text(136 + i), dayText(i, GetParam().lateDays, 3)) << "entry " << 136 + i;
    }
}

TEST_P(ShippedLanguageFile, HeadingsStandOverTheirRowColumns)
{
    char heading[256];
    std::snprintf(heading, sizeof heading, "        %s      %s                %s   %s  %s", texts.raw(65).c_str(),
                  texts.raw(66).c_str(), texts.raw(67).c_str(), texts.raw(68).c_str(), texts.raw(77).c_str());
    const std::string line = heading;
    size_t from = 0;
    // Each search starts behind the previous text, so a heading that also occurs inside an earlier
    // one is not found too soon. The calls must therefore follow the order of the columns.
    auto column = [&](int n) {
        const size_t at = line.find(texts.raw(n), from);
        from = at + texts.raw(n).size();
        return at;
    };
    // Rows: days from column 7, time from 32, duration from 51, outputs
    // from 62, the output code from 76.
    EXPECT_EQ(column(65), 8u);
    // The gaps are fixed, so the text lengths decide the columns. Text 65 with 18 characters puts
    // 66 at 8 + 18 + 6 = 32; if that has 3 characters, 67 starts at 32 + 3 + 16 = 51.
    const size_t time = column(66);
    EXPECT_TRUE(time == 31 || time == 32) << time;
    EXPECT_EQ(column(67), 51u);
    EXPECT_EQ(column(68), 62u);
    EXPECT_EQ(column(77), 76u);
}

TEST_P(ShippedLanguageFile, GivesTheDeviceTheFirst64CharactersOfEachBlockLine)
{
    for (int k = 0; k < kDeviceBlockCount; ++k) {
        const std::string sent(reinterpret_cast<const char *>(blocks[size_t(k)].data()), 64);
        EXPECT_EQ(sent, GetParam().blocks[k]) << "block " << k;
        EXPECT_EQ(blocks[size_t(k)][65], '\n') << "block " << k;
    }
}

// The entries the program does not read hold the placeholder alone: the
// captions and messages beside the table come from the translations.
TEST_P(ShippedLanguageFile, HoldsThePlaceholderInEveryUnusedEntry)
{
    ASSERT_TRUE(accepted);
    for (int n = 1; n < kTextCount; ++n) {
        if (IsUnusedEntry(n)) {
            EXPECT_EQ(texts.raw(n), "-") << "entry " << n;
        }
    }
}

// Its entry 0 chooses the translation of the texts beside the table.
TEST_P(ShippedLanguageFile, ChoosesTheTranslationOfItsLanguage)
{
    test::TestApplication();
    UseTextLanguage(texts);
    EXPECT_EQ(FindingText(FindingKind::NoDays), QString::fromUtf8(GetParam().finding));
    // The language chosen is shared by the whole test program, so it goes back to the Hungarian of
    // an empty table before the next test.
    UseTextLanguage(TextTable());
}

INSTANTIATE_TEST_SUITE_P(Data, ShippedLanguageFile, ::testing::ValuesIn(kShippedFiles),
                         [](const ::testing::TestParamInfo<ShippedFile> &test) {
                             // Cuts at the dot, which a GoogleTest name may not contain:
                             // "english.lng" becomes "english". The names must stay distinct
                             // between files.
                             return std::string(test.param.name).substr(0, std::string(test.param.name).find('.'));
                         });

} // namespace
} // namespace vv
