// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/filesave.h"

#include "base/systemerror.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#ifdef Q_OS_WIN
#include <QSaveFile>
#else
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <optional>

namespace vv {

namespace {

// The texts of this file, under one translation context.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(vv::FileSave)
};

#ifndef Q_OS_WIN

// A file descriptor closed when it goes.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd)
        : m_fd(fd)
    {
    }
    ~Fd() { reset(); }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    // Closes now, reporting a failed close (a delayed write error).
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd = -1;
};

SaveResult Failure(SaveProblem problem, const QString &path, int error = 0)
{
    return {problem, error, path};
}

SaveResult SystemFailure(const QString &path)
{
    const int error = errno;
    // A path whose folder names were read from bytes that are not valid
    // UTF-8 holds replacement characters and names nothing that exists.
    if ((error == ENOENT || error == ENOTDIR) && path.contains(QChar::ReplacementCharacter))
        return Failure(SaveProblem::UndecodablePath, path, error);
    return Failure(SaveProblem::System, path, error);
}

bool WriteAllAt(int fd, const char *data, int64_t size, int64_t offset, int64_t *reached)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size_t(size), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        data += n;
        size -= n;
        offset += n;
        if (reached && offset > *reached)
            *reached = offset;
    }
    return true;
}

bool ReadAllAt(int fd, QByteArray &out, int64_t size)
{
    out.resize(qsizetype(size));
    int64_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, out.data() + got, size_t(size - got), off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        got += n;
    }
    out.resize(qsizetype(got));
    return true;
}

// Folder and name of a path, as bytes. The folder of a bare name is ".".
struct PathParts {
    QByteArray folder;
    QByteArray name;
};

PathParts SplitPath(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return {QByteArrayLiteral("."), path};
    return {slash == 0 ? QByteArrayLiteral("/") : path.left(slash), path.mid(slash + 1)};
}

// The file a path ends at once its links are followed, the way a write
// through the path would reach it; the path itself when it is no link or
// does not exist. Relative link targets are taken from the link's folder.
QByteArray FollowLinks(QByteArray path)
{
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        QByteArray target(PATH_MAX + 1, '\0');
        const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (n <= 0 || n > PATH_MAX)
            return path;
        target.resize(n);
        if (!target.startsWith('/')) {
            const PathParts parts = SplitPath(path);
            target = parts.folder + '/' + target;
        }
        path = target;
    }
    return path;
}

// The folder of a path, opened to create, rename and sync files in it by
// name alone: no absolute path is ever built.
int OpenFolder(const QByteArray &folder)
{
    int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES)
        fd = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return fd;
}

// The temporary files of the saves in progress, by path, for a stop signal
// to remove: a slot is 0 while free, 1 while being filled, 2 once its path
// is whole. The signal path reads only slots in state 2 and calls only
// unlink(), so it may run at any moment of a save on any thread.
constexpr size_t kTemporarySlots = 32;
struct TemporarySlot {
    std::atomic<int> state{0};
    char path[PATH_MAX] = {};
};
static_assert(std::atomic<int>::is_always_lock_free);
TemporarySlot g_temporaries[kTemporarySlots];

// Holds one temporary file in the table while it lives.
class NotedTemporary {
public:
    NotedTemporary(const QByteArray &folder, const QByteArray &name)
    {
        const QByteArray path = folder + '/' + name;
        if (path.size() >= PATH_MAX)
            return;
        for (TemporarySlot &slot : g_temporaries) {
            int expected = 0;
            if (slot.state.compare_exchange_strong(expected, 1)) {
                std::memcpy(slot.path, path.constData(), size_t(path.size()) + 1);
                slot.state.store(2);
                m_slot = &slot;
                return;
            }
        }
    }
    ~NotedTemporary()
    {
        if (m_slot)
            m_slot->state.store(0);
    }
    NotedTemporary(const NotedTemporary &) = delete;
    NotedTemporary &operator=(const NotedTemporary &) = delete;

private:
    TemporarySlot *m_slot = nullptr;
};

