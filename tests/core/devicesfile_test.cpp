// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/devicesfile.h"

#include "support/tempdir.h"

#include <gtest/gtest.h>

namespace vv {
namespace {

// Writes small texts to a devices file, reads them with ReadDevicesFile and checks what comes out:
// the devices in the order of the text, or a refusal with its line and message. The texts go
// through a real file because the reader takes a path, and relative program files are resolved
// from it. The optional carries the result and the fixture's error the refusal. The choice of the
// file due on a day is checked apart, on a device built by hand.
class DevicesFileTest : public ::testing::Test {
protected:
    // The text goes to the same name at each call and error is shared, so a test has to look at
    // error before it reads again.
    std::optional<DevicesFile> read(std::string_view text)
    {
        return ReadDevicesFile(dir.write(QStringLiteral("site.devices"), text), &error);
    }
    test::TempDir dir;
    DevicesFileError error;
};

TEST_F(DevicesFileTest, ReadsSectionsInTheFilesOrderWithTheirDatedFiles)
{
    // CR LF and LF line ends, both comment signs, padded values and dated keys out of order are
    // mixed here. The 0x1A byte ends the text: if [ignored] were read, it would be a third device.
    const std::optional<DevicesFile> file = read("# the school\r\n"
                                                 "; and its hall\n"
                                                 "[  zebra crossing ]\n"
                                                 "port=rfc2217://10.0.0.5:2001\n"
                                                 "programs = crossing.dat\n"
                                                 "\n"
                                                 "[hall]\n"
                                                 "  port =  COM2  \n"
                                                 "from-2027-01-04=hall-term.dat\n"
                                                 "programs=sub/hall-term.dat\n"
                                                 "from-2026-12-21=hall-holidays.dat\n"
                                                 "sun=outputs=2;place=47.5,19;on=sunset;off=sunrise;rows=2-44..2-50\n"
                                                 "sun = outputs=3;place=47.5,19;on=sunset;off=22:00;rows=2-01\n"
                                                 "\x1a[ignored]\n");
    ASSERT_TRUE(file) << error.line << ": " << error.message.toStdString();
    ASSERT_EQ(file->devices.size(), 2u);
    const FleetDevice &crossing = file->devices[0];
    EXPECT_EQ(crossing.name, QStringLiteral("zebra crossing"));
    EXPECT_EQ(crossing.port, QStringLiteral("rfc2217://10.0.0.5:2001"));
    EXPECT_EQ(crossing.programs, QStringLiteral("crossing.dat"));
    EXPECT_TRUE(crossing.switches.empty());
    const FleetDevice &hall = file->devices[1];
    EXPECT_EQ(hall.port, QStringLiteral("COM2"));
    ASSERT_EQ(hall.switches.size(), 2u);
    // The text gives January 2027 before December 2026, so this fails if the reader keeps the
    // order of the lines.
    EXPECT_EQ(hall.switches[0].from, QDate(2026, 12, 21)) << "sorted by day";
    ASSERT_EQ(hall.sunRules.size(), 2u);
    // Both ends of 2-44..2-50 count: 50 - 44 + 1 = 7 rows.
    EXPECT_EQ(hall.sunRules[0].rows.size(), 7u);
    // Outputs count from 1 in the text and are kept as bits, so output 3 is 1 << 2.
    EXPECT_EQ(hall.sunRules[1].outputs, 0b100);
    // A relative program file is taken from the directory of the devices file, an absolute one as
    // it stands.
    EXPECT_EQ(ProgramFilePath(*file, hall.programs), dir.path("sub/hall-term.dat"));
    EXPECT_EQ(ProgramFilePath(*file, QStringLiteral("/abs/x.dat")), QStringLiteral("/abs/x.dat"));
}

TEST_F(DevicesFileTest, DueFileIsTheLatestSwitchNotAfterTheDay)
{
    FleetDevice hall;
    hall.programs = QStringLiteral("term.dat");
    hall.switches = {{QDate(2026, 12, 21), QStringLiteral("holidays.dat")},
                     {QDate(2027, 1, 4), QStringLiteral("term2.dat")}};
    // The days stand on both sides of each switch: 20 December still has the programs file, 21
    // December already the first switch. A switch has no end, so the last one holds in 2030 too.
    const struct {
        QDate day;
        const char *file;
    } cases[] = {
        {QDate(2026, 12, 20), "term.dat"}, {QDate(2026, 12, 21), "holidays.dat"}, {QDate(2027, 1, 3), "holidays.dat"},
        {QDate(2027, 1, 4), "term2.dat"},  {QDate(2030, 6, 1), "term2.dat"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DueProgramFile(hall, c.day), QLatin1String(c.file)) << c.day.toString(Qt::ISODate).toStdString();
}

TEST_F(DevicesFileTest, RefusesWhatWouldSilentlyLoseADeviceWithItsLine)
{
    const struct {
        const char *text;
        int line;
        const char *says;
    } cases[] = {
        {"port=COM1\n[a]\n", 1, "before the first"},
        {"[a]\nport=COM1\n", 1, "has no programs"},
        {"[a]\nprograms=a.dat\n[b]\nport=COM2\nprograms=b.dat\n", 1, "has no port"},
        {"[a]\nport=COM1\nprograms=a.dat\nprogram=b.dat\n", 4, "unknown key program"},
        {"[a]\nport=COM1\nport=COM2\nprograms=a.dat\n", 3, "port is given twice"},
        {"[a]\nport=COM1\nprograms=a.dat\n[A]\nport=COM2\nprograms=b.dat\n", 4, "named twice"},
        {"[a]\nport=COM1\nprograms=a.dat\nfrom-2026-02-30=x.dat\n", 4, "from-YYYY-MM-DD"},
        {"[a]\nport=COM1\nprograms=a.dat\nfrom-2026-1-3=x.dat\n", 4, "from-YYYY-MM-DD"},
        {"[a]\nport=COM1\nprograms=a.dat\nfrom-2026-01-03=x.dat\nfrom-2026-01-03=y.dat\n", 5, "given twice"},
        {"[../up]\nport=COM1\nprograms=a.dat\n", 1, "cannot name a device"},
        {"[..]\nport=COM1\nprograms=a.dat\n", 1, "cannot name a device"},
        {"[a]\nport=\nprograms=a.dat\n", 2, "has no value"},
        {"[a\nport=COM1\n", 1, "ends with ]"},
        {"[a]\nprograms=a.dat\nport=socket://127.0.0.1\n", 3, "socket://127.0.0.1 is not a network port"},
        {"[a]\nport=socket://127.0.0.1:65536\nprograms=a.dat\n", 2, "from 1 to 65535"},
        {"[a]\nport=rfc2217://gym.local:2000 ; gym hall\nprograms=a.dat\n", 2, "is not a network port"},
        {"[a]\nport=COM3 ; gym hall\nprograms=a.dat\n", 2, "a comment takes a line of its own"},
        {"[a]\nport=/dev/ttyUSB0\t# hall\nprograms=a.dat\n", 2, "a comment takes a line of its own"},
        {"[a]\nCOM1\n", 2, "key=value"},
        {"# nothing\n", 0, "names no device"},
        {"[a]\nport=COM1\nprograms=a.dat\nsun=outputs=2;place=99,19;on=sunset;off=sunrise;rows=1-01\n", 4,
         "sun: place"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(read(c.text));
        EXPECT_EQ(error.line, c.line);
        EXPECT_TRUE(error.message.contains(QLatin1String(c.says))) << error.message.toStdString();
    }
    EXPECT_FALSE(ReadDevicesFile(dir.path(QStringLiteral("none.devices")), &error));
    EXPECT_EQ(error.line, 0);
}

} // namespace
} // namespace vv
