// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/clockchange.h"
#include "core/journal.h"

#include "support/localzone.h"
#include "support/tempdir.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <set>

#include <sys/wait.h>
#include <unistd.h>

namespace vv {
namespace {

// Checks the command journal, a CSV file that gets one line per command run, and the stale-clock
// mark derived from it. Entries go in through AppendJournal, come back through ReadJournal with an
// optional filter, and LastClockSetting then picks the moment a device's clock was last set.
// StaleClockChange compares the zone's offset at that moment with the offset now, and
// StaleClockText words the result. The Journal tests work on a file in a temporary folder, while
// the clock tests build their entries in memory. Times are built in one fixed zone, because the
// expected offsets and change days depend on its rules.
const QTimeZone kBudapest("Europe/Budapest");

// Takes wall-clock time, so the offset follows from the date: 28 March 2026 12:00 gets +01:00 and
// 30 March 2026 09:00 gets +02:00. The hour from 02:00 to 03:00 on 29 March 2026 does not exist in
// this zone, and no test asks for it.
QDateTime Local(int y, int m, int d, int h, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), kBudapest);
}

// A differing of -1 stands for no count. It is written as an empty column and reads back as -1,
// which keeps it distinct from a real count of 0.
JournalEntry Entry(const QDateTime &time, const QString &device, const QString &port, const QString &command,
                   const QString &result, int differing = -1, const QString &backup = {})
{
    return JournalEntry{time, device, port, command, result, differing, backup};
}

class Journal : public ::testing::Test {
protected:
    QString path() const { return dir.path("data/journal.csv"); }
    // The ASSERT needs a void function and on failure leaves this helper alone; the calling test
    // runs on and fails again at its own checks.
    void append(const JournalEntry &entry) { ASSERT_TRUE(AppendJournal(path(), entry)); }

    test::TempDir dir;
};

// The first two entries lie on either side of the spring change. From 01:30 to 03:30 is two hours
// on the wall clock but one hour of real time, so the offset has to be in the file for the times
// to read back right.
TEST_F(Journal, EveryEntryIsOneLineAndReadsBackAsWritten)
{
    const std::vector<JournalEntry> written{
        Entry(Local(2026, 3, 29, 1, 30), QStringLiteral("gym"), QStringLiteral("rfc2217://10.0.0.5:2001"),
              QStringLiteral("fleet sync"), QStringLiteral("uploaded"), 3,
              QStringLiteral("/data/backups/gym/backup-20260329-013000.dat")),
        Entry(Local(2026, 3, 29, 3, 30), QString(), QStringLiteral("/dev/ttyUSB0"), QStringLiteral("set-clock"),
              QStringLiteral("set")),
        // Separators and quotes are quoted, not split.
        Entry(Local(2026, 7, 1, 9), QStringLiteral("hall, \"east\""), QStringLiteral("COM1"), QStringLiteral("verify"),
              QStringLiteral("differ"), 0),
    };
    for (const JournalEntry &entry : written)
        append(entry);
    const QList<QByteArray> lines = dir.read("data/journal.csv").split('\n');
    ASSERT_EQ(lines.size(), 4); // three lines and the empty rest after the last break
    EXPECT_EQ(lines[0].toStdString(), "2026-03-29T01:30:00+01:00,gym,rfc2217://10.0.0.5:2001,fleet sync,uploaded,3,"
                                      "/data/backups/gym/backup-20260329-013000.dat");
    // The empty device leaves two commas in a row after the time. The two commas at the end are
    // the missing count and the missing backup, so the line still has seven columns.
    EXPECT_EQ(lines[1].toStdString(), "2026-03-29T03:30:00+02:00,,/dev/ttyUSB0,set-clock,set,,");

    const JournalRead read = ReadJournal(path());
    // This must stop the test on a mismatch, because the loop below indexes read.entries by the
    // size of written.
    ASSERT_EQ(read.entries.size(), written.size());
    EXPECT_EQ(read.unreadable, 0);
    for (size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(i);
        const JournalEntry &a = read.entries[i];
        const JournalEntry &b = written[i];
        EXPECT_EQ(a.time, b.time);
        // QDateTime compares instants, so 01:30+01:00 would equal 00:30 UTC. The offset is
        // compared separately to prove that the local time survived too.
        EXPECT_EQ(a.time.offsetFromUtc(), b.time.offsetFromUtc());
        EXPECT_EQ(a.device, b.device);
        EXPECT_EQ(a.port, b.port);
        EXPECT_EQ(a.command, b.command);
        EXPECT_EQ(a.result, b.result);
        EXPECT_EQ(a.differing, b.differing);
        EXPECT_EQ(a.backup, b.backup);
    }
}