// A temporary file in the folder, created exclusively: the target's name
// with ".XXXXXX" appended, or a short name of its own where that would be
// too long. Returns the descriptor, and the name in *name; -1 with errno.
int CreateTemporary(int folderFd, const QByteArray &targetName, QByteArray *name)
{
    constexpr qsizetype kSuffixBytes = 7;
    const QByteArray stem =
        targetName.size() + kSuffixBytes <= NAME_MAX ? targetName + '.' : QByteArrayLiteral(".vorevudoder-");
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray candidate = stem;
        for (int i = 0; i < 6; ++i)
            candidate += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
        const int fd =
            ::openat(folderFd, candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            *name = candidate;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

// Writes the temporary file whole, with the given permissions, and flushes
// it to disk. False with errno.
bool FillTemporary(Fd &fd, const QByteArray &bytes, mode_t mode)
{
    if (::fchmod(fd.get(), mode) != 0)
        return false;
    if (!WriteAllAt(fd.get(), bytes.constData(), bytes.size(), 0, nullptr))
        return false;
    if (::fsync(fd.get()) != 0)
        return false;
    return fd.close();
}

mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Where the folder forbids new files: the target rewritten in place. The
// old content is read first and put back over what was written when any
// step fails. Only bytes that the failed write reached are written back,
// so that putting back meets no limit the write did not meet.
SaveResult WriteInPlace(int folderFd, const QByteArray &name, const QByteArray &bytes, const QString &path)
{
    Fd fd(::openat(folderFd, name.constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid())
        return SystemFailure(path);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return SystemFailure(path);
    if (!S_ISREG(st.st_mode))
        return Failure(SaveProblem::NotRegularFile, path);
    if (st.st_size > kMaxInPlaceBytes)
        return Failure(SaveProblem::OldFileTooLarge, path);
    QByteArray old;
    if (!ReadAllAt(fd.get(), old, st.st_size))
        return SystemFailure(path);

    int64_t reached = 0;
    bool written = WriteAllAt(fd.get(), bytes.constData(), bytes.size(), 0, &reached);
    if (written && bytes.size() < old.size())
        written = ::ftruncate(fd.get(), off_t(bytes.size())) == 0;
    if (written)
        written = ::fsync(fd.get()) == 0;
    if (written)
        return {SaveProblem::None, 0, path};

    const int error = errno;
    const int64_t touched = std::min<int64_t>(reached, old.size());
    bool restored = WriteAllAt(fd.get(), old.constData(), touched, 0, nullptr);
    struct stat now {};
    if (restored && (::fstat(fd.get(), &now) != 0 || now.st_size != st.st_size))
        restored = ::ftruncate(fd.get(), st.st_size) == 0;
    if (restored)
        restored = ::fsync(fd.get()) == 0;
    return Failure(restored ? SaveProblem::FailedOldKept : SaveProblem::FailedOldLost, path, error);
}

// Whether what stands at name in the folder may be replaced: nothing, or a
// regular file.
std::optional<SaveProblem> CheckReplaceable(int folderFd, const QByteArray &name)
{
    struct stat st {};
    if (::fstatat(folderFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? std::nullopt : std::optional(SaveProblem::System);
    if (!S_ISREG(st.st_mode))
        return SaveProblem::NotRegularFile;
    return std::nullopt;
}

#endif

} // namespace

#ifndef Q_OS_WIN

SaveResult SaveFileBytes(const QString &path, const QByteArray &bytes)
{
    if (path.isEmpty())
        return Failure(SaveProblem::System, path, ENOENT);
    const QByteArray target = FollowLinks(QFile::encodeName(path));
    const PathParts parts = SplitPath(target);
    if (parts.name.isEmpty() || parts.name == "." || parts.name == "..")
        return Failure(SaveProblem::NotRegularFile, path);

    struct stat st {};
    bool exists = false;
    if (::stat(target.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return Failure(SaveProblem::NotRegularFile, path);
        // A file the user may not write (marked read-only) is not replaced
        // either, although its folder would allow the rename.
        if (::access(target.constData(), W_OK) != 0)
            return SystemFailure(path);
        exists = true;
    } else if (errno != ENOENT) {
        return SystemFailure(path);
    }

    Fd folder(OpenFolder(parts.folder));
    if (!folder.valid())
        return SystemFailure(path);

    QByteArray tempName;
    Fd temp(CreateTemporary(folder.get(), parts.name, &tempName));
    if (!temp.valid()) {
        if (exists && (errno == EACCES || errno == EPERM))
            return WriteInPlace(folder.get(), parts.name, bytes, path);
        return SystemFailure(path);
    }
    const NotedTemporary noted(parts.folder, tempName);
    auto dropTemporary = [&] {
        const int error = errno;
        temp.reset();
        ::unlinkat(folder.get(), tempName.constData(), 0);
        errno = error;
    };
    if (!FillTemporary(temp, bytes, exists ? (st.st_mode & 07777) : NewFileMode())) {
        dropTemporary();
        return SystemFailure(path);
    }
    // Something other than a regular file may have taken the name
    // meanwhile; it is not replaced either.
    if (const std::optional<SaveProblem> problem = CheckReplaceable(folder.get(), parts.name)) {
        dropTemporary();
        return Failure(*problem, path, errno);
    }
    if (::renameat(folder.get(), tempName.constData(), folder.get(), parts.name.constData()) != 0) {
        dropTemporary();
        return SystemFailure(path);
    }
    ::fsync(folder.get()); // the rename itself on disk; a folder that cannot be synced still holds the file
    return {SaveProblem::None, 0, path};
}

SaveResult SaveOwnFileBytes(const QString &path, const QByteArray &bytes)
{
    const PathParts parts = SplitPath(QFile::encodeName(path));
    if (parts.name.isEmpty() || parts.name == "." || parts.name == "..")
        return Failure(SaveProblem::NotRegularFile, path);
    Fd folder(OpenFolder(parts.folder));
    if (!folder.valid())
        return SystemFailure(path);
    struct stat st {};
    if (::fstatat(folder.get(), parts.name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
            return Failure(SaveProblem::NotRegularFile, path);
    } else if (errno != ENOENT) {
        return SystemFailure(path);
    }
    QByteArray tempName;
    Fd temp(CreateTemporary(folder.get(), parts.name, &tempName));
    if (!temp.valid())
        return SystemFailure(path);
    const NotedTemporary noted(parts.folder, tempName);
    if (!FillTemporary(temp, bytes, 0600)
        || ::renameat(folder.get(), tempName.constData(), folder.get(), parts.name.constData()) != 0) {
        const int error = errno;
        temp.reset();
        ::unlinkat(folder.get(), tempName.constData(), 0);
        return Failure(SaveProblem::System, path, error);
    }
    ::fsync(folder.get());
    return {SaveProblem::None, 0, path};
}

SaveResult SaveNewFileBytes(const QString &folderPath, const std::function<QString(int)> &fileNameFor,
                            const QByteArray &bytes, const std::function<void(const QString &)> &created)
{
    auto tell = [&created](const QString &path) {
        if (created)
            created(path);
        return path;
    };
    const QByteArray folderBytes = QFile::encodeName(folderPath.isEmpty() ? QStringLiteral(".") : folderPath);
    Fd folder(OpenFolder(folderBytes));
    if (!folder.valid())
        return SystemFailure(folderPath);
    const QString first = QDir(folderPath).filePath(fileNameFor(1));
    QByteArray tempName;
    Fd temp(CreateTemporary(folder.get(), QFile::encodeName(fileNameFor(1)), &tempName));
    if (!temp.valid())
        return SystemFailure(first);
    const NotedTemporary noted(folderBytes, tempName);
    auto dropTemporary = [&] {
        const int error = errno;
        temp.reset();
        ::unlinkat(folder.get(), tempName.constData(), 0);
        errno = error;
    };
    if (!FillTemporary(temp, bytes, NewFileMode())) {
        dropTemporary();
        return SystemFailure(first);
    }
    // Linking the finished file under a name fails when the name is taken,
    // whatever takes it; the next name is tried then.
    constexpr int kMaxNames = 100000;
    for (int n = 1; n <= kMaxNames; ++n) {
        const QString name = fileNameFor(n);
        if (::linkat(folder.get(), tempName.constData(), folder.get(), QFile::encodeName(name).constData(), 0) == 0) {
            const QString path = tell(QDir(folderPath).filePath(name));
            ::unlinkat(folder.get(), tempName.constData(), 0);
            ::fsync(folder.get());
            return {SaveProblem::None, 0, path};
        }
        if (errno == EEXIST)
            continue;
        if (errno != EPERM && errno != ENOTSUP && errno != ENOSYS) {
            dropTemporary();
            return SystemFailure(QDir(folderPath).filePath(name));
        }
        // A file system without hard links: the file is created under its
        // name exclusively and written there.
        dropTemporary();
        for (; n <= kMaxNames; ++n) {
            const QString direct = fileNameFor(n);
            const QByteArray directName = QFile::encodeName(direct);
            Fd fd(::openat(folder.get(), directName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           NewFileMode()));
            if (!fd.valid()) {
                if (errno == EEXIST)
                    continue;
                return SystemFailure(QDir(folderPath).filePath(direct));
            }
            if (WriteAllAt(fd.get(), bytes.constData(), bytes.size(), 0, nullptr) && ::fsync(fd.get()) == 0
                && fd.close())
                return {SaveProblem::None, 0, tell(QDir(folderPath).filePath(direct))};
            const int error = errno;
            fd.reset();
            ::unlinkat(folder.get(), directName.constData(), 0);
            return Failure(SaveProblem::System, QDir(folderPath).filePath(direct), error);
        }
        break;
    }
    dropTemporary();
    return Failure(SaveProblem::System, first, EEXIST);
}

void RemoveTemporaryFiles()
{
    for (TemporarySlot &slot : g_temporaries) {
        if (slot.state.load() == 2)
            ::unlink(slot.path);
    }
}

FileBytes ReadSmallFile(const QString &path, int64_t maxBytes)
{
    const QByteArray name = QFile::encodeName(path);
    int raw;
    do {
        raw = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (raw < 0 && errno == EINTR);
    if (raw < 0)
        return {errno == ENOENT ? ReadOutcome::Missing : ReadOutcome::Failed, {}, errno};
    Fd fd(raw);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return {ReadOutcome::Failed, {}, errno};
    if (!S_ISREG(st.st_mode))
        return {ReadOutcome::NotRegularFile, {}};
    if (st.st_size > maxBytes)
        return {ReadOutcome::TooLarge, {}};
    FileBytes result{ReadOutcome::Read, {}};
    // One byte more than allowed, to notice a file that grew meanwhile.
    if (!ReadAllAt(fd.get(), result.bytes, maxBytes + 1))
        return {ReadOutcome::Failed, {}, errno};
    if (result.bytes.size() > maxBytes)
        return {ReadOutcome::TooLarge, {}};
    return result;
}

bool WorkingFolderPathDecodes()
{
    char buffer[PATH_MAX];
    if (!::getcwd(buffer, sizeof buffer))
        return false;
    return QFile::encodeName(QDir::currentPath()) == QByteArray(buffer);
}

#else

void RemoveTemporaryFiles() {}

SaveResult SaveOwnFileBytes(const QString &path, const QByteArray &bytes)
{
    return SaveFileBytes(path, bytes);
}

SaveResult SaveFileBytes(const QString &path, const QByteArray &bytes)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return {SaveProblem::NotRegularFile, 0, path};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {SaveProblem::System, 0, path};
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return {SaveProblem::System, 0, path};
    }
    if (!file.commit())
        return {SaveProblem::System, 0, path};
    return {SaveProblem::None, 0, path};
}

SaveResult SaveNewFileBytes(const QString &folderPath, const std::function<QString(int)> &fileNameFor,
                            const QByteArray &bytes, const std::function<void(const QString &)> &created)
{
    const QDir folder(folderPath);
    for (int n = 1; n <= 100000; ++n) {
        const QString path = folder.filePath(fileNameFor(n));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(path))
                continue;
            return {SaveProblem::System, 0, path};
        }
        if (file.write(bytes) != bytes.size() || !file.flush()) {
            file.close();
            file.remove();
            return {SaveProblem::System, 0, path};
        }
        file.close();
        if (created)
            created(path);
        return {SaveProblem::None, 0, path};
    }
    return {SaveProblem::System, 0, folderPath};
}

FileBytes ReadSmallFile(const QString &path, int64_t maxBytes)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {ReadOutcome::Missing, {}};
    if (!info.isFile())
        return {ReadOutcome::NotRegularFile, {}};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {ReadOutcome::Failed, {}};
    FileBytes result{ReadOutcome::Read, file.read(maxBytes + 1)};
    if (result.bytes.size() > maxBytes)
        return {ReadOutcome::TooLarge, {}};
    return result;
}

bool WorkingFolderPathDecodes()
{
    return true; // Windows hands paths over as UTF-16
}

#endif

QString PathInWorkingFolder(const QString &name)
{
    return WorkingFolderPathDecodes() ? QDir::current().absoluteFilePath(name) : name;
}

QString PathInPlace(const QString &name, Place place)
{
    QString here = PathInWorkingFolder(name);
    if (QFileInfo::exists(here))
        return here;
    // The generic locations with a folder of our own: the window and the
    // command line name the application differently, and must share it.
    const QString base = QStandardPaths::writableLocation(place == Place::Config ? QStandardPaths::GenericConfigLocation
                                                                                 : QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return here;
    return base + QStringLiteral("/vorevudoder/") + name;
}

bool MakeParentFolder(const QString &path)
{
    return QDir().mkpath(QFileInfo(path).absolutePath());
}

QString SaveProblemText(const SaveResult &result)
{
    const QString name = QDir::toNativeSeparators(result.path);
    const QString reason = result.error ? SystemErrorText(result.error) : QString();
    switch (result.problem) {
    case SaveProblem::None:
        return {};
    case SaveProblem::NotRegularFile:
        return Texts::tr("%1 is not a regular file; it was not replaced and is unchanged.").arg(name);
    case SaveProblem::OldFileTooLarge:
        return Texts::tr("%1 was not saved: the folder allows no new file, and the old file is too large to "
                         "keep while it is rewritten. The old file is unchanged.")
            .arg(name);
    case SaveProblem::FailedOldKept:
        return Texts::tr("Saving %1 failed (%2). The old file is unchanged.").arg(name, reason);
    case SaveProblem::FailedOldLost:
        return Texts::tr("Saving %1 failed (%2), and its old content could not be put back.").arg(name, reason);
    case SaveProblem::UndecodablePath:
        return Texts::tr("%1 cannot be written: a folder name in its path is not valid UTF-8, the encoding of "
                         "file names here. Choose a folder whose name is valid UTF-8.")
            .arg(name);
    case SaveProblem::System:
        break;
    }
    if (reason.isEmpty())
        return Texts::tr("%1 could not be written.").arg(name);
    return Texts::tr("%1 could not be written: %2.").arg(name, reason);
}

QString ReadOutcomeText(const FileBytes &file)
{
    switch (file.outcome) {
    case ReadOutcome::Read:
        return {};
    case ReadOutcome::Missing:
        return Texts::tr("no such file");
    case ReadOutcome::NotRegularFile:
        return Texts::tr("not a regular file");
    case ReadOutcome::TooLarge:
        return Texts::tr("too large");
    case ReadOutcome::Failed:
        break;
    }
    if (file.error == 0)
        return Texts::tr("it could not be read");
    return QString::fromLocal8Bit(std::strerror(file.error));
}

QString FileOpenProblem(const QString &path)
{
    // A limit of 0 bytes: a file that holds anything comes back TooLarge
    // without a byte of it read, which here means that it opened.
    const FileBytes probe = ReadSmallFile(path, 0);
    if (probe.outcome == ReadOutcome::Read || probe.outcome == ReadOutcome::TooLarge)
        return {};
    return ReadOutcomeText(probe);
}

QString WithSaveProblem(const QString &message, const SaveResult &result)
{
    if (result.ok())
        return message;
    if (result.problem == SaveProblem::System && !message.isEmpty())
        return message;
    if (message.isEmpty())
        return SaveProblemText(result);
    return message + QLatin1Char('\n') + SaveProblemText(result);
}

} // namespace vv
