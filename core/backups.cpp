#include "core/backups.h"

#include "base/textwriter.h"
#include "core/settings.h"
#include "programs/programfile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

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
    return QFileInfo(kSettingsFileName).absoluteDir().filePath(QStringLiteral("backups"));
}

QString BackupFileName(const QDateTime &localTime)
{
    return QStringLiteral("backup-") + localTime.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".dat");
}

std::optional<QString> SaveBackup(const ProgramTable &table, const QString &folder, const QDateTime &localTime,
                                  int keep)
{
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        return std::nullopt;
    const QString stamp = localTime.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = dir.filePath(BackupFileName(localTime));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("backup-%1-%2.dat").arg(stamp).arg(n));
    if (!WriteTextFile(path, ComposeProgramFile(table)))
        return std::nullopt;
    PruneBackups(folder, keep);
    return path;
}

void PruneBackups(const QString &folder, int keep)
{
    QDir dir(folder);
    // Newest first: by the time in the name, then by the same second's number.
    std::vector<std::pair<std::pair<QString, int>, QString>> backups;
    for (const QString &name : dir.entryList(QDir::Files)) {
        const QRegularExpressionMatch match = BackupNamePattern().match(name);
        if (match.hasMatch())
            backups.push_back({{match.captured(1), match.captured(2).isEmpty() ? 1 : match.captured(2).toInt()}, name});
    }
    if (qsizetype(backups.size()) <= keep)
        return;
    std::sort(backups.begin(), backups.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (size_t i = size_t(std::max(keep, 0)); i < backups.size(); ++i)
        dir.remove(backups[i].second);
}

} // namespace vv
