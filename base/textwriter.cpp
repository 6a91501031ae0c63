#include "base/textwriter.h"

#include <QByteArray>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#ifndef Q_OS_WIN
#include <climits>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <optional>

namespace vv {

namespace {

#ifndef Q_OS_WIN
// QSaveFile names its temporary file after the target with ".XXXXXX"
// appended; a name within this many bytes of the system's limit leaves it
// no room.
constexpr qsizetype kTemporarySuffixBytes = 7;

bool TemporaryNameFits(const QString &path)
{
    return QFile::encodeName(QFileInfo(path).fileName()).size() + kTemporarySuffixBytes <= NAME_MAX;
}

// The same safe save for a target whose name is too long for QSaveFile's
// temporary name: a temporary file with a short name of its own in the
// same folder, synced, then renamed over the target. Gives nullopt when no
// file can be created in the folder, so that the caller writes in place.
std::optional<bool> SaveThroughShortTemporary(const QString &path, const QByteArray &bytes)
{
    const QFileInfo target(path);
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.vorevudoder-XXXXXX"));
    if (!temp.open())
        return std::nullopt;
    // The target's permissions, or for a new file those any new file gets
    // (the temporary file starts private to its owner).
    if (target.exists()) {
        temp.setPermissions(target.permissions());
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(int(temp.handle()), 0666 & ~mask);
    }
    const bool written = temp.write(bytes) == bytes.size() && temp.flush() && ::fsync(int(temp.handle())) == 0;
    if (!written)
        return false;
    // Naming the file gives an unnamed temporary file its name.
    const QByteArray tempName = QFile::encodeName(temp.fileName());
    temp.close();
    if (std::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0)
        return false;
    temp.setAutoRemove(false);
    return true;
}
#endif

} // namespace

bool WriteTextFile(const QString &path, std::string_view content)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(content.size() + content.size() / 16 + 2));
    for (char c : content) {
        if (c == '\n')
            bytes.append('\r');
        bytes.append(c);
    }

#ifndef Q_OS_WIN
    if (!TemporaryNameFits(path)) {
        if (const std::optional<bool> saved = SaveThroughShortTemporary(path, bytes))
            return *saved;
    }
#endif

    QSaveFile file(path);
    // Where the folder forbids new files but the file itself may be
    // written (a shared folder), the file is written in place instead.
    file.setDirectWriteFallback(true);
    // Unbuffered, so that a short write (full disk) shows in write()'s count
    // instead of being lost inside a buffer flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    // commit() flushes, syncs and renames; it reports any earlier write error.
    return file.commit();
}

} // namespace vv
