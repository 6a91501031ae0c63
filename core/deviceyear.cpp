// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/deviceyear.h"

#include <QList>

#include <algorithm>

namespace vv {

namespace {

// The lines of a devices file, split at each line feed; a line keeps its
// CR, so that untouched lines come back byte for byte. Added lines get a
// CR when the file's lines have one.
struct Lines {
    QList<QByteArray> lines;
    QByteArray addedEnd;
    bool endsWithBreak = false;
};

Lines Split(const QByteArray &text)
{
    Lines split;
    if (text.contains("\r\n"))
        split.addedEnd = "\r";
    split.endsWithBreak = text.endsWith('\n');
    split.lines = text.split('\n');
    if (split.endsWithBreak || text.isEmpty())
        split.lines.removeLast();
    return split;
}

QByteArray Join(const Lines &split)
{
    QByteArray text = split.lines.join('\n');
    if (split.endsWithBreak)
        text += '\n';
    return text;
}

bool IsComment(const QByteArray &trimmed)
{
    return trimmed.isEmpty() || trimmed.startsWith('#') || trimmed.startsWith(';');
}

// The day of a "from-YYYY-MM-DD=" line; invalid for any other line.
QDate ChangeDay(const QByteArray &line)
{
    const QByteArray trimmed = line.trimmed();
    const qsizetype eq = trimmed.indexOf('=');
    if (eq < 0)
        return {};
    const QByteArray key = trimmed.left(eq).trimmed();
    if (!key.startsWith("from-") || key.size() != 15)
        return {};
    return QDate::fromString(QString::fromLatin1(key.mid(5)), QStringLiteral("yyyy-MM-dd"));
}

QString Value(const QByteArray &line)
{
    return QString::fromUtf8(line.mid(line.indexOf('=') + 1)).trimmed();
}

QByteArray Key(const QByteArray &line)
{
    const qsizetype eq = line.indexOf('=');
    return eq < 0 ? QByteArray() : line.left(eq).trimmed();
}

// The device's section: the header's line and the line after its last.
struct Section {
    qsizetype header = -1;
    qsizetype end = -1;
};

std::optional<Section> FindSection(const Lines &split, const QString &device)
{
    Section section;
    for (qsizetype i = 0; i < split.lines.size(); ++i) {
        const QByteArray trimmed = split.lines[i].trimmed();
        if (!trimmed.startsWith('[') || !trimmed.endsWith(']'))
            continue;
        if (section.header >= 0) {
            section.end = i;
            return section;
        }
        const QString name = QString::fromUtf8(trimmed.mid(1, trimmed.size() - 2)).trimmed();
        if (name.compare(device, Qt::CaseInsensitive) == 0)
            section.header = i;
    }
    if (section.header < 0)
        return std::nullopt;
    section.end = split.lines.size();
    return section;
}

// A file name that a key can hold: not empty, on one line, without blanks
// around it (the reader would drop them).
bool UsableFileName(const QString &file)
{
    if (file.isEmpty() || file.trimmed() != file)
        return false;
    return std::none_of(file.begin(), file.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

QByteArray ChangeLine(const QDate &from, const QString &file)
{
    return "from-" + from.toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + '=' + file.toUtf8();
}

void RemoveChange(Lines &split, Section &section, const QDate &from)
{
    for (qsizetype i = section.end - 1; i > section.header; --i) {
        if (ChangeDay(split.lines[i]) == from) {
            split.lines.removeAt(i);
            --section.end;
        }
    }
}

// hint: where changes stood that were just taken away, for a section left
// without any.
void PutChange(Lines &split, Section &section, const QDate &from, const QString &file, qsizetype hint = -1)
{
    RemoveChange(split, section, from);
    // Before the first later change; else after the last change, else after
    // the section's last key.
    qsizetype at = -1;
    qsizetype lastKey = section.header;
    qsizetype lastChange = -1;
    for (qsizetype i = section.header + 1; i < section.end; ++i) {
        const QByteArray trimmed = split.lines[i].trimmed();
        if (IsComment(trimmed))
            continue;
        lastKey = i;
        const QDate day = ChangeDay(trimmed);
        if (!day.isValid())
            continue;
        lastChange = i;
        if (day > from && at < 0)
            at = i;
    }
    if (at < 0)
        at = lastChange >= 0 ? lastChange + 1 : hint >= 0 ? hint : lastKey + 1;
    split.lines.insert(at, ChangeLine(from, file) + split.addedEnd);
    ++section.end;
}

// The file the section names as due on a day.
QString DueIn(const Lines &split, const Section &section, const QDate &day)
{
    QString programs;
    QDate latest;
    QString latestFile;
    for (qsizetype i = section.header + 1; i < section.end; ++i) {
        const QByteArray trimmed = split.lines[i].trimmed();
        if (IsComment(trimmed))
            continue;
        if (Key(trimmed) == "programs")
            programs = Value(trimmed);
        const QDate from = ChangeDay(trimmed);
        if (from.isValid() && from <= day && (!latest.isValid() || from > latest)) {
            latest = from;
            latestFile = Value(trimmed);
        }
    }
    return latest.isValid() ? latestFile : programs;
}

} // namespace

std::optional<QByteArray> WithProgramChange(const QByteArray &text, const QString &device, const QDate &from,
                                            const QString &file)
{
    Lines split = Split(text);
    std::optional<Section> section = FindSection(split, device);
    if (!section || !from.isValid() || !UsableFileName(file))
        return std::nullopt;
    PutChange(split, *section, from, file);
    return Join(split);
}

std::optional<QByteArray> WithoutProgramChange(const QByteArray &text, const QString &device, const QDate &from)
{
    Lines split = Split(text);
    std::optional<Section> section = FindSection(split, device);
    if (!section)
        return std::nullopt;
    RemoveChange(split, *section, from);
    return Join(split);
}

std::optional<QByteArray> WithProgramPeriod(const QByteArray &text, const QString &device, const QDate &first,
                                            const QDate &last, const QString &file)
{
    Lines split = Split(text);
    std::optional<Section> section = FindSection(split, device);
    if (!section || !first.isValid() || !last.isValid() || last < first || !UsableFileName(file))
        return std::nullopt;
    const QDate after = last.addDays(1);
    const QString back = DueIn(split, *section, after);
    qsizetype removedAt = -1;
    for (qsizetype i = section->end - 1; i > section->header; --i) {
        const QDate day = ChangeDay(split.lines[i]);
        if (day.isValid() && day >= first && day <= after) {
            split.lines.removeAt(i);
            --section->end;
            removedAt = i;
        }
    }
    PutChange(split, *section, first, file, removedAt);
    PutChange(split, *section, after, back);
    return Join(split);
}

namespace {

// A device's name as a section header and a folder can hold it.
bool UsableDeviceName(const QString &name)
{
    if (name.isEmpty() || name.trimmed() != name || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        return c.category() == QChar::Other_Control || QStringLiteral("[]/\\:#;").contains(c);
    });
}

// A port or program file as a value: usable as a file name, and without a
// comment mark the reader would refuse after a port.
bool UsableValue(const QString &value)
{
    return UsableFileName(value) && !value.contains(QLatin1Char('#')) && !value.contains(QLatin1Char(';'));
}

bool NameTaken(const Lines &split, const QString &name, const QString &except)
{
    const std::optional<Section> found = FindSection(split, name);
    return found && name.compare(except, Qt::CaseInsensitive) != 0;
}

// The section's line of a key, or -1.
qsizetype KeyLine(const Lines &split, const Section &section, const QByteArray &key)
{
    for (qsizetype i = section.header + 1; i < section.end; ++i) {
        if (Key(split.lines[i].trimmed()) == key)
            return i;
    }
    return -1;
}

// The line with its value replaced: what stands before the value (the key
// and its blanks) and the line's CR kept.
QByteArray WithValue(const QByteArray &line, const QString &value)
{
    const qsizetype eq = line.indexOf('=');
    QByteArray before = line.left(eq + 1);
    const QByteArray rest = line.mid(eq + 1);
    qsizetype blanks = 0;
    while (blanks < rest.size() && (rest[blanks] == ' ' || rest[blanks] == '\t'))
        ++blanks;
    before += rest.left(blanks);
    return before + value.toUtf8() + (line.endsWith('\r') ? "\r" : "");
}

} // namespace

std::optional<QByteArray> WithDevice(const QByteArray &text, const DeviceSettings &device)
{
    Lines split = Split(text);
    if (!UsableDeviceName(device.name) || !UsableValue(device.port) || !UsableValue(device.programs)
        || NameTaken(split, device.name, QString()))
        return std::nullopt;
    if (!split.lines.isEmpty() && !split.lines.last().trimmed().isEmpty())
        split.lines << split.addedEnd;
    split.lines << '[' + device.name.toUtf8() + ']' + split.addedEnd;
    split.lines << "port=" + device.port.toUtf8() + split.addedEnd;
    split.lines << "programs=" + device.programs.toUtf8() + split.addedEnd;
    split.endsWithBreak = true;
    return Join(split);
}

std::optional<QByteArray> WithDeviceSettings(const QByteArray &text, const QString &device,
                                             const DeviceSettings &settings)
{
    Lines split = Split(text);
    const std::optional<Section> section = FindSection(split, device);
    if (!section || !UsableDeviceName(settings.name) || !UsableValue(settings.port) || !UsableValue(settings.programs)
        || NameTaken(split, settings.name, device))
        return std::nullopt;
    QByteArray &header = split.lines[section->header];
    if (settings.name != device) {
        const qsizetype open = header.indexOf('[');
        const qsizetype close = header.lastIndexOf(']');
        header = header.left(open + 1) + settings.name.toUtf8() + header.mid(close);
    }
    for (const auto &[key, value] : {std::pair<QByteArray, QString>{"port", settings.port},
                                     std::pair<QByteArray, QString>{"programs", settings.programs}}) {
        const qsizetype line = KeyLine(split, *section, key);
        if (line >= 0)
            split.lines[line] = WithValue(split.lines[line], value);
    }
    return Join(split);
}

std::optional<QByteArray> WithoutDevice(const QByteArray &text, const QString &device)
{
    Lines split = Split(text);
    const std::optional<Section> section = FindSection(split, device);
    if (!section)
        return std::nullopt;
    // The comments and blank lines after its last key belong to what follows.
    qsizetype end = section->header + 1;
    for (qsizetype i = section->header + 1; i < section->end; ++i) {
        if (!IsComment(split.lines[i].trimmed()))
            end = i + 1;
    }
    split.lines.remove(section->header, end - section->header);
    return Join(split);
}

} // namespace vv
