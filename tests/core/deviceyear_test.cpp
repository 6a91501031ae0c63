// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/devicesfile.h"
#include "core/deviceyear.h"

#include "base/filesave.h"

#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vv {
namespace {

// Comments, an odd spacing, a second device in another letter case and
// CR LF line ends, none of which an edit may touch.
const QByteArray kFile = "# school switches\r\n"
                         "[gym]\r\n"
                         "port=COM1\r\n"
                         "programs = term.dat\r\n"
                         "; holidays below\r\n"
                         "from-2026-12-21=holidays.dat\r\n"
                         "from-2027-01-04=term.dat\r\n"
                         "\r\n"
                         "[Hall]\r\n"
                         "port=COM2\r\n"
                         "programs=hall.dat\r\n";

// text is a copy, so kFile stays as it is for the next case. Each occurrence of from is replaced,
// and a from that is not found leaves the text unchanged without notice, so it has to be spelled
// exactly and occur once in kFile.
QByteArray Replaced(QByteArray text, const char *from, const char *to)
{
    return text.replace(from, to);
}

// Whole texts are compared, so a lost comment, a changed line end or a touched line of the other
// device fails a case just as a wrong key does.
TEST(DeviceYear, EditsTouchOnlyTheDatedKeysOfTheDevice)
{
    struct Case {
        const char *what;
        // A function and not a finished result, so that the edit runs in the loop below, under the
        // trace of its case.
        std::function<std::optional<QByteArray>()> edit;
        QByteArray wanted;
    };
    const Case cases[] = {
        {"a change after the others goes last",
         [] { return WithProgramChange(kFile, QStringLiteral("gym"), QDate(2027, 2, 1), QStringLiteral("exams.dat")); },
         Replaced(kFile, "from-2027-01-04=term.dat\r\n", "from-2027-01-04=term.dat\r\nfrom-2027-02-01=exams.dat\r\n")},
        {"a change before the others goes first",
         [] {
             // Changes are put in order of day: 1 September comes before 21 December, so the new
             // line goes above that one and below the comment.
             return WithProgramChange(kFile, QStringLiteral("gym"), QDate(2026, 9, 1), QStringLiteral("autumn.dat"));
         },
         Replaced(kFile, "from-2026-12-21", "from-2026-09-01=autumn.dat\r\nfrom-2026-12-21")},
        {"a change of the same day is replaced in its place",
         [] {
             // GYM finds [gym], as device names are matched without regard to letter case, and the
             // header keeps its own spelling.
             return WithProgramChange(kFile, QStringLiteral("GYM"), QDate(2026, 12, 21), QStringLiteral("xmas.dat"));
         },
         Replaced(kFile, "from-2026-12-21=holidays.dat", "from-2026-12-21=xmas.dat")},
        {"a device without changes gets one after its last key",
         [] {
             // [Hall] has no dated key yet, so the line follows programs=hall.dat, with the CR LF
             // of the rest.
             return WithProgramChange(kFile, QStringLiteral("hall"), QDate(2027, 6, 15), QStringLiteral("summer.dat"));
         },
         kFile + "from-2027-06-15=summer.dat\r\n"},
        {"a change is removed", [] { return WithoutProgramChange(kFile, QStringLiteral("gym"), QDate(2026, 12, 21)); },
         Replaced(kFile, "from-2026-12-21=holidays.dat\r\n", "")},
        {"removing a day without a change changes nothing",
         [] { return WithoutProgramChange(kFile, QStringLiteral("gym"), QDate(2026, 12, 22)); }, kFile},
        {"a period, then back to the file before",
         [] {
             // The last day belongs to the period, so the way back is dated one day later: the
             // period ends with 3 January and hall.dat returns on 4 January.
             return WithProgramPeriod(kFile, QStringLiteral("hall"), QDate(2026, 12, 21), QDate(2027, 1, 3),
                                      QStringLiteral("hall-holidays.dat"));
         },
         kFile + "from-2026-12-21=hall-holidays.dat\r\nfrom-2027-01-04=hall.dat\r\n"},
        {"a period takes the place of the changes within it",
         [] {
             // 21 December and 4 January both lie between 1 December and 10 January, so their
             // lines go. term.dat was due before the period and again from 4 January, so it is
             // what comes back on 11 January.
             return WithProgramPeriod(kFile, QStringLiteral("gym"), QDate(2026, 12, 1), QDate(2027, 1, 10),
                                      QStringLiteral("closed.dat"));
         },
         Replaced(kFile, "from-2026-12-21=holidays.dat\r\nfrom-2027-01-04=term.dat\r\n",
                  "from-2026-12-01=closed.dat\r\nfrom-2027-01-11=term.dat\r\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<QByteArray> edited = c.edit();
        // Ends the whole test and not just this case, because edited is dereferenced next.
        ASSERT_TRUE(edited);
        EXPECT_EQ(edited->toStdString(), c.wanted.toStdString());
    }
}

TEST(DeviceYear, RefusesWhatCannotBeWritten)
{
    EXPECT_FALSE(WithProgramChange(kFile, QStringLiteral("pool"), QDate(2027, 1, 1), QStringLiteral("a.dat")));
    // The line break would end the key's line and let the rest of the name start a section [x].
    EXPECT_FALSE(WithProgramChange(kFile, QStringLiteral("gym"), QDate(2027, 1, 1), QStringLiteral("a.dat\n[x]")));
    EXPECT_FALSE(WithProgramChange(kFile, QStringLiteral("gym"), QDate(2027, 1, 1), QString()));
    // The last day, 4 January, lies before the first, 5 January.
    EXPECT_FALSE(
        WithProgramPeriod(kFile, QStringLiteral("gym"), QDate(2027, 1, 5), QDate(2027, 1, 4), QStringLiteral("a.dat")));
    // An unknown device is refused, unlike a day without a change on a known one, which gives the
    // text back unchanged.
    EXPECT_FALSE(WithoutProgramChange(kFile, QStringLiteral("pool"), QDate(2027, 1, 1)));
}

// The edited file, saved as every file is, reads back with the files due
// on each day as the operator set them.
TEST(DeviceYear, TheSavedFileGivesTheFilesDueAsEdited)
{
    test::TempDir dir;
    const QString path = dir.path(kDevicesFileName);
    // Each edit below takes the text that the one before returned. This one adds winter-break.dat
    // from 15 February and term.dat again from 20 February, the day after the last.
    std::optional<QByteArray> text = WithProgramPeriod(kFile, QStringLiteral("gym"), QDate(2027, 2, 15),
                                                       QDate(2027, 2, 19), QStringLiteral("winter-break.dat"));
    ASSERT_TRUE(text);
    // With this change gone, the days from 21 December to 3 January fall back to the programs key,
    // term.dat.
    text = WithoutProgramChange(*text, QStringLiteral("gym"), QDate(2026, 12, 21));
    ASSERT_TRUE(text);
    text = WithProgramChange(*text, QStringLiteral("hall"), QDate(2027, 3, 1), QStringLiteral("hall-spring.dat"));
    ASSERT_TRUE(text);
    ASSERT_TRUE(SaveFileBytes(path, *text).ok());

    DevicesFileError error;
    const std::optional<DevicesFile> file = ReadDevicesFile(path, &error);
    ASSERT_TRUE(file) << error.line << ": " << error.message.toStdString();
    ASSERT_EQ(file->devices.size(), 2U);
    const FleetDevice &gym = file->devices[0];
    const FleetDevice &hall = file->devices[1];
    struct Due {
        // Refers into file->devices, so file has to outlive the table.
        const FleetDevice &device;
        QDate day;
        const char *file;
    };
    // The days are neighbours around each change: 14 and 15 February, 19 and 20 February, then 28
    // February and 1 March, as 2027 is no leap year.
    const Due dues[] = {
        {gym, QDate(2026, 12, 24), "term.dat"},        {gym, QDate(2027, 2, 14), "term.dat"},
        {gym, QDate(2027, 2, 15), "winter-break.dat"}, {gym, QDate(2027, 2, 19), "winter-break.dat"},
        {gym, QDate(2027, 2, 20), "term.dat"},         {hall, QDate(2027, 2, 28), "hall.dat"},
        {hall, QDate(2027, 3, 1), "hall-spring.dat"},
    };
    for (const Due &due : dues) {
        SCOPED_TRACE(due.device.name.toStdString() + " " + due.day.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(DueProgramFile(due.device, due.day).toStdString(), due.file);
    }
    // The comments are still there.
    EXPECT_TRUE(dir.read(kDevicesFileName).startsWith("# school switches\r\n[gym]\r\n"));
    // The comment stays although the change right below it was removed.
    EXPECT_TRUE(dir.read(kDevicesFileName).contains("; holidays below\r\n"));
}

TEST(DevicesEdit, AddEditAndRemoveKeepEveryOtherLine)
{
    struct Case {
        const char *what;
        std::function<std::optional<QByteArray>()> edit;
        QByteArray expected;
    };
    // In the last case the section runs from [gym] to its last dated key, so the comment inside it
    // goes too, while the line above and the blank line below stay.
    const Case cases[] = {
        {"a device at the end, after a blank line, with the file's line ends",
         [] {
             return WithDevice(
                 kFile, {QStringLiteral("yard"), QStringLiteral("socket://10.0.0.5:2001"), QStringLiteral("yard.dat")});
         },
         kFile + "\r\n[yard]\r\nport=socket://10.0.0.5:2001\r\nprograms=yard.dat\r\n"},
        {"a new name, port and file in their own lines, the spacing kept",
         [] {
             // Name, port and programs are replaced where they stand. The dated line of 4 January
             // still names term.dat, although that was the old programs file as well.
             return WithDeviceSettings(
                 kFile, QStringLiteral("GYM"),
                 {QStringLiteral("sports hall"), QStringLiteral("COM3"), QStringLiteral("sport.dat")});
         },
         Replaced(Replaced(Replaced(kFile, "[gym]", "[sports hall]"), "port=COM1", "port=COM3"), "programs = term.dat",
                  "programs = sport.dat")},
        {"a device removed up to its last key; what follows keeps its comment",
         [] { return WithoutDevice(kFile, QStringLiteral("gym")); },
         "# school switches\r\n\r\n[Hall]\r\nport=COM2\r\nprograms=hall.dat\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<QByteArray> edited = c.edit();
        ASSERT_TRUE(edited);
        EXPECT_EQ(edited->toStdString(), c.expected.toStdString());
    }
}

TEST(DevicesEdit, RefusesWhatTheReaderWouldRefuse)
{
    const QString port = QStringLiteral("COM1");
    const QString file = QStringLiteral("a.dat");
    EXPECT_FALSE(WithDevice(kFile, {QStringLiteral("hall"), port, file})) << "a name taken in another letter case";
    EXPECT_FALSE(WithDevice(kFile, {QStringLiteral("a/b"), port, file}));
    EXPECT_FALSE(WithDevice(kFile, {QStringLiteral(".."), port, file}));
    // The reader takes no comment after a value, so a port with one would make the saved file
    // unreadable.
    EXPECT_FALSE(WithDevice(kFile, {QStringLiteral("x"), QStringLiteral("COM1 # old"), file}));
    EXPECT_FALSE(WithDevice(kFile, {QStringLiteral("x"), port, QString()}));
    // Renaming gym to hall would give two sections the same name, as [Hall] differs just in letter
    // case.
    EXPECT_FALSE(WithDeviceSettings(kFile, QStringLiteral("gym"), {QStringLiteral("hall"), port, file}));
    EXPECT_TRUE(WithDeviceSettings(kFile, QStringLiteral("gym"), {QStringLiteral("Gym"), port, file}))
        << "its own name in another letter case";
    EXPECT_FALSE(WithoutDevice(kFile, QStringLiteral("shed")));
}

} // namespace
} // namespace vv
