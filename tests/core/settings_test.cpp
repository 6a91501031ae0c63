// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/appstate.h"
#include "core/settings.h"

#include "support/fsizelimit.h"
#include "support/memorylimit.h"
#include "support/recordingui.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace vv {
namespace {

// Checks how the settings file is found, created, read and written: line one holds the serial port
// as SP:COM and a digit, line two the path of the language file. ReadSettings fills an AppState
// and creates a missing file with defaults, and WriteSettings stores the state again, reporting
// failure through the ui. Tests on this fixture pass an explicit path in a temporary folder, while
// the place test leaves the path out so that SettingsPath chooses it. PortIndex counts from 0 and
// the file from 1, so COM3 is index 2.
class SettingsTest : public ::testing::Test {
protected:
    test::TempDir dir;
    test::RecordingUi ui;
    AppState state;
    QString cfg() const { return dir.path("vorevudoder.cfg"); }
};

TEST_F(SettingsTest, MissingFileGivesDefaultsAndCreatesIt)
{
    // A value other than the default shows that reading a missing file resets the port and does
    // not just leave it alone.
    state.PortIndex = 5;
    ReadSettings(state, ui, cfg());
    EXPECT_EQ(state.PortIndex, 0);
    EXPECT_EQ(state.LanguagePath, QStringLiteral("qrvllnghun.lng"));
    // The created file has CRLF after line one and no line end after line two. The language name
    // is the one chosen for a locale that is not English.
    EXPECT_EQ(dir.read("vorevudoder.cfg"), QByteArray("SP:COM1\r\nqrvllnghun.lng"));
    EXPECT_TRUE(ui.messages.isEmpty());
}

// A working folder with its own settings file keeps using it; without one
// (a start from the desktop's menu, in the home folder) the settings file
// is made and read in the configuration folder, and the working folder
// gets nothing.
TEST(SettingsPlace, TheWorkingFoldersFileElseTheConfigurationFolder)
{
    test::WorkingFolder dir;
    ASSERT_TRUE(dir.entered());
    test::RecordingUi ui;
    AppState state;
    ReadSettings(state, ui);
    EXPECT_EQ(SettingsPath(), QDir(dir.userConfig()).filePath(QStringLiteral("vorevudoder.cfg")));
    EXPECT_EQ(dir.read("user-config/vorevudoder/vorevudoder.cfg"), QByteArray("SP:COM1\r\nqrvllnghun.lng"));
    EXPECT_FALSE(QFileInfo::exists(dir.path("vorevudoder.cfg")));
    // Writing without a path goes to the same place as reading: index 4 becomes COM5 in the
    // configuration folder, although the working folder is the current one.
    state.PortIndex = 4;
    EXPECT_TRUE(WriteSettings(state, ui));
    EXPECT_EQ(dir.read("user-config/vorevudoder/vorevudoder.cfg"), QByteArray("SP:COM5\r\nqrvllnghun.lng"));

    // The place is worked out again on each call, so a file that appears in the working folder
    // takes over at once within the same process.
    dir.write("vorevudoder.cfg", "SP:COM3\r\nenglish.lng");
    // Comparing QFileInfo objects compares the files meant, so a relative and an absolute path to
    // the same file count as equal.
    EXPECT_EQ(QFileInfo(SettingsPath()), QFileInfo(dir.path("vorevudoder.cfg")));
    ReadSettings(state, ui);
    EXPECT_EQ(state.PortIndex, 2);
    EXPECT_EQ(state.LanguagePath, QStringLiteral("english.lng"));
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST(SettingsLocale, TheLanguageFileFollowsTheLocaleOfMessages)
{
    // The language part must be exactly "en", ended by the end of the text, "_" or ".". That is
    // why "eng" gets the default file, as do "C" and an empty locale.
    const struct {
        const char *locale;
        const char *file;
    } cases[] = {
        {"en", "english.lng"},       {"en_US.UTF-8", "english.lng"},    {"en_GB", "english.lng"},
        {"en.UTF-8", "english.lng"}, {"hu_HU.UTF-8", "qrvllnghun.lng"}, {"de_DE.UTF-8", "qrvllnghun.lng"},
        {"C", "qrvllnghun.lng"},     {"C.UTF-8", "qrvllnghun.lng"},     {"", "qrvllnghun.lng"},
        {"eng", "qrvllnghun.lng"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LanguageFileForLocale(c.locale), QLatin1String(c.file)) << c.locale;

    // LC_ALL, then LC_MESSAGES, then LANG, as the C library takes them.
    const QByteArray saved[] = {qgetenv("LC_ALL"), qgetenv("LC_MESSAGES"), qgetenv("LANG")};
    qunsetenv("LC_ALL");
    qputenv("LC_MESSAGES", "en_US.UTF-8");
    qputenv("LANG", "hu_HU.UTF-8");
    EXPECT_EQ(MessagesLocale(), QByteArray("en_US.UTF-8"));
    // LC_MESSAGES still says English here, so the default file proves that LC_ALL is looked at
    // first.
    qputenv("LC_ALL", "hu_HU.UTF-8");
    EXPECT_EQ(LocaleLanguageFile(), QStringLiteral("qrvllnghun.lng"));
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    qputenv("LANG", "en_IE.UTF-8");
    {
        test::TempDir dir;
        test::RecordingUi ui;
        AppState state;
        ReadSettings(state, ui, dir.path("vorevudoder.cfg"));
        EXPECT_EQ(dir.read("vorevudoder.cfg"), QByteArray("SP:COM1\r\nenglish.lng")) << "the new settings file";
    }
    const char *names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (size_t k = 0; k < 3; ++k) {
        if (saved[k].isNull())
            qunsetenv(names[k]);
        else
            qputenv(names[k], saved[k]);
    }
}

struct FirstLineCase {
    const char *file;
    int port;
    const char *language;
};

// gtest finds this overload by the argument's type and uses it to show the file's text in place of
// the struct's raw bytes.
void PrintTo(const FirstLineCase &c, std::ostream *os)
{
    *os << '"' << c.file << '"';
}

class SettingsFirstLine : public SettingsTest, public ::testing::WithParamInterface<FirstLineCase> {};

TEST_P(SettingsFirstLine, ReadsPortAndPathAndLeavesFileUnchanged)
{
    const FirstLineCase &c = GetParam();
    dir.write("vorevudoder.cfg", c.file);
    // No row expects 4, so a port of 0 in the result was set by the reader and not left over.
    state.PortIndex = 4;
    ReadSettings(state, ui, cfg());
    EXPECT_EQ(state.PortIndex, c.port);
    EXPECT_EQ(state.LanguagePath, QString::fromUtf8(c.language));
    EXPECT_EQ(dir.read("vorevudoder.cfg"), QByteArray(c.file)) << "never rewritten on read";
}

// A port outside COM1 to COM9, lower case or a missing prefix gives index 0, and line two is still
// read. Blank lines are skipped and outer spaces trimmed, so the path may come from the file's
// fourth line. A ctrl-z byte ends the text, and the byte 0xF5 is read as U+0151, so the file is
// not taken as UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsFirstLine,
    ::testing::Values(FirstLineCase{"SP:COM3\r\nqrvllnghun.lng", 2, "qrvllnghun.lng"},
                      FirstLineCase{"SP:COM9\r\nx.lng", 8, "x.lng"}, FirstLineCase{"SP:COM1\nx.lng", 0, "x.lng"},
                      FirstLineCase{"SP:COM0\r\nx.lng", 0, "x.lng"}, FirstLineCase{"SP:COM10\r\nx.lng", 0, "x.lng"},
                      FirstLineCase{"sp:com3\r\nx.lng", 0, "x.lng"}, FirstLineCase{"COM3\r\nx.lng", 0, "x.lng"},
                      FirstLineCase{"", 0, ""}, FirstLineCase{"SP:COM4\r\n", 3, ""}, FirstLineCase{"SP:COM4", 3, ""},
                      FirstLineCase{"  \r\n SP:COM2 \r\n\r\n   lang/my file.lng\r\nignored", 1, "lang/my file.lng"},
                      FirstLineCase{"SP:COM2\r\nends at ctrl-z\x1amore", 1, "ends at ctrl-z"},
                      FirstLineCase{"SP:COM2\r\nc:\\Nyelvek\\magyar \xf5.lng", 1, "c:\\Nyelvek\\magyar \u0151.lng"}));

TEST_F(SettingsTest, LongPathsAreKeptWhole)
{
    const QString longPath = QString(300, QLatin1Char('d')) + QStringLiteral("/lang.lng");
    state.PortIndex = 3;
    state.LanguagePath = longPath;
    ASSERT_TRUE(WriteSettings(state, ui, cfg()));
    // A fresh state makes sure that the 309-character path comes from the file.
    AppState back;
    ReadSettings(back, ui, cfg());
    EXPECT_EQ(back.LanguagePath, longPath);
    EXPECT_EQ(back.PortIndex, 3);
}

// The settings reader stops after its two lines, whatever follows them.
TEST_F(SettingsTest, HugeFileIsReadOnlyAsFarAsItsTwoLines)
{
    dir.write("vorevudoder.cfg", "SP:COM3\r\nx.lng\r\n");
    ASSERT_TRUE(QFile::resize(cfg(), qint64(3) << 30)); // sparse
    // The file is 3 GiB and the headroom 64 MiB, so loading it whole would fail here.
    EXPECT_TRUE(test::RunWithMemoryHeadroom(64 << 20, [&] {
        ReadSettings(state, ui, cfg());
        return state.PortIndex == 2 && state.LanguagePath == QStringLiteral("x.lng");
    }));
}

// A line 2 longer than any path the system opens names no loadable file.
TEST_F(SettingsTest, LineTwoBeyondAnyPathLengthGivesNoLanguagePath)
{
    dir.write("vorevudoder.cfg", "SP:COM3\r\n" + std::string(5000, 'p') + "\r\n");
    ReadSettings(state, ui, cfg());
    EXPECT_EQ(state.PortIndex, 2);
    // An overlong line gives no path at all rather than a shortened one, which could name a
    // different file. The port from line one is kept.
    EXPECT_EQ(state.LanguagePath, QString());
}

TEST_F(SettingsTest, EmptyPathWritesLineOneAlone)
{
    state.PortIndex = 3;
    ASSERT_TRUE(WriteSettings(state, ui, cfg()));
    EXPECT_EQ(dir.read("vorevudoder.cfg"), QByteArray("SP:COM4\r\n"));
}

TEST_F(SettingsTest, FailedWriteShowsText48AndKeepsTheOldFile)
{
    if (!test::FileSizeLimit::kAvailable)
        GTEST_SKIP() << "no limit of file sizes on this system";
    dir.write("vorevudoder.cfg", "SP:COM2\r\nold.lng");
    state.Texts.store(48, "cannot write settings");
    // Line one takes 9 bytes, so the new file would need 209 and runs into the limit of 64 set
    // below.
    state.LanguagePath = QString(200, QLatin1Char('n'));
    {
        // The limit is confined to this block so that it covers the write alone and is lifted
        // before the results are checked.
        test::FileSizeLimit limit(64);
        EXPECT_FALSE(WriteSettings(state, ui, cfg()));
    }
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("cannot write settings")});
    EXPECT_EQ(dir.read("vorevudoder.cfg"), QByteArray("SP:COM2\r\nold.lng"));
}

} // namespace
} // namespace vv
