// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/backups.h"
#include "core/preferences.h"
#include "programs/programfile.h"

#include "support/bytes.h"
#include "support/memorylimit.h"
#include "support/slothelpers.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vv {
namespace {

using test::WithCrLf;

const QDateTime kNoon(QDate(2029, 3, 4), QTime(12, 5, 9));

class BackupFolder : public ::testing::Test {
protected:
    BackupFolder() { test::ResetAll(table); }

    QStringList files() const { return QDir(folder()).entryList(QDir::Files, QDir::Name); }
    QString folder() const { return dir.path("backups"); }

    test::TempDir dir;
    ProgramTable table{};
};

TEST_F(BackupFolder, WritesTheTableAsAProgramFileNamedByTheLocalTime)
{
    test::StoreUsed(table, 51, 7, 30, 0, 3, 31, 10);
    const std::optional<QString> path = SaveBackup(table, folder(), kNoon);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, QDir(folder()).filePath(QStringLiteral("backup-20290304-120509.dat")));
    QFile file(*path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), WithCrLf(ComposeProgramFile(table)));
}

// A backup says what it was taken before on a line after its programs: it
// still reads as the same program file, and any file name comes back as it
// was; a backup without that line (an older one) says nothing.
TEST_F(BackupFolder, RecordsWhatItWasTakenBefore)
{
    test::StoreUsed(table, 3, 7, 30, 0, 3, 31, 10);
    const struct {
        BackupAbout about;
        std::optional<BackupAbout> read;
    } cases[] = {
        {{QStringLiteral("upload"), QStringLiteral("hét végi csengő.dat")},
         BackupAbout{QStringLiteral("upload"), QStringLiteral("hét végi csengő.dat")}},
        {{QStringLiteral("upload"), QString()}, BackupAbout{QStringLiteral("upload"), QString()}},
        {{}, std::nullopt},
    };
    int second = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.about.programFile.toStdString());
        const BackupSave save = SaveBackupFile(table, folder(), kNoon.addSecs(second++), kBackupsKept, {}, c.about);
        ASSERT_TRUE(save.saved.ok());
        EXPECT_EQ(ReadBackupAbout(save.saved.path), c.read);
        ProgramTable read{};
        ASSERT_EQ(ReadProgramFile(save.saved.path, read).result, ProgramFileResult::Read);
        EXPECT_EQ(ComposeProgramFile(read), ComposeProgramFile(table));
    }
    EXPECT_EQ(ReadBackupAbout(dir.path("none.dat")), std::nullopt);
}

TEST_F(BackupFolder, ASecondBackupInTheSameSecondKeepsTheFirst)
{
    ASSERT_TRUE(SaveBackup(table, folder(), kNoon));
    test::StoreUsed(table, 0, 1, 2, 3);
    ASSERT_TRUE(SaveBackup(table, folder(), kNoon));
    ASSERT_TRUE(SaveBackup(table, folder(), kNoon));
    EXPECT_EQ(files(), (QStringList{QStringLiteral("backup-20290304-120509-2.dat"),
                                    QStringLiteral("backup-20290304-120509-3.dat"),
                                    QStringLiteral("backup-20290304-120509.dat")}));
}

TEST_F(BackupFolder, KeepsTheNewestAndNeverTouchesOtherFiles)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    dir.write("backups/notes.txt", "mine");
    dir.write("backups/backup-old.dat", "not a backup name");
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(SaveBackup(table, folder(), kNoon.addDays(i), 3));
    // Two in the last second: the numbered one is the newer.
    ASSERT_TRUE(SaveBackup(table, folder(), kNoon.addDays(4), 3));
    EXPECT_EQ(files(),
              (QStringList{QStringLiteral("backup-20290307-120509.dat"), QStringLiteral("backup-20290308-120509-2.dat"),
                           QStringLiteral("backup-20290308-120509.dat"), QStringLiteral("backup-old.dat"),
                           QStringLiteral("notes.txt")}));
}

