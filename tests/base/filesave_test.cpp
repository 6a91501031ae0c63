// SPDX-License-Identifier: GPL-3.0-or-later
// The safe save of every file: the in-place write that keeps the old file
// when it fails, links, a working folder whose name is not valid UTF-8, and
// the escaping of file texts for a terminal. What each writer does with a
// target that is not a regular file is in tests/integration/writers_test.cpp.

#include "base/filesave.h"
#include "base/terminaltext.h"
#include "base/textwriter.h"

#include "support/fsizelimit.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vv {
namespace {

// Runs save while the folder forbids new files, so that the save has to
// go in place, and returns its problem. Root may create files in any
// folder: it then runs in a child process as an unprivileged user, which
// must be able to write the folder's files.
std::optional<SaveProblem> SaveWithoutCreateRights(const QString &folder, const std::function<SaveProblem()> &save)
{
    const QByteArray path = QFile::encodeName(folder);
    if (::chmod(path.constData(), 0555) != 0)
        return std::nullopt;
    std::optional<SaveProblem> problem;
    if (::geteuid() != 0) {
        problem = save();
    } else {
        const pid_t child = ::fork();
        if (child == 0) {
            constexpr uid_t kNobody = 65534;
            if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                ::_exit(100);
            ::_exit(int(save()));
        }
        int status = 0;
        if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) < 100)
            problem = SaveProblem(WEXITSTATUS(status));
    }
    ::chmod(path.constData(), 0755);
    return problem;
}

// A save in a folder that forbids new files goes in place, through the
// file's own descriptor. A write that fails part way (at a file-size limit,
// as on a full disk) puts the old content back whole, also when the old
// file is longer than the limit itself; a later save there succeeds.
TEST(InPlaceSave, AFailedWriteLeavesTheOldFileUnchanged)
{
    if (!test::FileSizeLimit::kAvailable)
        GTEST_SKIP() << "no limit of file sizes on this system";
    const struct {
        const char *name;
        int oldBytes;
        int newBytes;
    } cases[] = {
        {"new content grows past the limit", 900, 3122},
        {"old file already past the limit", 3122, 2000},
        {"old file past the limit, new shorter than the limit", 3122, 100},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string old = std::string(size_t(c.oldBytes - 1), 'o') + "\n";
        const QString path = dir.write("prog.dat", old);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0666), 0);
        const std::optional<SaveProblem> saved = SaveWithoutCreateRights(dir.path("."), [&] {
            test::FileSizeLimit limit(1024);
            return SaveFileBytes(path, QByteArray(c.newBytes, 'n')).problem;
        });
        ASSERT_TRUE(saved);
        if (c.newBytes < 1024) {
            // Within the limit the write succeeds, and the old tail goes.
            EXPECT_EQ(*saved, SaveProblem::None);
            EXPECT_EQ(dir.read("prog.dat"), QByteArray(c.newBytes, 'n'));
            continue;
        }
        EXPECT_EQ(*saved, SaveProblem::FailedOldKept);
        EXPECT_EQ(dir.read("prog.dat"), QByteArray::fromStdString(old));
        const QString message = SaveProblemText({*saved, 0, path});
        EXPECT_TRUE(message.contains(QStringLiteral("failed")) && message.contains(QStringLiteral("unchanged")))
            << message.toStdString();

        const std::optional<SaveProblem> again =
            SaveWithoutCreateRights(dir.path("."), [&] { return SaveTextFile(path, "short\n").problem; });
        EXPECT_EQ(again, SaveProblem::None);
        EXPECT_EQ(dir.read("prog.dat"), QByteArray("short\r\n"));
    }
}

TEST(SafeSave, ALinkStaysALinkAndItsFileIsReplaced)
{
    test::TempDir dir;
    const QString file = dir.write("real.dat", "old");
    const QString link = dir.path("link.dat");
    ASSERT_TRUE(QFile::link(QStringLiteral("real.dat"), link)); // relative, as links often are
    ASSERT_TRUE(SaveFileBytes(link, "new").ok());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(dir.read("real.dat"), QByteArray("new"));
    EXPECT_EQ(QDir(dir.path(".")).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2)
        << "no temporary file left behind";
}