// Each break character becomes one space when written: the \n after "failed:" and the \r at the
// end both do, which is why the result reads back with a trailing space. This field is therefore
// the exception to reading back exactly as written.
TEST_F(Journal, LineBreaksInAFieldDoNotBreakTheLine)
{
    append(Entry(Local(2026, 5, 1, 8), QStringLiteral("gym"), QStringLiteral("COM2"), QStringLiteral("upload"),
                 QStringLiteral("failed:\nno answer\r"), -1));
    EXPECT_EQ(dir.read("data/journal.csv").count('\n'), 1);
    const JournalRead read = ReadJournal(path());
    ASSERT_EQ(read.entries.size(), 1U);
    EXPECT_EQ(read.entries[0].result, QStringLiteral("failed: no answer "));
}

// The entries at 23:30 on 1 March and 00:30 on 2 March are one hour apart but on different local
// days. In UTC both fall on 1 March (22:30 and 23:30), so a filter that took UTC days would
// wrongly drop the second one from "since 2 March".
TEST_F(Journal, FiltersByDeviceAndLocalDayAndSkipsLinesThatAreNoEntry)
{
    append(Entry(Local(2026, 3, 1, 23, 30), QStringLiteral("Gym"), QStringLiteral("COM1"),
                 QStringLiteral("fleet status"), QStringLiteral("agree"), 0));
    append(Entry(Local(2026, 3, 2, 0, 30), QStringLiteral("gym"), QStringLiteral("COM1"), QStringLiteral("fleet sync"),
                 QStringLiteral("uploaded"), 2));
    append(Entry(Local(2026, 3, 2, 8), QStringLiteral("hall"), QStringLiteral("COM3"), QStringLiteral("fleet sync"),
                 QStringLiteral("agree"), 0));
    // A line edited by hand and a line torn short sit among the entries.
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::Append));
    // The first line has no separators and the second stops after four of the seven columns. Both
    // end in a line break, so the entry appended next starts on a line of its own.
    file.write("not a journal line\n2026-03-03T08:00:00+01:00,gym,COM1,fleet\n");
    // QFile buffers its writes. Closing it here puts the two bad lines in the file before the last
    // entry, so reading has to carry on past them.
    file.close();
    append(Entry(Local(2026, 3, 4, 8), QStringLiteral("GYM"), QStringLiteral("COM1"), QStringLiteral("fleet set-clock"),
                 QStringLiteral("done")));

    struct Case {
        QString device;
        QDate since;
        std::vector<std::string> commands;
    };
    // An empty device or a null date leaves that part of the filter off. Device names match
    // without regard to case, so "gym" finds Gym, gym and GYM, and the since day itself is
    // included.
    const Case cases[] = {
        {QString(), QDate(), {"fleet status", "fleet sync", "fleet sync", "fleet set-clock"}},
        {QStringLiteral("gym"), QDate(), {"fleet status", "fleet sync", "fleet set-clock"}},
        {QString(), QDate(2026, 3, 2), {"fleet sync", "fleet sync", "fleet set-clock"}},
        {QStringLiteral("gym"), QDate(2026, 3, 3), {"fleet set-clock"}},
        {QStringLiteral("pool"), QDate(), {}},
    };
    // The days are the PC's: the filter is tested in the zone the entries were written in.
    const test::LocalZone zone("Europe/Budapest");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.device.toStdString() + " " + c.since.toString(Qt::ISODate).toStdString());
        const JournalRead read = ReadJournal(path(), JournalFilter{c.device, c.since});
        // Unreadable lines are counted before the filter matters: the count stays 2 even for
        // "pool", which matches no entry.
        EXPECT_EQ(read.unreadable, 2);
        std::vector<std::string> commands;
        for (const JournalEntry &entry : read.entries)
            commands.push_back(entry.command.toStdString());
        EXPECT_EQ(commands, c.commands);
    }
}

TEST_F(Journal, AMissingJournalIsToldApartFromOneThatCannotBeRead)
{
    EXPECT_TRUE(ReadJournal(path()).missing);
    // This makes a folder at the journal's own path, so something exists there that cannot be
    // opened as a file. That gives a read failure without relying on file permissions.
    ASSERT_TRUE(QDir().mkpath(path()));
    const JournalRead folder = ReadJournal(path());
    EXPECT_FALSE(folder.missing);
    EXPECT_TRUE(folder.failed);
    int error = 0;
    EXPECT_FALSE(AppendJournal(
        path(),
        Entry(Local(2026, 1, 1, 1), {}, QStringLiteral("COM1"), QStringLiteral("upload"), QStringLiteral("done")),
        &error));
    // The caller gets a reason through the optional error argument as well as the false return.
    EXPECT_NE(error, 0);
}

