#include "device/portmap.h"

#include "support/tempdir.h"

#include <gtest/gtest.h>

namespace vv {
namespace {

#ifndef Q_OS_WIN

TEST(PortMap, NamesMapThroughThePortsFile)
{
    test::TempDir dir;
    const QString ports = dir.write("vorevudoder.ports",
                                    "# ports of the workshop PC\r\n"
                                    "COM3=/dev/ttyUSB0\r\n"
                                    "\r\n"
                                    "  COM4 = /dev/ttyACM1  \n"
                                    "no equals sign here\n"
                                    "COM5=\n"
                                    "=/dev/nothing\n"
                                    "COM10=/dev/ttyUSB5\n"
                                    "COMX=/dev/ttyUSB6\n"
                                    "com6=/dev/lower\n"
                                    "COM3=/dev/ttyUSB9\n"
                                    "\x1a"
                                    "COM7=/dev/after-end-of-file\n");
    const struct {
        const char *name;
        const char *device;
    } cases[] = {
        {"COM3", "/dev/ttyUSB9"}, // the later line wins
        {"COM4", "/dev/ttyACM1"},
        {"COM5", "/dev/ttyS4"},   // an empty path is ignored
        {"COM6", "/dev/lower"},
        {"com4", "/dev/ttyACM1"},
        {"COM1", "/dev/ttyS0"},
        {"COM7", "/dev/ttyS6"},   // Ctrl-Z ends the file
        {"COM9", "/dev/ttyS8"},
        {"COM10", "COM10"},       // not COM1..COM9: a path
        {"COM0", "COM0"},
        {"/dev/pts/3", "/dev/pts/3"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SystemPortName(c.name, ports), c.device) << c.name;
}

TEST(PortMap, AllNamesFromOneReadingAsEachAlone)
{
    test::TempDir dir;
    const QString ports = dir.write("vorevudoder.ports", "COM3=/dev/ttyUSB0\nCOM9 = /dev/pts/4\nCOM3=/dev/ttyUSB1\n");
    const auto devices = SystemPortNames(ports);
    for (int n = 1; n <= kPortNames; ++n)
        EXPECT_EQ(devices[size_t(n - 1)], SystemPortName(QStringLiteral("COM%1").arg(n), ports)) << n;
    EXPECT_EQ(devices[2], "/dev/ttyUSB1");
    EXPECT_EQ(SystemPortNames(dir.path("absent.ports"))[1], "/dev/ttyS1");
}

TEST(PortMap, MissingPortsFileGivesTheSerialDevices)
{
    test::TempDir dir;
    EXPECT_EQ(SystemPortName("COM2", dir.path("absent.ports")), "/dev/ttyS1");
    EXPECT_EQ(SystemPortName("COM2", dir.path("")), "/dev/ttyS1") << "a folder is not a ports file";
}

#else

TEST(PortMap, ComNamesStayAsTheyAre)
{
    EXPECT_EQ(SystemPortName("COM3"), "COM3");
}

#endif

} // namespace
} // namespace vv
