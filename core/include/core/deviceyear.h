// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

namespace vv {

// Edits of one device's dated program files ("from-YYYY-MM-DD=FILE" keys)
// in the text of a devices file. Every other line (comments, blank lines,
// other keys, other devices) stays byte for byte as it was, in its place;
// a new key goes among the device's dated keys in the order of their days
// (after the section's last key when it has none), with the file's line
// ends. The device is named as in its section header, in any letter case.
// Nothing (nullopt) when the text has no such device, or the file name
// cannot stand in a key (empty, blanks around it, a control character).

// From `from` on the device runs `file`; a change of that day is replaced.
std::optional<QByteArray> WithProgramChange(const QByteArray &text, const QString &device, const QDate &from,
                                            const QString &file);

// The change of that day taken away (the text unchanged when there is none).
std::optional<QByteArray> WithoutProgramChange(const QByteArray &text, const QString &device, const QDate &from);

// A period (a holiday) from first to last, both included, that runs `file`,
// and from the day after it the file that was due on that day before: the
// changes within the period are taken away, so the period's file holds
// throughout it. Nothing either when last is before first.
std::optional<QByteArray> WithProgramPeriod(const QByteArray &text, const QString &device, const QDate &first,
                                            const QDate &last, const QString &file);

// Edits of the devices themselves, with the same care for every other line.
struct DeviceSettings {
    QString name;
    QString port;
    QString programs;
};

// A new section at the end of the text (after a blank line). Nothing when
// the name cannot be a section's (empty, blanks around it, [ ] / \ : # ;
// or a control character, "." or ".."), is another device's already (in any
// letter case), or the port or the file name cannot stand in a key.
std::optional<QByteArray> WithDevice(const QByteArray &text, const DeviceSettings &device);

// The device's name, port and program file as given, each in its own line
// with the key and blanks before the value kept.
std::optional<QByteArray> WithDeviceSettings(const QByteArray &text, const QString &device,
                                             const DeviceSettings &settings);

// The device's section taken away, up to its last key: comments and blank
// lines after that stay, as they belong to what follows.
std::optional<QByteArray> WithoutDevice(const QByteArray &text, const QString &device);

} // namespace vv
