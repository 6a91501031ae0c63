// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/appstate.h"
#include "core/languageload.h"
#include "core/settings.h"

#include "langfixture.h"

#include <QFile>
#include "support/fsizelimit.h"
#include "support/recordingui.h"
#include "support/tempdir.h"

#include <QDir>

#include <gtest/gtest.h>

#include <ostream>

namespace vv {
namespace {

using test::BlockBytes;
using test::BlockLine;
using test::EntryText;
using test::StandardLines;

// Each test gets new members, so it starts with empty texts, the built-in display tables and
// zeroed blocks, and with folders of its own for language files and settings.
class LanguageLoadTest : public ::testing::Test {
protected:
    test::TempDir files;
    test::WorkingFolder cwd; // where the settings file is written
    test::RecordingUi ui;
    AppState state;

    QString writeStandardFile(const QString &name = QStringLiteral("texts.lng"))
    {
        return files.write(name, StandardLines().join());
    }

    // A language already in use: its messages, path, blocks and day texts.
    void useOldLanguage()
    {
        // Each text carries its entry number, so a message box reading "Old 52" tells which entry
        // was shown.
        for (int n = 0; n < kTextCount; ++n)
            state.Texts.store(n, "Old " + std::to_string(n));
        // The day texts are taken from the entries stored just above, so this has to follow the
        // loop.
        state.Display.SwitchDaysToLanguage(state.Texts);
        // The two paths differ from each other, so that a test can tell which of them a load has
        // changed.
        state.LanguagePath = QStringLiteral("old.lng");
        state.FilePath = QStringLiteral("other.dat");
        for (auto &block : state.Blocks)
            block.fill(0x11);
    }

