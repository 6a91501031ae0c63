#include "core/backups.h"
#include "core/preferences.h"
#include "programs/programfile.h"

#include "support/bytes.h"
#include "support/slothelpers.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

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
    EXPECT_EQ(*path, QDir(folder()).filePath("backup-20290304-120509.dat"));
    QFile file(*path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), WithCrLf(ComposeProgramFile(table)));
}

TEST_F(BackupFolder, ASecondBackupInTheSameSecondKeepsTheFirst)
{
    ASSERT_TRUE(SaveBackup(table, folder(), kNoon));
    test::StoreUsed(table, 0, 1, 2, 3);
    ASSERT_TRUE(SaveBackup(table, folder(), kNoon));
    ASSERT_TRUE(SaveBackup(table, folder(), kNoon));
    EXPECT_EQ(files(), (QStringList{"backup-20290304-120509-2.dat", "backup-20290304-120509-3.dat",
                                    "backup-20290304-120509.dat"}));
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
    EXPECT_EQ(files(), (QStringList{"backup-20290307-120509.dat", "backup-20290308-120509-2.dat",
                                    "backup-20290308-120509.dat", "backup-old.dat", "notes.txt"}));
}

TEST_F(BackupFolder, FolderThatCannotBeMadeWritesNothing)
{
    dir.write("backups", "a file where the folder should be");
    EXPECT_FALSE(SaveBackup(table, folder(), kNoon));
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

} // namespace
} // namespace vv
