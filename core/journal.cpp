// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/journal.h"

#include "base/csvreader.h"
#include "base/csvwriter.h"
#include "base/filesave.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace vv {

namespace {

// Appends device actions to a CSV file one line at a time, reads them back through a filter, and
// renders the entries as CSV or as aligned text. WriteFields and ParseLine are the two halves of
// one format: they must agree on the order of the fields and on this count, or lines just written
// would be skipped as unreadable. Both pass their text through OneLine, which lets ReadJournal
// treat each physical line as a complete record. LastClockSetting works only on entries already
// read, so a filter given to ReadJournal limits what it can find.
constexpr int kFields = 7;

QString OneLine(const QString &text)
{
    QString line = text;
    for (QChar &c : line) {
        // The two Unicode separators are not in the control category, so they are tested by name.
        // Each character is replaced singly: "a\r\nb" becomes "a", two spaces, "b".
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return line;
}

// A local QDateTime prints in ISO form without its offset, hence the conversion first: 08:30 on a
// PC two hours ahead of UTC ends in "T08:30:00+02:00".
QString TimeText(const QDateTime &time)
{
    // The offset stays in the text: an entry names its moment without the
    // reader's zone, also across a change of daylight saving time.
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate);
}

void WriteFields(CsvWriter &csv, const JournalEntry &entry)
{
    csv.field(TimeText(entry.time))
        .field(OneLine(entry.device))
        .field(OneLine(entry.port))
        .field(OneLine(entry.command))
        .field(OneLine(entry.result));
    // An empty field stands for "nothing compared" (-1), while 0 is written out and means compared
    // and equal. ParseLine relies on this difference.
    if (entry.differing >= 0)
        csv.field(entry.differing);
    else
        csv.field("");
    csv.field(OneLine(entry.backup)).endLine();
}

bool WriteWhole(int fd, const std::string &line, int *error)
{
    size_t done = 0;
    // write() may take only part of the line; the loop goes on from the first byte not yet taken,
    // and an interrupted call is repeated.
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // errno is saved before the closing line end is written, as that second write could
            // overwrite it.
            if (error)
                *error = errno;
            // A line cut short is ended, so that the next entry starts a line of its own.
            if (done > 0)
                (void)!::write(fd, "\n", 1);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

std::optional<JournalEntry> ParseLine(std::string_view line)
{
    const CsvRead read = ReadCsv(line, ',');
    if (read.unclosedQuoteLine || read.records.size() != 1 || read.records.front().fields.size() != kFields)
        return std::nullopt;
    const std::vector<std::string> &f = read.records.front().fields;
    // A line edited by hand may hold control characters: they are read as
    // spaces, as they are written, so that no entry prints an escape sequence.
    auto text = [&f](int i) { return OneLine(QString::fromStdString(f[static_cast<size_t>(i)])); };
    JournalEntry entry;
    entry.time = QDateTime::fromString(text(0), Qt::ISODate);
    // This also turns away a header line, since "time" is no date; ReadJournal then counts it as
    // unreadable.
    if (!entry.time.isValid())
        return std::nullopt;
    entry.device = text(1);
    entry.port = text(2);
    entry.command = text(3);
    entry.result = text(4);
    if (!f[5].empty()) {
        bool ok = false;
        entry.differing = text(5).toInt(&ok);
        // A written "-1" is refused, because the writer leaves the field empty for that case.
        if (!ok || entry.differing < 0)
            return std::nullopt;
    }
    entry.backup = text(6);
    return entry;
}

bool Kept(const JournalEntry &entry, const JournalFilter &filter)
{
    if (!filter.device.isEmpty() && entry.device.compare(filter.device, Qt::CaseInsensitive) != 0)
        return false;
    // The day is taken in the reader's zone: an entry of 1 March 23:30+00:00 read at +01:00
    // belongs to 2 March.
    return !filter.since.isValid() || entry.time.toLocalTime().date() >= filter.since;
}

} // namespace

QString DefaultJournalPath()
{
    return PathInPlace(kJournalFileName, Place::Data);
}

bool AppendJournal(const QString &path, const JournalEntry &entry, int *error)
{
    if (!MakeParentFolder(path)) {
        if (error)
            *error = ENOENT;
        return false;
    }
    // The journal is read from anywhere: a backup named relative to the
    // working folder is kept as its absolute path.
    JournalEntry kept = entry;
    if (!kept.backup.isEmpty() && QFileInfo(kept.backup).isRelative() && WorkingFolderPathDecodes())
        kept.backup = QFileInfo(kept.backup).absoluteFilePath();
    CsvWriter csv;
    WriteFields(csv, kept);
    // The line is built in full beforehand, and O_APPEND places each write at the file's current
    // end, whatever other processes have added meanwhile.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        if (error)
            *error = errno;
        return false;
    }
    bool written = WriteWhole(fd, csv.text(), error);
    // close() can report a write error that came late. It runs in either case, but its error is
    // passed on only when the write succeeded, so the first cause is kept.
    if (::close(fd) != 0 && written) {
        if (error)
            *error = errno;
        written = false;
    }
    return written;
}

