// SPDX-License-Identifier: GPL-3.0-or-later
// Every writer of the program against every kind of thing that can stand
// where it writes: what is not a regular file (a FIFO, a device node, a
// folder, or a link to one) is refused and left exactly as it was; a
// regular file, or a link to one, is written (through the link, which
// stays). A backup never writes over a name that is taken: it moves on to
// the next free name.

#include "base/textwriter.h"
#include "chart/report.h"
#include "core/appstate.h"
#include "core/backups.h"
#include "core/preferences.h"
#include "core/programfilecommands.h"
#include "core/settings.h"
#include "device/portmap.h"
#include "emulator/statefile.h"
#include "programs/programfile.h"

#include "support/bytes.h"
#include "support/recordingui.h"
#include "support/slothelpers.h"
#include "support/tempdir.h"
#include "support/textfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace vv {
namespace {

const QDateTime kBackupTime(QDate(2029, 3, 4), QTime(12, 5, 9));

// What a regular target holds before a writer runs: a comment even to the
// ini reader of the preferences.
const char kOld[] = ";old\n";

// What stands at a path, as far as a writer could change it: its type, its
// identity, a link's target and what that target is.
struct Identity {
    mode_t type = 0;
    ino_t inode = 0;
    dev_t rdev = 0;
    QByteArray linkTarget;
    mode_t targetType = 0;
    ino_t targetInode = 0;
    qint64 folderEntries = -1;

