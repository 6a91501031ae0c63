#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>

namespace vv {

// The operator's preferences that the settings file does not hold, in an
// ini file of their own beside it, so that the settings file keeps its two
// lines.
inline const QString kPreferencesFileName = QStringLiteral("vorevudoder.ini");

// vorevudoder.ini in the settings file's folder.
QString PreferencesPath();

class Preferences {
public:
    explicit Preferences(const QString &path = PreferencesPath());

    // Verify the device's programs right after a successful upload (on by default).
    bool verifyAfterUpload() const;
    void setVerifyAfterUpload(bool on);

    // Back up the device's programs before an upload overwrites them (on by default).
    bool backupBeforeUpload() const;
    void setBackupBeforeUpload(bool on);

    // The week view's window geometry as QWidget::saveGeometry gives it;
    // empty before it was first kept.
    QByteArray weekViewGeometry() const;
    void setWeekViewGeometry(const QByteArray &geometry);

private:
    QSettings m_settings;
};

} // namespace vv
