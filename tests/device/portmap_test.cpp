#include "device/portmap.h"

#include "support/memorylimit.h"
#include "support/tempdir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace vv {
namespace {

#ifndef Q_OS_WIN

TEST(PortMap, NamesMapThroughThePortsFile)
{
    test::TempDir dir;
    const QString ports = dir.write("vorevudoder.ports", "# ports of the workshop PC\r\n"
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
        {"COM3", "/dev/ttyUSB9"},                         // the later line wins
        {"COM4", "/dev/ttyACM1"}, {"COM5", "/dev/ttyS4"}, // an empty path is ignored
        {"COM6", "/dev/lower"},   {"com4", "/dev/ttyACM1"},
        {"COM1", "/dev/ttyS0"},   {"COM7", "/dev/ttyS6"}, // Ctrl-Z ends the file
        {"COM9", "/dev/ttyS8"},   {"COM10", "COM10"},     // not COM1..COM9: a path
        {"COM0", "COM0"},         {"/dev/pts/3", "/dev/pts/3"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SystemPortName(QString::fromUtf8(c.name), ports), QString::fromUtf8(c.device)) << c.name;
}

// Reading stops after a ports file's sane size, whatever follows.
TEST(PortMap, HugePortsFileIsReadOnlyAsFarAsASaneLimit)
{
    test::TempDir dir;
    const QString ports = dir.write("vorevudoder.ports", "COM2=/dev/ttyUSB7\n");
    ASSERT_TRUE(QFile::resize(ports, qint64(3) << 30)); // sparse
    EXPECT_TRUE(test::RunWithMemoryHeadroom(64 << 20, [&] {
        return SystemPortName(QStringLiteral("COM2"), ports) == QStringLiteral("/dev/ttyUSB7")
               && SystemPortName(QStringLiteral("COM3"), ports) == QStringLiteral("/dev/ttyS2");
    }));
}

TEST(PortMap, AllNamesFromOneReadingAsEachAlone)
{
    test::TempDir dir;
    const QString ports = dir.write("vorevudoder.ports", "COM3=/dev/ttyUSB0\nCOM9 = /dev/pts/4\nCOM3=/dev/ttyUSB1\n");
    const auto devices = SystemPortNames(ports);
    for (int n = 1; n <= kComPortCount; ++n)
        EXPECT_EQ(devices[size_t(n - 1)], SystemPortName(QStringLiteral("COM%1").arg(n), ports)) << n;
    EXPECT_EQ(devices[2], QStringLiteral("/dev/ttyUSB1"));
    EXPECT_EQ(SystemPortNames(dir.path(QStringLiteral("absent.ports")))[1], QStringLiteral("/dev/ttyS1"));
}

TEST(PortMap, MissingPortsFileGivesTheSerialDevices)
{
    test::TempDir dir;
    EXPECT_EQ(SystemPortName(QStringLiteral("COM2"), dir.path(QStringLiteral("absent.ports"))),
              QStringLiteral("/dev/ttyS1"));
    EXPECT_EQ(SystemPortName(QStringLiteral("COM2"), dir.path(QStringLiteral(""))), QStringLiteral("/dev/ttyS1"))
        << "a folder is not a ports file";
}

PortMapping Mapping(std::initializer_list<std::pair<int, const char *>> ports)
{
    PortMapping mapping;
    for (const auto &[com, path] : ports)
        mapping[size_t(com - 1)] = QString::fromUtf8(path);
    return mapping;
}

std::vector<std::string> Lines(std::initializer_list<const char *> lines)
{
    return {lines.begin(), lines.end()};
}

TEST(PortsFile, RewriteKeepsCommentsUnknownLinesAndUnchangedPorts)
{
    const std::vector<std::string> lines = Lines({
        "# the workshop PC",
        "COM1=/dev/ttyUSB0",
        "",
        "COM2 = /dev/old",
        "not a mapping",
        "COM10=/dev/ttyUSB5",
        "  com3 =  /dev/ttyACM0  ",
        "COM2=/dev/ttyUSB1",
        "COM4=/dev/gone",
        "# end",
    });
    // COM1 and COM3 stay (as written), COM2 changes, COM4 goes, COM5 is new.
    const PortMapping wanted =
        Mapping({{1, "/dev/ttyUSB0"}, {2, "/dev/serial/by-id/usb-FTDI"}, {3, "/dev/ttyACM0"}, {5, " /dev/pts/7 "}});
    EXPECT_EQ(ComposePortsFile(lines, wanted), "# the workshop PC\n"
                                               "COM1=/dev/ttyUSB0\n"
                                               "\n"
                                               "not a mapping\n"
                                               "COM10=/dev/ttyUSB5\n"
                                               "  com3 =  /dev/ttyACM0  \n"
                                               "COM2=/dev/serial/by-id/usb-FTDI\n"
                                               "# end\n"
                                               "COM5=/dev/pts/7\n");
    EXPECT_EQ(ComposePortsFile({}, PortMapping{}), "");
}

TEST(PortsFile, WrittenSafelyWithCrLfAndReadBackAsChosen)
{
    test::TempDir dir;
    const QString ports = dir.write("vorevudoder.ports", "# keep me\r\nCOM1=/dev/ttyUSB0\r\n");
    const PortMapping wanted = Mapping({{1, "/dev/ttyUSB0"}, {9, "/dev/ttyACM3"}});
    ASSERT_TRUE(WritePortMapping(wanted, ports));
    EXPECT_EQ(dir.read("vorevudoder.ports"), QByteArray("# keep me\r\nCOM1=/dev/ttyUSB0\r\nCOM9=/dev/ttyACM3\r\n"));
    EXPECT_EQ(ReadPortMapping(ports), wanted);
    EXPECT_EQ(SystemPortName(QStringLiteral("COM9"), ports), QStringLiteral("/dev/ttyACM3"));

    // A new file is made; a path with a line break is refused.
    ASSERT_TRUE(WritePortMapping(Mapping({{2, "/dev/x"}}), dir.path("new.ports")));
    EXPECT_EQ(dir.read("new.ports"), QByteArray("COM2=/dev/x\r\n"));
    EXPECT_FALSE(WritePortMapping(Mapping({{2, "/dev/x\nCOM3=/dev/y"}}), dir.path("new.ports")));
    EXPECT_EQ(dir.read("new.ports"), QByteArray("COM2=/dev/x\r\n"));
}

// The rewrite works on the file's bytes: only the lines of ports that
// change are touched, and everything else stays byte for byte - lone CR
// bytes, LF-only line ends, and all that follows a Ctrl-Z (which the
// reader does not see, so a new mapping goes before it).
TEST(PortsFile, RewriteChangesOnlyTheLinesItMustAndKeepsEveryOtherByte)
{
    const struct {
        const char *name;
        QByteArray before;
        PortMapping wanted;
        QByteArray after;
    } cases[] = {
        {"text after a Ctrl-Z, new mapping before it",
         "# shop\r\nCOM1=/dev/ttyUSB0\r\n\x1a# after the end\r\nCOM3=/dev/ttyS9\r\n",
         Mapping({{1, "/dev/ttyUSB0"}, {2, "/dev/x"}}),
         "# shop\r\nCOM1=/dev/ttyUSB0\r\nCOM2=/dev/x\r\n\x1a# after the end\r\nCOM3=/dev/ttyS9\r\n"},
        {"lone CR bytes and LF line ends kept, changed line keeps its own end",
         "#\ra comment\rwith CRs\nCOM1=/dev/a\nodd\rline\r\n", Mapping({{1, "/dev/b"}}),
         "#\ra comment\rwith CRs\nCOM1=/dev/b\nodd\rline\r\n"},
        {"last line without a line end, mapping dropped", "unknown line\r\nCOM4=/dev/gone", PortMapping{},
         "unknown line\r\n"},
        {"new mapping after a last line without an end, before a Ctrl-Z", "# no end\x1a",
         Mapping({{9, "/dev/ttyACM3"}}), "# no end\r\nCOM9=/dev/ttyACM3\r\n\x1a"},
        {"nothing changes: every byte as it was", "\r\r\n COM1 = /dev/a \n\x1a\x1a\r", Mapping({{1, "/dev/a"}}),
         "\r\r\n COM1 = /dev/a \n\x1a\x1a\r"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QByteArray> rewritten = RewritePortsFile(c.before, c.wanted);
        ASSERT_TRUE(rewritten);
        EXPECT_EQ(*rewritten, c.after);
        // What the reader sees afterwards is the mapping asked for.
        test::TempDir dir;
        const QString ports = dir.write("vorevudoder.ports", c.before.toStdString());
        ASSERT_TRUE(WritePortMapping(c.wanted, ports));
        EXPECT_EQ(dir.read("vorevudoder.ports"), c.after);
        EXPECT_EQ(ReadPortMapping(ports), c.wanted);
    }
}

TEST(PortsFile, AFileThatCannotBeReadIsNotReplaced)
{
    test::TempDir dir;
    const QString ports = dir.write("vorevudoder.ports", "# precious\r\nCOM1=/dev/ttyUSB0\r\n");
    ASSERT_TRUE(QFile::setPermissions(ports, QFileDevice::WriteOwner));
    if (QFile file(ports); file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "permissions do not keep this user from reading";
    EXPECT_FALSE(WritePortMapping(Mapping({{2, "/dev/x"}}), ports));
    QFile::setPermissions(ports, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(dir.read("vorevudoder.ports"), QByteArray("# precious\r\nCOM1=/dev/ttyUSB0\r\n"));
}

TEST(PortsFile, PresenceOfTheMappedDevice)
{
    test::TempDir dir;
    const QString device = dir.write("ttyFake", "");
    EXPECT_TRUE(PortDevicePresent(device, {}));
    EXPECT_FALSE(PortDevicePresent(dir.path("ttyNone"), {}));
    EXPECT_TRUE(PortDevicePresent(dir.path("ttyListed"), {DetectedPort{dir.path("ttyListed"), {}, {}, {}, {}, {}}}));
    EXPECT_EQ(UsbId(quint16(0x403)), QStringLiteral("0403"));
    EXPECT_EQ(UsbId(std::nullopt), QStringLiteral(""));
}

TEST(PortsFile, EachComPortWithItsDeviceItsPresenceAndTheDetectedPortItIs)
{
    test::TempDir dir;
    const QString file = dir.write("ttyFile", "");
    const QString listed = dir.write("ttyListed", "");
    ASSERT_TRUE(QFile::link(listed, dir.path("byId")));
    const QString ports = dir.write(
        "vorevudoder.ports",
        QStringLiteral("COM1=%1\nCOM2=%2\nCOM3=%3\n").arg(file, dir.path("byId"), dir.path("ttyNone")).toStdString());
    const std::vector<DetectedPort> detected{DetectedPort{dir.path("other"), {}, {}, {}, {}, {}},
                                             DetectedPort{listed, {}, {}, {}, {}, {}}};

    const auto states = ComPortStates(detected, ports);
    EXPECT_EQ(states[0].device, file);
    EXPECT_TRUE(states[0].present);
    EXPECT_EQ(states[0].detected, std::nullopt) << "an existing device file the system does not list";
    EXPECT_EQ(states[1].device, dir.path("byId"));
    EXPECT_TRUE(states[1].present);
    EXPECT_EQ(states[1].detected, std::optional<size_t>(1)) << "a link names the port it points to";
    EXPECT_EQ(states[2].device, dir.path("ttyNone"));
    EXPECT_FALSE(states[2].present);
    EXPECT_EQ(states[8].device, QStringLiteral("/dev/ttyS8"));

    const ComPortState typed = ComPortStateOf(3, listed, detected);
    EXPECT_TRUE(typed.present);
    EXPECT_EQ(typed.detected, std::optional<size_t>(1));
    EXPECT_EQ(ComPortStateOf(4, QString(), {}).device, QStringLiteral("/dev/ttyS3"));
}

#else

TEST(PortMap, ComNamesStayAsTheyAre)
{
    EXPECT_EQ(SystemPortName(QStringLiteral("COM3")), QStringLiteral("COM3"));
}

#endif

} // namespace
} // namespace vv
