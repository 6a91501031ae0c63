// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/appstate.h"
#include "core/languageload.h"
#include "core/translations.h"
#include "lang/textids.h"
#include "lang/texttable.h"
#include "programs/programcompare.h"
#include "programs/schedulereport.h"

#include "langfixture.h"
#include "support/recordingui.h"
#include "support/tempdir.h"
#include "support/textlanguage.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace vv {
namespace {

// ---- choosing the language ----

struct LanguageCase {
    const char *entry0;
    const char *language; // QLocale::name() of the language chosen
};

class TextLanguageChoice : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(TextLanguageChoice, FollowsEntryZeroAndIsHungarianWhenItNamesNone)
{
    TextTable texts;
    texts.store(txt::LanguageName, GetParam().entry0);
    EXPECT_EQ(TextLanguage(texts).name().toStdString(), GetParam().language);
}

INSTANTIATE_TEST_SUITE_P(EntryZero, TextLanguageChoice,
                         ::testing::Values(LanguageCase{"hu", "hu_HU"}, LanguageCase{"en", "en_US"},
                                           LanguageCase{" en ", "en_US"}, LanguageCase{"en_GB", "en_GB"},
                                           LanguageCase{"de", "de_DE"},
                                           // no language named: a file written without entry 0 in mind
                                           LanguageCase{"", "hu_HU"}, LanguageCase{"-", "hu_HU"},
                                           LanguageCase{"Magyar", "hu_HU"}),
                         [](const ::testing::TestParamInfo<LanguageCase> &test) {
                             std::string name = "case" + std::to_string(test.index) + "_";
                             for (const char *c = test.param.entry0; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// A text of each library that has some, in the language now installed.
std::vector<std::string> SampleTexts()
{
    return {FindingText(FindingKind::NoDays).toStdString(), SlotFieldCaption(SlotField::Hour).toStdString(),
            SecondsUnit().toStdString()};
}

const std::vector<std::string> kHungarian = {"egy napon sem kapcsol", "óra", "mp"};
const std::vector<std::string> kEnglish = {"has no day set: never fires", "hour", "s"};

TEST(TextTranslation, EnglishFileGivesEnglishAndNoLanguageFileHungarian)
{
    test::TestApplication();
    UseTextLanguage(TextTable());
    EXPECT_EQ(SampleTexts(), kHungarian);
    test::UseTextLanguageNamed("en");
    EXPECT_EQ(SampleTexts(), kEnglish);
    test::UseTextLanguageNamed("hu");
    EXPECT_EQ(SampleTexts(), kHungarian);
    // A language without a translation shows the texts as written.
    test::UseTextLanguageNamed("de");
    EXPECT_EQ(SampleTexts(), kEnglish);
    test::UseTextLanguageNamed("");
    EXPECT_EQ(SampleTexts(), kHungarian);
}

class LanguageLoadTranslation : public ::testing::Test {
protected:
    void SetUp() override { test::UseTextLanguageNamed("en"); }

    QString writeFile(const std::string &entry0, const std::string &freeEntries)
    {
        test::LangLines file = test::StandardLines();
        file.entry(txt::LanguageName) = "T000 " + entry0;
        for (int n : {15, 29, 37, 47, 78, 90, 94, 96, 102, 107, 111, 118, 119, 144, 159})
            file.entry(n) = "T" + std::to_string(n) + " " + freeEntries;
        return files.write(QStringLiteral("texts.lng"), file.join());
    }

    test::TempDir files;
    test::WorkingFolder cwd;
    test::RecordingUi ui;
    AppState state;
};

// Written for the text table alone: entry 0 names no locale and the free
// entries hold "-". Its entries are read as always, and the texts beside
// the table are the Hungarian of a program without a language file.
TEST_F(LanguageLoadTranslation, FileWrittenForTheTableAloneKeepsWorkingInHungarian)
{
    state.LanguagePath = writeFile("Magyar", "-");
    ASSERT_TRUE(LoadStartupLanguage(state, ui));
    EXPECT_EQ(state.Texts.raw(txt::MenuFile), test::EntryText(txt::MenuFile));
    EXPECT_EQ(state.Texts.raw(txt::FirstWeekday), test::EntryText(txt::FirstWeekday));
    EXPECT_EQ(state.Texts.raw(txt::FirstLateDayText + 7), test::EntryText(txt::FirstLateDayText + 7));
    EXPECT_EQ(state.Texts.raw(78), "-");
    EXPECT_EQ(SampleTexts(), kHungarian);
}

TEST_F(LanguageLoadTranslation, EveryAcceptedFileChoosesTheTranslationAndARefusedOneKeepsIt)
{
    test::UseTextLanguageNamed("hu");
    EXPECT_EQ(LoadLanguageFileFrom(state, ui, writeFile("en", "-")), LanguageLoad::Loaded);
    EXPECT_EQ(SampleTexts(), kEnglish);

    const QString wrong = files.write(QStringLiteral("wrong.lng"), "NotALanguageFile\r\nT000 hu\r\n");
    EXPECT_EQ(LoadLanguageFileFrom(state, ui, wrong), LanguageLoad::Refused);
    EXPECT_EQ(SampleTexts(), kEnglish);

    state.LanguagePath = writeFile("hu", "-");
    ASSERT_TRUE(LoadStartupLanguage(state, ui));
    EXPECT_EQ(SampleTexts(), kHungarian);
}

// ---- the translation files ----

struct TsMessage {
    std::string context;
    std::string source;
    std::string translation;
    std::string type; // "unfinished", "vanished", "obsolete"; empty when finished
};

std::vector<TsMessage> ReadTs(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    std::vector<TsMessage> messages;
    std::string context;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        if (name == QLatin1String("name")) {
            context = xml.readElementText().toStdString();
        } else if (name == QLatin1String("message")) {
            messages.push_back({context, {}, {}, {}});
        } else if (name == QLatin1String("source") && !messages.empty()) {
            messages.back().source = xml.readElementText().toStdString();
        } else if (name == QLatin1String("translation") && !messages.empty()) {
            messages.back().type = xml.attributes().value(QLatin1String("type")).toString().toStdString();
            // A text with a count (%n) holds its forms in numerusform
            // elements: each must be filled, and they are checked as one.
            messages.back().translation =
                xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed().toStdString();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return messages;
}

std::multiset<QString> Placeholders(const std::string &text)
{
    static const QRegularExpression placeholder(QStringLiteral("%L?[0-9]+"));
    std::multiset<QString> found;
    for (const QRegularExpressionMatch &match : placeholder.globalMatch(QString::fromStdString(text)))
        found.insert(match.captured());
    return found;
}

std::string Describe(const TsMessage &m)
{
    return m.context + " / \"" + m.source + "\"";
}

// Every shipped translation: each text finished, none left empty, with the
// same arguments as its source and an accelerator where the source has one.
void ExpectComplete(const std::vector<TsMessage> &messages)
{
    EXPECT_FALSE(messages.empty());
    for (const TsMessage &m : messages) {
        EXPECT_EQ(m.type, "") << Describe(m);
        EXPECT_FALSE(m.translation.empty()) << Describe(m);
        EXPECT_EQ(Placeholders(m.translation), Placeholders(m.source)) << Describe(m);
        EXPECT_EQ(m.source.find('&') != std::string::npos, m.translation.find('&') != std::string::npos) << Describe(m);
    }
}

const QString kHungarianTs = QStringLiteral(VV_TRANSLATIONS_DIR "/vorevudoder_hu.ts");

TEST(TranslationFile, HungarianTranslatesEveryText)
{
    ExpectComplete(ReadTs(kHungarianTs));
}

// lupdate run over the code into a copy of the file: a text of the code
// that the file lacks comes in unfinished, and one the code no longer has
// stays as vanished, so a finished copy means the file and the code agree.
TEST(TranslationFile, HoldsEveryTextOfTheCodeAndNoOther)
{
    test::TempDir scratch;
    const QString copy = scratch.path(QStringLiteral("vorevudoder_hu.ts"));
    ASSERT_TRUE(QFile::copy(kHungarianTs, copy));
    QStringList arguments = {QStringLiteral("-recursive"), QStringLiteral("-locations"), QStringLiteral("none"),
                             QStringLiteral("-extensions"), QStringLiteral("cpp,h")};
    arguments += QStringLiteral(VV_TRANSLATED_FOLDERS).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    arguments << QStringLiteral("-ts") << copy;
    QProcess lupdate;
    lupdate.setWorkingDirectory(QStringLiteral(VV_SOURCE_DIR));
    lupdate.start(QStringLiteral(VV_LUPDATE), arguments);
    ASSERT_TRUE(lupdate.waitForFinished(60000)) << lupdate.errorString().toStdString();
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();
    ExpectComplete(ReadTs(copy));
}

} // namespace
} // namespace vv