// A new file is never put over anything: the next free name is taken.
TEST(SafeSave, ANewFileTakesTheFirstFreeNameWhateverTakesTheOthers)
{
    test::TempDir dir;
    dir.write("b-1", "first");
    ASSERT_TRUE(QDir(dir.path(".")).mkdir(QStringLiteral("b-2")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.path("b-3")).constData(), 0600), 0);
    const SaveResult saved = SaveNewFileBytes(
        dir.path("."), [](int n) { return QStringLiteral("b-%1").arg(n); }, "fourth");
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(QFileInfo(saved.path).fileName(), QStringLiteral("b-4"));
    EXPECT_EQ(dir.read("b-1"), QByteArray("first"));
    EXPECT_EQ(dir.read("b-4"), QByteArray("fourth"));
}

// A working folder whose name is not valid UTF-8: reads of the program's
// files by their bare names worked, and every write failed. Names in the
// folder now write; an absolute path built from the folder's decoded name
// names no file, and the message says why.
TEST(SafeSave, AWorkingFolderWhoseNameIsNotUtf8)
{
    test::TempDir dir;
    const QByteArray odd = QFile::encodeName(dir.path(QString())) + "/caf\xe9-\xff";
    ASSERT_EQ(::mkdir(odd.constData(), 0755), 0);
    char previous[4096];
    ASSERT_TRUE(::getcwd(previous, sizeof previous));
    ASSERT_EQ(::chdir(odd.constData()), 0);

    EXPECT_FALSE(WorkingFolderPathDecodes());
    EXPECT_EQ(PathInWorkingFolder(QStringLiteral("backups")), QStringLiteral("backups"));
    const SaveResult settings = SaveTextFile(QStringLiteral("vorevudoder.cfg"), "SP:COM2\n");
    const SaveResult again = SaveTextFile(QStringLiteral("vorevudoder.cfg"), "SP:COM3\n");
    const bool folderMade = ::mkdir("backups", 0755) == 0;
    const SaveResult backup = SaveNewFileBytes(
        PathInWorkingFolder(QStringLiteral("backups")), [](int n) { return QStringLiteral("backup-%1.dat").arg(n); },
        "b");
    const SaveResult absolute = SaveFileBytes(QDir::currentPath() + QStringLiteral("/x.dat"), "x");
    QFile written(QStringLiteral("vorevudoder.cfg"));
    const QByteArray content = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
    written.close();
    ASSERT_EQ(::chdir(previous), 0);

    EXPECT_TRUE(settings.ok());
    EXPECT_TRUE(again.ok());
    EXPECT_EQ(content, QByteArray("SP:COM3\r\n"));
    EXPECT_TRUE(folderMade);
    EXPECT_TRUE(backup.ok());
    EXPECT_EQ(absolute.problem, SaveProblem::UndecodablePath);
    EXPECT_TRUE(SaveProblemText(absolute).contains(QStringLiteral("UTF-8")));
}

TEST(TerminalText, ControlCharactersAreShownEscaped)
{
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("plain text, ő ű"), QStringLiteral("plain text, ő ű")},
        {QStringLiteral("line\nand\ttab"), QStringLiteral("line\nand\ttab")},
        {QString::fromLatin1("\x1b]0;PWNED\x07\x1b[2J08"), QStringLiteral("\\x1B]0;PWNED\\x07\\x1B[2J08")},
        {QString::fromLatin1("cr\r nul") + QChar(0) + QChar(0x7F) + QChar(0x9B),
         QStringLiteral("cr\\x0D nul\\x00\\x7F\\x9B")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EscapedForTerminal(c.in), c.out) << c.in.toStdString();
}

} // namespace
} // namespace vv
