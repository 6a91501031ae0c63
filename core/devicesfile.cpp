// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/devicesfile.h"

#include "core/networkport.h"
#include "sun/sunrule.h"

#include "base/textreader.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace vv {

namespace {

// Reads a text file of [device] sections line by line into a DevicesFile, and tells from it which
// program file is due on a day. The first error ends the reading: the caller gets no devices, only
// a line number and a message. A section must have its port and programs before the next one
// starts or the file ends. The dated switches are sorted last, and DueProgramFile relies on that
// order; ProgramFilePath then makes a path of a name.
constexpr size_t kMaxLineBytes = 4096;

// The texts of this file, under one translation context.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(vv::DevicesFile)
};

bool UsableName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':')
            || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

} // namespace

std::optional<DevicesFile> ReadDevicesFile(const QString &path, DevicesFileError *error)
{
    auto fail = [error](int line, const QString &message) -> std::optional<DevicesFile> {
        if (error)
            *error = DevicesFileError{line, message};
        return std::nullopt;
    };
    std::optional<TextReader> reader = TextReader::open(path, kMaxDevicesFileBytes + 1);
    if (!reader)
        return fail(0, Texts::tr("cannot be read"));
    if (QFileInfo(path).size() > kMaxDevicesFileBytes)
        return fail(0, Texts::tr("is larger than 1 MiB"));

    DevicesFile file;
    file.folder = QFileInfo(path).absolutePath();
    // Whether the section being read has had its port and programs.
    bool havePort = false;
    bool havePrograms = false;
    // Judges the last device by the two flags, so it must run before a new device is added and the
    // flags are cleared. Before the first header there is nothing to judge. The error carries the
    // header's line, since a missing key has none.
    auto sectionComplete = [&]() -> std::optional<DevicesFileError> {
        if (file.devices.empty())
            return std::nullopt;
        const FleetDevice &device = file.devices.back();
        if (!havePort)
            return DevicesFileError{device.line, Texts::tr("the device %1 has no port").arg(device.name)};
        if (!havePrograms)
            return DevicesFileError{device.line, Texts::tr("the device %1 has no programs").arg(device.name)};
        return std::nullopt;
    };

    for (int number = 1; !reader->atEnd(); ++number) {
        // One byte more than allowed is asked for, so that a line of 4096 bytes passes and a
        // longer one shows itself by its size.
        const std::string raw = reader->readUntilNewline(kMaxLineBytes + 1);
        if (raw.size() > kMaxLineBytes)
            return fail(number, Texts::tr("the line is too long"));
        reader->readChar(); // the line feed, if any
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
            continue;

        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')))
                return fail(number, Texts::tr("a section header ends with ]"));
            if (const std::optional<DevicesFileError> incomplete = sectionComplete())
                return fail(incomplete->line, incomplete->message);
            const QString name = line.mid(1, line.size() - 2).trimmed();
            if (!UsableName(name))
                return fail(number, Texts::tr("\"%1\" cannot name a device: it must not be empty, \".\" or \"..\", "
                                              "nor hold / \\ : or control characters")
                                        .arg(name));
            // "Hall" and "hall" count as one device. The section search in core/deviceyear.cpp
            // ignores case too, so it could not tell them apart.
            for (const FleetDevice &other : file.devices) {
                if (other.name.compare(name, Qt::CaseInsensitive) == 0)
                    return fail(number,
                                Texts::tr("the device %1 is named twice (first on line %2)").arg(name).arg(other.line));
            }
            FleetDevice device;
            device.name = name;
            device.line = number;
            file.devices.push_back(device);
            havePort = havePrograms = false;
            continue;
        }

        // The first = divides the line, so a value may itself hold one.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            return fail(number, Texts::tr("expected key=value or [device]"));
        if (file.devices.empty())
            return fail(number, Texts::tr("a key before the first [device]"));
        FleetDevice &device = file.devices.back();
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (value.isEmpty())
            return fail(number, Texts::tr("%1 has no value").arg(key));
        // True the first time a key is met in the section, and marks it as seen, which also serves
        // sectionComplete.
        auto once = [&](bool &seen) {
            const bool first = !seen;
            seen = true;
            return first;
        };
        if (key == QLatin1String("port")) {
            if (!once(havePort))
                return fail(number, Texts::tr("port is given twice"));
            // Found here rather than when the device is served: a port
            // that cannot be opened as written, or a comment written after
            // it, which would be taken for part of the port's name.
            if (IsNetworkPortName(value) && !ParseNetworkPort(value))
                return fail(number, MalformedNetworkPortText(value));
            // Only a mark after white space is refused: "COM3 # left" fails, while "COM3#1"
            // passes.
            if (static const QRegularExpression comment(QStringLiteral("\\s[;#]")); value.contains(comment))
                return fail(number, Texts::tr("%1: a comment takes a line of its own").arg(value));
            device.port = value;
            device.portLine = number;
        } else if (key == QLatin1String("programs")) {
            if (!once(havePrograms))
                return fail(number, Texts::tr("programs is given twice"));
            device.programs = value;
        } else if (key.startsWith(QLatin1String("from-"))) {
            // The prefix is 5 characters and the day 10, so a full key has 15; the length check
            // holds the day to its padded form.
            const QDate day = QDate::fromString(key.mid(5), QStringLiteral("yyyy-MM-dd"));
            if (!day.isValid() || key.size() != 15)
                return fail(number, Texts::tr("%1: the day is written from-YYYY-MM-DD").arg(key));
            // Two switches on one day would leave it open which file is due, so the second is an
            // error.
            const auto same = std::find_if(device.switches.begin(), device.switches.end(),
                                           [&day](const FleetDevice::Switch &s) { return s.from == day; });
            if (same != device.switches.end())
                return fail(number, Texts::tr("%1 is given twice").arg(key));
            device.switches.push_back({day, value});
        } else if (key == QLatin1String("sun")) {
            // A rule that cannot be read would leave the lights as they
            // are all season: refused here, with its line.
            const SunRuleParse rule = ParseSunRule(value);
            if (!rule.rule)
                return fail(number, QStringLiteral("sun: ") + rule.problem);
            // Unlike port and programs, sun may be repeated: the rules add up in the order of
            // their lines.
            device.sunRules.push_back(*rule.rule);
        } else {
            // A misspelt key fails the whole file rather than being passed over, so a switch
            // cannot be lost unnoticed.
            return fail(number,
                        Texts::tr("unknown key %1 (port, programs, from-YYYY-MM-DD and sun are known)").arg(key));
        }
    }
    // No header follows the last section, so it is checked here.
    if (const std::optional<DevicesFileError> incomplete = sectionComplete())
        return fail(incomplete->line, incomplete->message);
    if (file.devices.empty())
        return fail(0, Texts::tr("names no device"));
    for (FleetDevice &device : file.devices)
        std::sort(device.switches.begin(), device.switches.end(),
                  [](const FleetDevice::Switch &a, const FleetDevice::Switch &b) { return a.from < b.from; });
    return file;
}

// The last switch on or before the day wins, and programs holds until the first one. With switches
// on 1 May to b and 1 September to c, 31 August gives b and 1 September gives c.
QString DueProgramFile(const FleetDevice &device, const QDate &day)
{
    QString due = device.programs;
    // Stopping at the first later switch is right only for switches in ascending order, as
    // ReadDevicesFile leaves them; a caller that adds one must keep that order.
    for (const FleetDevice::Switch &s : device.switches) {
        if (s.from > day)
            break;
        due = s.file;
    }
    return due;
}

// A relative name is taken from the devices file's own folder, not the working folder; an absolute
// one comes back as it is.
QString ProgramFilePath(const DevicesFile &file, const QString &name)
{
    return QDir(file.folder).filePath(name);
}

} // namespace vv