TEST_F(BackupFolder, FolderThatCannotBeMadeWritesNothing)
{
    dir.write("backups", "a file where the folder should be");
    EXPECT_FALSE(SaveBackup(table, folder(), kNoon));
}

// A clock set back (a dead battery): 50 and more backups carry names later
// than the PC's time. The new backup stays, the future-dated ones are
// counted once and left alone, and the newest 50 of the others are kept.
TEST_F(BackupFolder, BackupsDatedLaterThanTheClockNeitherPushOutNorHideTheNewOne)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    QStringList future;
    for (int i = 1; i <= 55; ++i) {
        const QString name = BackupFileName(kNoon.addDays(i));
        QFile f(QDir(folder()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        future << name;
    }
    QStringList past;
    for (int i = 1; i <= 3; ++i) {
        const QString name = BackupFileName(kNoon.addDays(-i));
        QFile f(QDir(folder()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        past << name;
    }

    const BackupSave save = SaveBackupFile(table, folder(), kNoon, 3);
    ASSERT_TRUE(save.saved.ok());
    EXPECT_TRUE(QFile::exists(save.saved.path)) << "the backup reported is there";
    EXPECT_EQ(QFileInfo(save.saved.path).fileName(), BackupFileName(kNoon));
    EXPECT_EQ(save.futureDated, 55);
    const QStringList left = files();
    for (const QString &name : future)
        EXPECT_TRUE(left.contains(name)) << name.toStdString();
    // Room for three: the new one and the two newest of the past.
    EXPECT_TRUE(left.contains(past[0]));
    EXPECT_TRUE(left.contains(past[1]));
    EXPECT_FALSE(left.contains(past[2]));
}

// Two devices backed up in the same second into one folder, from several
// processes at once: every backup gets a name of its own, whole.
TEST_F(BackupFolder, ConcurrentBackupsOfOneSecondAllStayWhole)
{
    constexpr int kWriters = 6;
    constexpr int kEach = 5;
    ASSERT_TRUE(QDir().mkpath(folder()));
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = ::fork();
        ASSERT_NE(pid, -1);
        if (pid == 0) {
            ProgramTable own{};
            test::ResetAll(own);
            own[0].OnHour = w; // each writer's table is told apart by its first hour
            own[0].OnHourText = std::to_string(w);
            bool ok = true;
            for (int k = 0; k < kEach; ++k)
                ok = SaveBackupFile(own, folder(), kNoon, 1000).saved.ok() && ok;
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const QStringList names = files();
    EXPECT_EQ(names.size(), kWriters * kEach) << names.join(QLatin1Char(' ')).toStdString();
    std::map<std::string, int> perWriter;
    for (const QString &name : names) {
        const QByteArray bytes = dir.read(QStringLiteral("backups/") + name);
        EXPECT_EQ(bytes.size(), 3122 - 1) << name.toStdString() << " is whole";
        perWriter[bytes.mid(22, 1).toStdString()]++;
    }
    for (int w = 0; w < kWriters; ++w)
        EXPECT_EQ(perWriter[std::to_string(w)], kEach) << "writer " << w;
}

TEST(PreferencesFile, BothSafeguardsAreOnUntilTurnedOffAndStayOff)
{
    test::TempDir dir;
    const QString ini = dir.path("vorevudoder.ini");
    {
        const Preferences fresh(ini);
        EXPECT_TRUE(fresh.verifyAfterUpload());
        EXPECT_TRUE(fresh.backupBeforeUpload());
    }
    {
        Preferences preferences(ini);
        preferences.setVerifyAfterUpload(false);
    }
    const Preferences later(ini);
    EXPECT_FALSE(later.verifyAfterUpload());
    EXPECT_TRUE(later.backupBeforeUpload());
    EXPECT_EQ(QFileInfo(PreferencesPath()).fileName(), QStringLiteral("vorevudoder.ini"));
}

// Sun rules are kept per program file, whatever signs its path holds, and
// a file's rules never answer for another's.
TEST(PreferencesFile, SunRulesAreKeptBesideTheProgramFilesName)
{
    test::TempDir dir;
    const QString ini = dir.path("vorevudoder.ini");
    const QString yard = dir.path("yard light; [east]/a=b.dat");
    const QStringList rules{QStringLiteral("outputs=2;place=47.5,19;on=sunset;off=sunrise;rows=2-44..2-50"),
                            QStringLiteral("outputs=3;place=47.5,19;on=sunset;off=22:00;rows=2-01")};
    {
        Preferences preferences(ini);
        ASSERT_TRUE(preferences.setSunRules(yard, rules).ok());
    }
    const Preferences later(ini);
    EXPECT_EQ(later.sunRules(yard), rules);
    EXPECT_TRUE(later.sunRules(dir.path("yard light; [east]/a.dat")).isEmpty());
    EXPECT_TRUE(later.sunRules(dir.path("other.dat")).isEmpty());
}

// The preferences and the backups go to the user's configuration and data
// folders, unless the working folder has its own, which then wins.
TEST(StandardPlaces, TheWorkingFoldersOwnFilesWinOverTheUsersFolders)
{
    test::WorkingFolder here;
    ASSERT_TRUE(here.entered());
    const QString config = here.path("user-config/vorevudoder/");
    const QString data = here.path("user-data/vorevudoder/");
    EXPECT_EQ(PreferencesPath(), config + QStringLiteral("vorevudoder.ini"));
    EXPECT_EQ(DefaultBackupFolder(), data + QStringLiteral("backups"));

    // Written there, the folder made on the way.
    ASSERT_TRUE(Preferences().setVerifyAfterUpload(false).ok());
    EXPECT_FALSE(Preferences(config + QStringLiteral("vorevudoder.ini")).verifyAfterUpload());
    EXPECT_FALSE(here.exists("vorevudoder.ini"));

    here.write("vorevudoder.ini", "");
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("backups")));
    EXPECT_EQ(PreferencesPath(), QDir::current().absoluteFilePath(QStringLiteral("vorevudoder.ini")));
    EXPECT_EQ(DefaultBackupFolder(), QDir::current().absoluteFilePath(QStringLiteral("backups")));
    EXPECT_TRUE(Preferences().verifyAfterUpload()) << "the working folder's file is the one read";
}

// The preferences file is read like the other files: a FIFO is refused at
// once (it hung the start), a huge file is not read into memory and not
// replaced, and a choice that cannot be saved says why.
TEST(PreferencesFile, WhatCannotBeReadWholeIsNeitherWaitedForNorReplaced)
{
    test::TempDir dir;
    const QString fifo = dir.path("fifo.ini");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    {
        Preferences preferences(fifo);
        EXPECT_TRUE(preferences.verifyAfterUpload());
        const SaveResult saved = preferences.setVerifyAfterUpload(false);
        EXPECT_EQ(saved.problem, SaveProblem::NotRegularFile);
        EXPECT_TRUE(PreferenceNotSavedText(saved).contains(fifo)) << "the message names the file";
    }
    EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile()) << "still the FIFO";

    const QString huge = dir.write("huge.ini", "[upload]\nverify=false\n");
    ASSERT_TRUE(QFile::resize(huge, qint64(400) << 20));
    EXPECT_TRUE(test::RunWithMemoryHeadroom(32 << 20, [&] {
        Preferences preferences(huge);
        return preferences.verifyAfterUpload() && !preferences.setVerifyAfterUpload(true).ok();
    }));
    EXPECT_EQ(QFileInfo(huge).size(), qint64(400) << 20) << "not replaced";
}

TEST(PreferencesFile, AFileThatCannotBeWrittenSaysSo)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    test::TempDir dir;
    const QString ini = dir.write("vorevudoder.ini", "[upload]\nverify=true\n");
    ASSERT_TRUE(QFile::setPermissions(ini, QFileDevice::ReadOwner));
    Preferences preferences(ini);
    EXPECT_FALSE(preferences.setBackupBeforeUpload(false).ok());
    EXPECT_EQ(dir.read("vorevudoder.ini"), QByteArray("[upload]\nverify=true\n"));
}

} // namespace
} // namespace vv
