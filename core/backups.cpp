// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/backups.h"

#include "base/filesave.h"
#include "base/textwriter.h"
#include "core/settings.h"
#include "programs/programfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <utility>
#include <vector>

namespace vv {

namespace {

// backup-YYYYMMDD-HHMMSS.dat, or with "-N" for a later one of the same second.
const QRegularExpression &BackupNamePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^backup-(\\d{8}-\\d{6})(?:-(\\d{1,6}))?\\.dat$"));
    return pattern;
}

} // namespace

QString DefaultBackupFolder()
{
    // A backups folder in the working folder is used where it is; else the
    // user's data folder keeps them.
    return PathInPlace(QStringLiteral("backups"), Place::Data);
}

QString BackupFileName(const QDateTime &localTime)
{
    return QStringLiteral("backup-") + localTime.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".dat");
}

std::optional<QString> SaveBackup(const ProgramTable &table, const QString &folder, const QDateTime &localTime,
                                  int keep)
{
    const BackupSave save = SaveBackupFile(table, folder, localTime, keep);
    if (!save.saved.ok())
        return std::nullopt;
    return save.saved.path;
}

namespace {

// The line after the programs: "taken-before: COMMAND FILE", the file name
// percent-encoded so that any name survives the code page.
constexpr char kAboutPrefix[] = "taken-before: ";

std::string AboutLine(const BackupAbout &about)
{
    return kAboutPrefix + QUrl::toPercentEncoding(about.command).toStdString() + ' '
           + QUrl::toPercentEncoding(about.programFile).toStdString() + '\n';
}

} // namespace

std::optional<BackupAbout> ReadBackupAbout(const QString &path)
{
    QFile file(path);
    // A backup is a few kilobytes; a file far larger is not one of ours.
    constexpr qint64 kMostRead = 64 * 1024;
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(kMostRead);
    const qsizetype at = bytes.lastIndexOf(kAboutPrefix);
    if (at < 0 || (at > 0 && bytes[at - 1] != '\n'))
        return std::nullopt;
    const qsizetype end = bytes.indexOf('\n', at);
    const QList<QByteArray> words =
        bytes.mid(at + qsizetype(sizeof kAboutPrefix - 1), end < 0 ? -1 : end - at - qsizetype(sizeof kAboutPrefix - 1))
            .trimmed()
            .split(' ');
    if (words.size() > 2 || words[0].isEmpty())
        return std::nullopt;
    BackupAbout about;
    about.command = QString::fromUtf8(QByteArray::fromPercentEncoding(words[0]));
    if (words.size() == 2)
        about.programFile = QString::fromUtf8(QByteArray::fromPercentEncoding(words[1]));
    return about;
}

BackupSave SaveBackupFile(const ProgramTable &table, const QString &folder, const QDateTime &localTime, int keep,
                          const std::function<void(const QString &)> &written, const BackupAbout &about)
{
    BackupSave save;
    if (!QDir(folder).mkpath(QStringLiteral("."))) {
        save.saved = {SaveProblem::System, 0, folder};
        return save;
    }
    const QString stamp = localTime.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // Created under the first free name, never over an existing one: two
    // backups of the same second, from this process or another, both stay.
    save.saved = SaveNewFileBytes(
        folder,
        [&](int n) {
            return n == 1 ? BackupFileName(localTime) : QStringLiteral("backup-%1-%2.dat").arg(stamp).arg(n);
        },
        TextFileBytes(ComposeProgramFile(table) + (about.command.isEmpty() ? std::string() : AboutLine(about))),
        written);
    if (!save.saved.ok())
        return save;
    save.futureDated = PruneBackups(folder, keep, localTime, QFileInfo(save.saved.path).fileName());
    return save;
}

void PruneBackups(const QString &folder, int keep)
{
    PruneBackups(folder, keep, QDateTime::currentDateTime(), QString());
}

int PruneBackups(const QString &folder, int keep, const QDateTime &localTime, const QString &justWritten)
{
    QDir dir(folder);
    const QString now = localTime.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // Newest first: by the time in the name, then by the same second's
    // number. A name later than the clock says nothing about its age (the
    // clock was set back, or the backup came from another PC): such names
    // are counted and left alone, so that they never push out the backups
    // of now.
    std::vector<std::pair<std::pair<QString, int>, QString>> backups;
    int future = 0;
    for (const QString &name : dir.entryList(QDir::Files)) {
        const QRegularExpressionMatch match = BackupNamePattern().match(name);
        if (!match.hasMatch())
            continue;
        if (match.captured(1) > now) {
            ++future;
            continue;
        }
        if (name == justWritten)
            continue;
        backups.push_back({{match.captured(1), match.captured(2).isEmpty() ? 1 : match.captured(2).toInt()}, name});
    }
    // The backup just written is the newest of those kept.
    const size_t room = size_t(std::max(justWritten.isEmpty() ? keep : keep - 1, 0));
    if (backups.size() <= room)
        return future;
    std::sort(backups.begin(), backups.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (size_t i = room; i < backups.size(); ++i)
        dir.remove(backups[i].second);
    return future;
}

} // namespace vv
