// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/filesave.h"

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <QVariant>

#include <memory>

namespace vv {

// The operator's preferences that the settings file does not hold, in an
// ini file of their own, so that the settings file keeps its two lines.
inline const QString kPreferencesFileName = QStringLiteral("vorevudoder.ini");

// The most of a preferences file that is read; a larger one is neither read
// nor replaced.
inline constexpr int64_t kMaxPreferencesBytes = 64 * 1024;

// vorevudoder.ini in the working folder when it is there, else in the
// user's configuration folder (PathInPlace).
QString PreferencesPath();

// The file is read and written like the program's other files: what is not
// a regular file is refused at once (a FIFO never blocks the start), at
// most kMaxPreferencesBytes are read, and every change is written through
// the safe save of every file. Values keep the ini format of QSettings,
// which works on a private copy.
class Preferences {
public:
    explicit Preferences(const QString &path = PreferencesPath());
    ~Preferences();
    Preferences(const Preferences &) = delete;
    Preferences &operator=(const Preferences &) = delete;

    // Verify the device's programs right after a successful upload (on by default).
    bool verifyAfterUpload() const;
    SaveResult setVerifyAfterUpload(bool on);

    // Back up the device's programs before an upload overwrites them (on by default).
    bool backupBeforeUpload() const;
    SaveResult setBackupBeforeUpload(bool on);

    // Write a byte trace of every device command of the window into the
    // data folder (off by default).
    bool traceCommands() const;
    SaveResult setTraceCommands(bool on);

    // Any value by its key ("group/name"), as QSettings keeps it.
    QVariant value(const QString &key, const QVariant &defaultValue = {}) const;
    // Sets a value and saves the file at once; the result tells whether it
    // was saved. A file that could not be read whole is not replaced.
    SaveResult setValue(const QString &key, const QVariant &value);

    // The sun rules kept for a program file, by its absolute path, as
    // rule lines; the window computes a later week again with them.
    QStringList sunRules(const QString &programFile) const;
    SaveResult setSunRules(const QString &programFile, const QStringList &rules);

    // The week view's window geometry as QWidget::saveGeometry gives it;
    // empty before it was first kept.
    QByteArray weekViewGeometry() const;
    SaveResult setWeekViewGeometry(const QByteArray &geometry);

private:
    QSettings &settings() const;

    QString m_path;
    SaveResult m_unwritable; // why the file may not be replaced; ok when it may
    QByteArray m_read;       // the file as read
    mutable QTemporaryFile m_copy;
    mutable std::unique_ptr<QSettings> m_settings; // made at the first use that needs it
};

// What the operator is told when a choice could not be saved for the next
// start, with the reason.
QString PreferenceNotSavedText(const SaveResult &result);

} // namespace vv
