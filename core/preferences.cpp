// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/preferences.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>

namespace vv {

namespace {
const QString kVerifyAfterUpload = QStringLiteral("upload/verify");
const QString kTraceCommands = QStringLiteral("device/trace");
const QString kBackupBeforeUpload = QStringLiteral("upload/backup");
const QString kWeekViewGeometry = QStringLiteral("WeekView/geometry");

// One key per program file: its absolute path with '/' and the ini's
// own signs percent-encoded, so that the key stays one key.
QString SunRulesKey(const QString &programFile)
{
    return QStringLiteral("SunRules/")
           + QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(programFile).absoluteFilePath()));
}
} // namespace

QString PreferencesPath()
{
    // The working folder's own file when it has one, else the user's
    // configuration folder.
    return PathInPlace(kPreferencesFileName, Place::Config);
}

Preferences::Preferences(const QString &path)
    : m_path(path)
{
    const FileBytes file = ReadSmallFile(path, kMaxPreferencesBytes);
    switch (file.outcome) {
    case ReadOutcome::Read:
    case ReadOutcome::Missing:
        break;
    case ReadOutcome::NotRegularFile:
        m_unwritable = {SaveProblem::NotRegularFile, 0, path};
        break;
    case ReadOutcome::TooLarge:
        m_unwritable = {SaveProblem::System, EFBIG, path};
        break;
    case ReadOutcome::Failed:
        m_unwritable = {SaveProblem::System, file.error ? file.error : EIO, path};
        break;
    }
    m_read = file.bytes;
}

Preferences::~Preferences() = default;

QSettings &Preferences::settings() const
{
    // QSettings reads and writes its own file: it gets a private copy of
    // what was read, never the file itself.
    if (!m_settings) {
        if (m_copy.open()) {
            m_copy.write(m_read);
            m_copy.close();
        }
        m_settings = std::make_unique<QSettings>(m_copy.fileName(), QSettings::IniFormat);
    }
    return *m_settings;
}

QVariant Preferences::value(const QString &key, const QVariant &defaultValue) const
{
    // No file, or an empty one, holds nothing but the defaults: a start
    // without preferences sets up no copy for reading them.
    if (!m_settings && m_read.isEmpty())
        return defaultValue;
    return settings().value(key, defaultValue);
}

SaveResult Preferences::setValue(const QString &key, const QVariant &value)
{
    settings().setValue(key, value);
    if (!m_unwritable.ok())
        return m_unwritable;
    m_settings->sync();
    QFile copy(m_copy.fileName());
    if (m_settings->status() != QSettings::NoError || !copy.open(QIODevice::ReadOnly))
        return {SaveProblem::System, EIO, m_path};
    MakeParentFolder(m_path);
    return SaveFileBytes(m_path, copy.readAll());
}

QStringList Preferences::sunRules(const QString &programFile) const
{
    return value(SunRulesKey(programFile)).toStringList();
}

SaveResult Preferences::setSunRules(const QString &programFile, const QStringList &rules)
{
    return setValue(SunRulesKey(programFile), rules);
}

bool Preferences::traceCommands() const
{
    return value(kTraceCommands, false).toBool();
}

SaveResult Preferences::setTraceCommands(bool on)
{
    return setValue(kTraceCommands, on);
}

bool Preferences::verifyAfterUpload() const
{
    return value(kVerifyAfterUpload, true).toBool();
}

SaveResult Preferences::setVerifyAfterUpload(bool on)
{
    return setValue(kVerifyAfterUpload, on);
}

bool Preferences::backupBeforeUpload() const
{
    return value(kBackupBeforeUpload, true).toBool();
}

SaveResult Preferences::setBackupBeforeUpload(bool on)
{
    return setValue(kBackupBeforeUpload, on);
}

QString PreferenceNotSavedText(const SaveResult &result)
{
    return QCoreApplication::translate("vv::Preferences",
                                       "This choice holds until the program ends, but it could not be saved for "
                                       "the next start.")
           + QLatin1Char('\n') + SaveProblemText(result);
}

QByteArray Preferences::weekViewGeometry() const
{
    return value(kWeekViewGeometry).toByteArray();
}

SaveResult Preferences::setWeekViewGeometry(const QByteArray &geometry)
{
    return setValue(kWeekViewGeometry, geometry);
}

} // namespace vv