    bool operator==(const Identity &) const = default;
};

Identity IdentityOf(const QString &path)
{
    Identity id;
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return id;
    id.type = st.st_mode & S_IFMT;
    id.inode = st.st_ino;
    id.rdev = st.st_rdev;
    if (S_ISLNK(st.st_mode)) {
        char target[4096];
        const ssize_t n = ::readlink(name.constData(), target, sizeof target);
        id.linkTarget = QByteArray(target, n > 0 ? n : 0);
        if (::stat(name.constData(), &st) == 0) {
            id.targetType = st.st_mode & S_IFMT;
            id.targetInode = st.st_ino;
        }
    }
    if (QFileInfo(path).isDir())
        id.folderEntries =
            QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size();
    return id;
}

// The kinds of target. make() builds one at path in dir and returns false
// where this system or user cannot (a device node needs root).
struct TargetKind {
    const char *name;
    bool regular; // a regular file, or a link to one: to be written
    std::function<bool(const test::TempDir &dir, const QString &path)> make;
};

bool MakeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}
bool MakeFolder(const QString &path)
{
    return QDir().mkdir(path);
}
// A character device like the system's /dev/null, made in the scratch
// folder, so that a writer that replaced it would harm nothing else.
bool MakeDeviceNode(const QString &path)
{
    return ::geteuid() == 0 && ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

const TargetKind kTargetKinds[] = {
    {"regular file", true,
     [](const test::TempDir &dir, const QString &path) {
         return !dir.write(QFileInfo(path).fileName(), kOld).isEmpty();
     }},
    {"link to a regular file", true,
     [](const test::TempDir &dir, const QString &path) {
         dir.write("real-file", kOld);
         return QFile::link(QStringLiteral("real-file"), path);
     }},
    {"FIFO", false, [](const test::TempDir &, const QString &path) { return MakeFifo(path); }},
    {"link to a FIFO", false,
     [](const test::TempDir &dir, const QString &path) {
         return MakeFifo(dir.path("real-fifo")) && QFile::link(dir.path("real-fifo"), path);
     }},
    {"folder", false, [](const test::TempDir &, const QString &path) { return MakeFolder(path); }},
    {"link to a folder", false,
     [](const test::TempDir &dir, const QString &path) {
         return MakeFolder(dir.path("real-folder")) && QFile::link(dir.path("real-folder"), path);
     }},
    {"device node", false, [](const test::TempDir &, const QString &path) { return MakeDeviceNode(path); }},
    {"link to a device node", false,
     [](const test::TempDir &dir, const QString &path) {
         // Without root the system's /dev/null is safe from any writer.
         if (::geteuid() != 0)
             return QFile::link(QStringLiteral("/dev/null"), path);
         return MakeDeviceNode(dir.path("real-node")) && QFile::link(dir.path("real-node"), path);
     }},
};

// A writer: writes to target and tells whether it reported success. A
// writer that names its own file (a backup) moves on to a free name: the
// target is only the name it would take first.
struct Writer {
    const char *name;
    std::function<bool(const QString &target)> write;
    bool movesOn = false; // a taken name is passed over, not refused
};

ProgramTable SomePrograms()
{
    ProgramTable table{};
    test::ResetAll(table);
    test::StoreUsed(table, 3, 7, 30, 0, 3, 31, 10);
    return table;
}

std::vector<Writer> AllWriters(const QString &workFolder)
{
    static AppState state;
    static test::RecordingUi ui;
    state.Programs = SomePrograms();
    return {
        {"text file (CSV export of the window)", [](const QString &t) { return test::WriteTextFile(t, "a,b\n"); }},
        {"program file", [](const QString &t) { return SaveProgramFileTo(state, ui, t); }},
        {"settings file", [](const QString &t) { return WriteSettings(state, ui, t); }},
        {"preferences", [](const QString &t) { return Preferences(t).setVerifyAfterUpload(false).ok(); }},
        {"ports file",
         [](const QString &t) {
             PortMapping mapping;
             mapping[0] = QStringLiteral("/dev/ttyUSB0");
             return WritePortMapping(mapping, t);
         }},
        {"PDF export",
         [](const QString &t) {
             return SaveReportPdf(t, ReportInput{state.Programs, state.Texts, state.Display}).ok();
         }},
        {"PNG export",
         [](const QString &t) {
             return SaveWeekPng(t, ReportInput{state.Programs, state.Texts, state.Display}).ok();
         }},
        {"emulator state",
         [](const QString &t) {
             emu::DeviceMemory memory{};
             std::string error;
             return emu::SaveDeviceMemory(t.toStdString(), memory, error);
         }},
        {"CSV export (command line)",
         [workFolder](const QString &t) {
             QProcess process;
             process.setWorkingDirectory(workFolder);
             process.start(QStringLiteral(VV_APP_PATH),
                           {QStringLiteral("export"), QStringLiteral("week.dat"), QStringLiteral("--csv"), t});
             if (!process.waitForFinished(20000)) {
                 process.kill();
                 process.waitForFinished();
                 ADD_FAILURE() << "the export did not end";
                 return true;
             }
             EXPECT_EQ(process.exitCode(), QFileInfo(t).isFile() || !QFileInfo::exists(t) ? 0 : 2)
                 << process.readAllStandardError().toStdString();
             return process.exitCode() == 0;
         }},
        {"backup",
         [](const QString &t) {
             // The target stands at the name the backup would take first.
             const BackupSave save = SaveBackupFile(SomePrograms(), QFileInfo(t).path(), kBackupTime);
             return save.saved.ok() && save.saved.path != t && QFileInfo(save.saved.path).isFile();
         },
         true},
    };
}

TEST(Writers, NothingButARegularFileIsEverReplaced)
{
    test::TempDir work;
    ASSERT_TRUE(test::WriteTextFile(work.path("week.dat"), ComposeProgramFile(SomePrograms())));
    for (const Writer &writer : AllWriters(work.path(QString()))) {
        for (const TargetKind &kind : kTargetKinds) {
            SCOPED_TRACE(std::string(writer.name) + " over a " + kind.name);
            test::TempDir dir;
            // The backup's target is the name it takes first.
            const QString target =
                dir.path(writer.movesOn ? BackupFileName(kBackupTime) : QStringLiteral("target.dat"));
            if (!kind.make(dir, target)) {
                if (std::string(kind.name).find("device") != std::string::npos)
                    continue; // a device node needs root
                FAIL() << "could not make the target";
            }
            const Identity before = IdentityOf(target);
            const bool wrote = writer.write(target);
            const Identity after = IdentityOf(target);

            if (writer.movesOn) {
                EXPECT_TRUE(wrote) << "a backup moves on to a free name";
                EXPECT_EQ(after, before) << "what stood there is unchanged";
                if (kind.regular) {
                    EXPECT_EQ(QFileInfo(target).size(), qint64(sizeof kOld - 1)) << "the file there is not written";
                }
                continue;
            }
            if (!kind.regular) {
                EXPECT_FALSE(wrote) << "refused";
                EXPECT_EQ(after, before) << "left exactly as it was";
                continue;
            }
            EXPECT_TRUE(wrote);
            EXPECT_EQ(after.type, before.type) << "a link stays a link";
            EXPECT_EQ(after.linkTarget, before.linkTarget);
            const QString file = QFileInfo(target).isSymLink() ? dir.path("real-file") : target;
            QFile written(file);
            ASSERT_TRUE(written.open(QIODevice::ReadOnly));
            EXPECT_NE(written.readAll(), QByteArray(kOld)) << "the file behind the name was written";
        }
    }
}

// An export that names one of the files it reads as its output.
TEST(Writers, AnExportOverItsOwnInputIsRefused)
{
    test::TempDir work;
    const std::string program = ComposeProgramFile(SomePrograms());
    ASSERT_TRUE(test::WriteTextFile(work.path("in.dat"), program));
    ASSERT_TRUE(QFile::link(work.path("in.dat"), work.path("alias.dat")));
    for (const QStringList &arguments : {QStringList{QStringLiteral("export"), QStringLiteral("in.dat"),
                                                     QStringLiteral("--csv"), QStringLiteral("in.dat")},
                                         QStringList{QStringLiteral("export"), QStringLiteral("in.dat"),
                                                     QStringLiteral("--csv"), QStringLiteral("./alias.dat")},
                                         QStringList{QStringLiteral("export"), QStringLiteral("in.dat"),
                                                     QStringLiteral("--pdf"), work.path(QStringLiteral("in.dat"))}}) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        QProcess process;
        process.setWorkingDirectory(work.path(QString()));
        process.start(QStringLiteral(VV_APP_PATH), arguments);
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitCode(), 2);
        EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError())
                        .contains(QStringLiteral("amelyet az exportálás beolvas")));
        EXPECT_EQ(work.read("in.dat"), QByteArray::fromStdString(test::WithCrLf(program)));
    }
}

// The emulator's state file: a FIFO hung its start; now it is refused.
TEST(Writers, TheEmulatorRefusesAStateFileThatIsNotARegularFile)
{
    test::TempDir dir;
    ASSERT_TRUE(MakeFifo(dir.path("state")));
    QProcess process;
    process.start(QStringLiteral(VV_EMULATOR_PATH), {QStringLiteral("--state"), dir.path(QStringLiteral("state"))});
    const bool ended = process.waitForFinished(5000);
    if (!ended) {
        process.kill();
        process.waitForFinished();
    }
    ASSERT_TRUE(ended) << "the start did not wait for a writer of the FIFO";
    EXPECT_NE(process.exitCode(), 0);
    EXPECT_TRUE(process.readAllStandardError().contains("not a regular file"));
    EXPECT_TRUE(QFileInfo(dir.path("state")).exists() && !QFileInfo(dir.path("state")).isFile());
}

} // namespace
} // namespace vv

int main(int argc, char **argv)
{
    // The PDF and PNG exports draw without a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