    // A missing file and an empty one both give an empty array. Tests that need the file to be
    // absent ask cwd.exists() instead.
    QByteArray settingsFile() const
    {
        QFile file(SettingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// The display rows checked are the edges of the range: entries 120 and 135 for the first and last
// early row, 143 for the last late row with a text, and late row 8, which has no entry and stays
// blank.
void ExpectLoadedStandardTexts(const AppState &state)
{
    for (int n = 0; n < kTextCount; ++n)
        ASSERT_EQ(state.Texts.raw(n), EntryText(n)) << "entry " << n;
    EXPECT_EQ(state.Display.EarlyDayTexts[0], EntryText(120));
    EXPECT_EQ(state.Display.EarlyDayTexts[15], EntryText(135));
    EXPECT_EQ(state.Display.LateDayTexts[7], EntryText(143));
    EXPECT_EQ(state.Display.LateDayTexts[8], std::string(12, ' '));
}

TEST_F(LanguageLoadTest, MenuLoadReadsTextsAndBlocksAndSavesTheWholePath)
{
    // The settings name the port by index plus one, so index 3 must come out as COM4.
    state.PortIndex = 3;
    for (auto &block : state.Blocks)
        block.fill(0x11);
    // A path longer than 79 characters, with a blank in it.
    const QString folder = QStringLiteral("a folder whose name makes the whole path longer than any fixed field");
    QDir(files.path(".")).mkdir(folder);
    const QString path = writeStandardFile(folder + QStringLiteral("/english texts.lng"));
    // Guards the test itself: with a shorter path it would pass without trying the long one.
    ASSERT_GT(path.size(), 79);

    EXPECT_EQ(LoadLanguageFileFrom(state, ui, path), LanguageLoad::Loaded);

    EXPECT_TRUE(ui.messages.isEmpty());
    ExpectLoadedStandardTexts(state);
    for (int k = 0; k < kDeviceBlockCount; ++k) {
        EXPECT_EQ(BlockBytes(state.Blocks, k, 0, 66), BlockLine(k) + ".\n");
        // The load writes into the blocks in place: bytes 66 to 79 keep the 0x11 they held before.
        EXPECT_EQ(BlockBytes(state.Blocks, k, 66, 14), std::string(14, '\x11'));
    }
    EXPECT_EQ(state.LanguagePath, path);
    EXPECT_EQ(state.FilePath, path);
    // The path is the last thing in the file, with no line end after it.
    EXPECT_EQ(settingsFile(), QByteArray("SP:COM4\r\n") + path.toUtf8());
}

TEST_F(LanguageLoadTest, MenuLoadGoesOnWhenTheSettingsCannotBeWritten)
{
    if (!test::FileSizeLimit::kAvailable)
        GTEST_SKIP() << "no limit of file sizes on this system";
    // Settings from an earlier run, which the failed write must leave as they are.
    cwd.write(QStringLiteral("vorevudoder.cfg"), "SP:COM1\r\nold.lng");
    // Written before the limit is set, since the limit of 0 bytes would stop this file too.
    const QString path = writeStandardFile();
    LanguageLoad result;
    {
        // The inner scope holds the limit for the load alone, so that it is gone before the checks
        // start.
        test::FileSizeLimit full(0);
        result = LoadLanguageFileFrom(state, ui, path);
    }
    EXPECT_EQ(result, LanguageLoad::Loaded);
    // The message is already in the new language.
    EXPECT_EQ(ui.messages, QStringList{QString::fromStdString(EntryText(48))});
    ExpectLoadedStandardTexts(state);
    // Failing to save does not undo the load: the new language stays in use for this run.
    EXPECT_EQ(state.LanguagePath, path);
    // The old contents are still there byte for byte, so the save must not empty the file before
    // the new contents are written.
    EXPECT_EQ(settingsFile(), QByteArray("SP:COM1\r\nold.lng"));
}

// A file that cannot be loaded. The message is the number of the text entry that the menu load
// shows for it.
struct RefusedCase {
    const char *name;
    const char *content; // nullptr: no file at all
    int message;
};

void PrintTo(const RefusedCase &c, std::ostream *os)
{
    *os << c.name;
}

// LanguageLoadTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class LanguageLoadRefused : public LanguageLoadTest, public ::testing::WithParamInterface<RefusedCase> {
protected:
    QString refusedPath()
    {
        // The empty string is not a null pointer, so the EmptyFile case does write a file, with no
        // bytes in it.
        return GetParam().content ? files.write(QStringLiteral("bad.lng"), GetParam().content)
                                  : files.path(QStringLiteral("missing.lng"));
    }
};

TEST_P(LanguageLoadRefused, MenuLoadChangesNothingButTheFilePath)
{
    useOldLanguage();
    // A full copy taken after the old language is set, to compare with after the load.
    const AppState before = state;
    const QString path = refusedPath();

    EXPECT_EQ(LoadLanguageFileFrom(state, ui, path), LanguageLoad::Refused);

    // The message comes from the language still in use: "Old 52" for the missing file, "Old 51"
    // for a wrong header.
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Old %1").arg(GetParam().message)});
    // The path is recorded before the file proves good, so it changes on a refusal too, while
    // LanguagePath keeps naming the language in use.
    EXPECT_EQ(state.FilePath, path);
    EXPECT_EQ(state.LanguagePath, before.LanguagePath);
    for (int n = 0; n < kTextCount; ++n)
        ASSERT_EQ(state.Texts.raw(n), before.Texts.raw(n)) << "entry " << n;
    EXPECT_EQ(state.Blocks, before.Blocks);
    EXPECT_EQ(state.Display.EarlyDayTexts, before.Display.EarlyDayTexts);
    EXPECT_EQ(state.Display.LateDayTexts, before.Display.LateDayTexts);
    EXPECT_FALSE(cwd.exists(QStringLiteral("vorevudoder.cfg")));
}

TEST_P(LanguageLoadRefused, StartupShowsAnEmptyMessageAndKeepsTheBuiltInTables)
{
    state.LanguagePath = refusedPath();

    EXPECT_FALSE(LoadStartupLanguage(state, ui));

    // One message with no text, not an empty list: at the start no language is loaded yet, so the
    // entry to be shown is still empty.
    EXPECT_EQ(ui.messages, QStringList{QString()});
    EXPECT_EQ(state.FilePath, state.LanguagePath);
    for (int n = 0; n < kTextCount; ++n)
        ASSERT_EQ(state.Texts.raw(n), "") << "entry " << n;
    const DisplayTables builtIn;
    EXPECT_EQ(state.Display.EarlyDayTexts, builtIn.EarlyDayTexts);
    EXPECT_EQ(state.Display.LateDayTexts, builtIn.LateDayTexts);
}

// A file that is not there gives message 52. One that opens but does not begin with the exact
// header gives 51, and that includes the empty file.
INSTANTIATE_TEST_SUITE_P(Cases, LanguageLoadRefused,
                         ::testing::Values(RefusedCase{"MissingFile", nullptr, 52},
                                           RefusedCase{"HeaderWithOneMoreCharacter",
                                                       "ZentavoraQuorvelmplngX\r\nK000 Zero\r\n", 51},
                                           RefusedCase{"EmptyFile", "", 51}));

TEST_F(LanguageLoadTest, StartupWithoutALanguagePathShowsAnEmptyMessage)
{
    EXPECT_FALSE(LoadStartupLanguage(state, ui));
    EXPECT_EQ(ui.messages, QStringList{QString()});
}

TEST_F(LanguageLoadTest, StartupReadsTheTextsOnly)
{
    cwd.write(QStringLiteral("qrvllnghun.lng"), StandardLines().join());
    state.LanguagePath = QStringLiteral("qrvllnghun.lng");

    EXPECT_TRUE(LoadStartupLanguage(state, ui));

    EXPECT_TRUE(ui.messages.isEmpty());
    ExpectLoadedStandardTexts(state);
    EXPECT_EQ(state.FilePath, state.LanguagePath);
    // The file does contain the four block lines, but a start-up load leaves the blocks zeroed,
    // unlike a load from the menu.
    EXPECT_EQ(state.Blocks, DeviceTextBlocks{});
    // The path came from the state, so there is nothing new to save and no settings file appears.
    EXPECT_FALSE(cwd.exists(QStringLiteral("vorevudoder.cfg")));
}

TEST_F(LanguageLoadTest, MenuCommandAsksWithTheLanguageFilterAndHonoursCancel)
{
    useOldLanguage();
    const AppState before = state;

    // No answer is queued in openAnswers yet, which stands for a user who closes the dialog.
    EXPECT_EQ(LoadLanguageFile(state, ui), LanguageLoad::Cancelled);
    EXPECT_EQ(ui.events, QStringList{QStringLiteral("open-dialog:LNG files (*.lng)|*.lng|All files (*.*)|*.*")});
    // A cancelled dialog leaves even FilePath alone, unlike a refused file.
    EXPECT_EQ(state.FilePath, before.FilePath);
    EXPECT_EQ(state.Texts.raw(1), before.Texts.raw(1));

    const QString path = writeStandardFile();
    ui.openAnswers.push_back(path);
    EXPECT_EQ(LoadLanguageFile(state, ui), LanguageLoad::Loaded);
    EXPECT_EQ(state.LanguagePath, path);
    ExpectLoadedStandardTexts(state);
}

TEST_F(LanguageLoadTest, RelativePathIsLookedForInTheWorkingDirectoryThenTheInstalledFolders)
{
    // The tests run without an application object.
    EXPECT_TRUE(InstalledLanguageDirs().isEmpty());

    QDir(files.path(".")).mkpath(QStringLiteral("first"));
    // mkpath makes "both.lng" a folder, and creates "second" on the way, which the file written
    // below needs.
    QDir(files.path(".")).mkpath(QStringLiteral("second/both.lng")); // a folder, not a file
    QDir(files.path(".")).mkpath(QStringLiteral("third"));
    files.write(QStringLiteral("second/only-second.lng"), "x");
    files.write(QStringLiteral("third/both.lng"), "x");
    // The same name in a later folder, to show that the first folder in the list wins.
    files.write(QStringLiteral("third/only-second.lng"), "x");
    cwd.write(QStringLiteral("here.lng"), "x");
    files.write(QStringLiteral("third/here.lng"), "x");
    const QStringList dirs{files.path(QStringLiteral("first")), files.path(QStringLiteral("second")),
                           files.path(QStringLiteral("third"))};
    const QString absentAbsolute = files.path(QStringLiteral("absent.lng"));

    // The working directory comes before the folders, and a path found there is returned as given.
    // "both.lng" passes over the folder of that name in "second" and is found in "third". Names
    // found nowhere, absolute paths and the empty path come back unchanged.
    const struct {
        QString path;
        QString expected;
    } cases[] = {
        {QStringLiteral("here.lng"), QStringLiteral("here.lng")},
        {QStringLiteral("only-second.lng"), QDir(dirs[1]).filePath(QStringLiteral("only-second.lng"))},
        {QStringLiteral("both.lng"), QDir(dirs[2]).filePath(QStringLiteral("both.lng"))},
        {QStringLiteral("nowhere.lng"), QStringLiteral("nowhere.lng")},
        {absentAbsolute, absentAbsolute},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ResolveLanguagePath(c.path, dirs), c.expected) << c.path.toStdString();

    // The language dialog opens in the first folder that holds a language
    // file: a folder named like one does not count.
    EXPECT_EQ(LanguageFolder(dirs), QDir(dirs[1]).absolutePath());
    EXPECT_EQ(LanguageFolder({dirs[0], dirs[2]}), QDir(dirs[2]).absolutePath());
    // With no language file in any of the folders the result is an empty string.
    EXPECT_EQ(LanguageFolder({dirs[0]}), QString());
}

} // namespace
} // namespace vv