// Six processes append 200 lines each to the same file with no coordination here, so keeping the
// lines whole is up to AppendJournal. A torn or mixed line would show up as unreadable or as a
// missing entry.
TEST_F(Journal, ProcessesAppendingAtOnceNeverMixTheirLines)
{
    constexpr int kProcesses = 6;
    constexpr int kEach = 200;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child must leave through _exit on both paths. Returning would run the rest of the
        // test and the fixture's teardown a second time, in a copy of the parent. Its exit status
        // is how it reports a failed append, since a gtest failure recorded in the child would not
        // reach the parent.
        if (pid == 0) {
            // A long backup path makes each line larger than one small write.
            const QString backup = QStringLiteral("/backups/%1/").arg(p) + QString(300, QLatin1Char('x'));
            for (int i = 0; i < kEach; ++i) {
                if (!AppendJournal(path(),
                                   Entry(Local(2026, 1, 1, 1), QStringLiteral("d%1").arg(p), QStringLiteral("COM1"),
                                         QStringLiteral("fleet status"), QStringLiteral("agree"), i, backup)))
                    ::_exit(1);
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    // Every child has to be finished before the journal is read, or the count below would depend
    // on timing.
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const JournalRead read = ReadJournal(path());
    EXPECT_EQ(read.unreadable, 0);
    ASSERT_EQ(read.entries.size(), size_t(kProcesses * kEach));
    // Device and differing together identify a line, from d0 with 0 to d5 with 199. The 1200
    // distinct pairs show that no line was lost and made up for by a duplicate, which the entry
    // count alone could not.
    std::set<std::pair<QString, int>> seen;
    for (const JournalEntry &entry : read.entries)
        seen.insert({entry.device, entry.differing});
    EXPECT_EQ(seen.size(), size_t(kProcesses * kEach));
}

TEST_F(Journal, CsvForScriptsHasAHeaderAndTheFileColumns)
{
    const std::vector<JournalEntry> entries{Entry(Local(2026, 10, 25, 12, 30), QStringLiteral("gym"),
                                                  QStringLiteral("COM1"), QStringLiteral("fleet sync"),
                                                  QStringLiteral("uploaded"), 1, QStringLiteral("b.dat"))};
    // The header belongs to this output alone; the journal file itself starts directly with an
    // entry. The offset is +01:00 because 12:30 on 25 October is already after that morning's
    // change to winter time.
    EXPECT_EQ(JournalCsv(entries), "time,device,port,command,result,differing,backup\n"
                                   "2026-10-25T12:30:00+01:00,gym,COM1,fleet sync,uploaded,1,b.dat\n");
}

TEST(LastClockSetting, TakesTheLatestSuccessfulSettingOfTheDeviceOrItsPort)
{
    const std::vector<JournalEntry> entries{
        Entry(Local(2026, 1, 5, 8), QStringLiteral("gym"), QStringLiteral("COM1"), QStringLiteral("fleet set-clock"),
              QStringLiteral("set")),
        Entry(Local(2026, 2, 5, 8), QString(), QStringLiteral("COM1"), QStringLiteral("set-clock"),
              QStringLiteral("set")),
        Entry(Local(2026, 3, 5, 8), QStringLiteral("gym"), QStringLiteral("COM1"), QStringLiteral("fleet set-clock"),
              QStringLiteral("unreachable")),
        Entry(Local(2026, 4, 5, 8), QStringLiteral("gym"), QStringLiteral("COM1"), QStringLiteral("fleet sync"),
              QStringLiteral("uploaded"), 2),
        Entry(Local(2026, 4, 6, 8), QStringLiteral("hall"), QStringLiteral("COM3"), QStringLiteral("fleet set-clock"),
              QStringLiteral("set")),
    };
    // Without a port, only the device name can match, and it does so in any case. The February
    // setting carries no device name, so the January one is the latest found.
    EXPECT_EQ(LastClockSetting(entries, QStringLiteral("GYM"), QString()), Local(2026, 1, 5, 8));
    // With the port given as well, the unnamed February setting on COM1 counts too. The later COM1
    // entries do not: the one in March was unreachable and the one in April set no clock.
    EXPECT_EQ(LastClockSetting(entries, QStringLiteral("gym"), QStringLiteral("COM1")), Local(2026, 2, 5, 8));
    EXPECT_EQ(LastClockSetting(entries, QString(), QStringLiteral("COM1")), Local(2026, 2, 5, 8));
    // No match gives an invalid QDateTime, which StaleClockChange takes as never set and does not
    // mark.
    EXPECT_FALSE(LastClockSetting(entries, QStringLiteral("pool"), QStringLiteral("COM9")).isValid());
}

// What counts is whether the offset differs between the two moments, not whether a change lies
// between them. From 10 January to 2 November there are two changes, but both ends are at +01:00,
// so the clock is right again.
TEST(StaleClock, MarksAClockSetUnderAnotherOffsetThanNow)
{
    ASSERT_TRUE(kBudapest.isValid());
    struct Case {
        const char *what;
        QDateTime lastSet;
        QDateTime now;
        std::optional<QDate> change; // the day of the change named; nothing: not stale
        bool toSummer;
    };
    // 01:00 UTC is the exact instant at which local time jumps from 02:00 to 03:00. Built in UTC,
    // it allows steps of one second to either side without touching the missing hour.
    const QDateTime springChange = QDateTime(QDate(2026, 3, 29), QTime(1, 0), QTimeZone::utc());
    const Case cases[] = {
        {"set the day before summer time", Local(2026, 3, 28, 12), Local(2026, 3, 30, 9), QDate(2026, 3, 29), true},
        {"set a second before the change", springChange.addSecs(-1), springChange.addSecs(1), QDate(2026, 3, 29), true},
        {"set a second after the change", springChange.addSecs(1), springChange.addSecs(60), std::nullopt, false},
        {"set after the change", Local(2026, 3, 30, 9), Local(2026, 4, 2, 9), std::nullopt, false},
        {"set in summer, now winter", Local(2026, 6, 1, 9), Local(2026, 10, 26, 9), QDate(2026, 10, 25), false},
        {"set in winter, now summer", Local(2026, 1, 10, 9), Local(2026, 7, 1, 9), QDate(2026, 3, 29), true},
        {"two changes cancel out", Local(2026, 1, 10, 9), Local(2026, 11, 2, 9), std::nullopt, false},
        {"never set", QDateTime(), Local(2026, 7, 1, 9), std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<ClockChange> change = StaleClockChange(c.lastSet, c.now, kBudapest);
        // This stops the test on a mismatch, so the expected date below is dereferenced only when
        // both sides have a value.
        ASSERT_EQ(change.has_value(), c.change.has_value());
        if (!change)
            continue;
        EXPECT_EQ(change->at.date(), *c.change);
        EXPECT_EQ(change->toSummer, c.toSummer);
    }
}

// Runs the whole chain from entries to text. The setting of 27 March at +01:00 is stale on 1 April
// at +02:00. Adding one on 29 March at 10:00, after the change, clears the mark even though it
// names only the port.
TEST(StaleClock, TheJournalBeforeAndAfterAChangeDecidesTheMark)
{
    const std::vector<JournalEntry> before{Entry(Local(2026, 3, 27, 10), QStringLiteral("gym"), QStringLiteral("COM1"),
                                                 QStringLiteral("fleet set-clock"), QStringLiteral("set"))};
    std::vector<JournalEntry> after = before;
    after.push_back(Entry(Local(2026, 3, 29, 10), QString(), QStringLiteral("COM1"), QStringLiteral("set-clock"),
                          QStringLiteral("set")));
    const QDateTime now = Local(2026, 4, 1, 12);

    const std::optional<ClockChange> stale =
        StaleClockChange(LastClockSetting(before, QStringLiteral("gym"), QStringLiteral("COM1")), now, kBudapest);
    ASSERT_TRUE(stale);
    // The locale is passed in, so the month name does not depend on the machine running the test.
    EXPECT_EQ(StaleClockText(*stale, QLocale(QLocale::English)),
              QStringLiteral("clock set before the change to summer time on 29 March: may be an hour off"));
    EXPECT_FALSE(
        StaleClockChange(LastClockSetting(after, QStringLiteral("gym"), QStringLiteral("COM1")), now, kBudapest));

    const std::optional<ClockChange> autumn =
        StaleClockChange(Local(2026, 10, 1, 8), Local(2026, 10, 27, 8), kBudapest);
    ASSERT_TRUE(autumn);
    EXPECT_EQ(StaleClockText(*autumn, QLocale(QLocale::English)),
              QStringLiteral("clock set before the change to winter time on 25 October: may be an hour off"));
}

} // namespace
} // namespace vv
