#include "core/preferences.h"

#include "core/settings.h"

#include <QDir>
#include <QFileInfo>

namespace vv {

namespace {
const QString kVerifyAfterUpload = QStringLiteral("upload/verify");
const QString kBackupBeforeUpload = QStringLiteral("upload/backup");
const QString kWeekViewGeometry = QStringLiteral("WeekView/geometry");
} // namespace

QString PreferencesPath()
{
    return QFileInfo(kSettingsFileName).absoluteDir().filePath(kPreferencesFileName);
}

Preferences::Preferences(const QString &path)
    : m_settings(path, QSettings::IniFormat)
{
}

bool Preferences::verifyAfterUpload() const
{
    return m_settings.value(kVerifyAfterUpload, true).toBool();
}

void Preferences::setVerifyAfterUpload(bool on)
{
    m_settings.setValue(kVerifyAfterUpload, on);
    m_settings.sync();
}

bool Preferences::backupBeforeUpload() const
{
    return m_settings.value(kBackupBeforeUpload, true).toBool();
}

void Preferences::setBackupBeforeUpload(bool on)
{
    m_settings.setValue(kBackupBeforeUpload, on);
    m_settings.sync();
}

QByteArray Preferences::weekViewGeometry() const
{
    return m_settings.value(kWeekViewGeometry).toByteArray();
}

void Preferences::setWeekViewGeometry(const QByteArray &geometry)
{
    m_settings.setValue(kWeekViewGeometry, geometry);
    m_settings.sync();
}

} // namespace vv