JournalRead ReadJournal(const QString &path, const JournalFilter &filter)
{
    JournalRead read;
    const QFileInfo info(path);
    if (!info.exists()) {
        read.missing = true;
        return read;
    }
    QFile file(path);
    // The file type is tested before opening, since opening a FIFO could block.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        read.failed = true;
        return read;
    }
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const std::optional<JournalEntry> entry = ParseLine(std::string_view(line.constData(), line.size()));
        // Unreadable lines are counted before the filter applies, so the count covers the whole
        // file even when one device is asked for.
        if (!entry)
            ++read.unreadable;
        else if (Kept(*entry, filter))
            read.entries.push_back(*entry);
    }
    if (file.error() != QFileDevice::NoError)
        read.failed = true;
    return read;
}

std::string JournalCsv(const std::vector<JournalEntry> &entries)
{
    CsvWriter csv;
    csv.field("time").field("device").field("port").field("command").field("result").field("differing").field("backup");
    csv.endLine();
    for (const JournalEntry &entry : entries)
        WriteFields(csv, entry);
    return csv.text();
}

QString JournalText(const std::vector<JournalEntry> &entries)
{
    // Columns as wide as their widest text, the backup last and unpadded.
    std::vector<std::vector<QString>> rows;
    rows.reserve(entries.size());
    qsizetype widths[6] = {};
    for (const JournalEntry &entry : entries) {
        std::vector<QString> row{entry.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                 entry.device.isEmpty() ? QStringLiteral("-") : entry.device,
                                 entry.port,
                                 entry.command,
                                 entry.result,
                                 entry.differing >= 0 ? QString::number(entry.differing) : QStringLiteral("-"),
                                 entry.backup};
        for (size_t i = 0; i < 6; ++i)
            widths[i] = std::max(widths[i], row[i].size());
        rows.push_back(std::move(row));
    }
    QString text;
    for (const std::vector<QString> &row : rows) {
        QString line;
        for (size_t i = 0; i < 6; ++i)
            line += row[i].leftJustified(widths[i]) + QStringLiteral("  ");
        line += row[6];
        // Trimming drops the padding left at the end when there is no backup.
        text += line.trimmed() + QLatin1Char('\n');
    }
    return text;
}

bool IsClockSetting(const JournalEntry &entry)
{
    // The suffix test accepts a prefixed command such as "fleet set-clock"; the result must be
    // exactly "set".
    return entry.command.endsWith(QLatin1String("set-clock")) && entry.result == QLatin1String("set");
}

QDateTime LastClockSetting(const std::vector<JournalEntry> &entries, const QString &device, const QString &port)
{
    QDateTime last;
    for (const JournalEntry &entry : entries) {
        if (!IsClockSetting(entry))
            continue;
        // Without the empty checks, an empty device name would match every entry made on a port
        // alone.
        const bool named = (!device.isEmpty() && entry.device.compare(device, Qt::CaseInsensitive) == 0)
                           || (!port.isEmpty() && entry.port == port);
        // Moments are compared rather than positions in the list, so the entries may come in any
        // order.
        if (named && (!last.isValid() || entry.time > last))
            last = entry.time;
    }
    return last;
}

} // namespace vv
