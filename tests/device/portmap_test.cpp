// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/portidentity.h"
#include "device/portmap.h"

#include "support/memorylimit.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <gtest/gtest.h>

namespace vv {
namespace {

#ifndef Q_OS_WIN

// A detected port as QSerialPortInfo would give it; a USB one has a vendor id.
DetectedPort Port(const QString &path, std::optional<quint16> vendor = std::nullopt, const QString &byId = {})
{
    // With no vendor given, vendorId stays empty, which is how the cases further down tell a
    // built-in serial port such as /dev/ttyS0 from a USB adapter.
    DetectedPort port;
    port.path = path;
    port.vendorId = vendor;
    port.byId = byId;
    return port;
}

// A name COM1 to COM9 without a usable line falls back to the serial device numbered one lower, so
// COM5, whose path is empty, gives /dev/ttyS4. Any other name comes back unchanged as a path, even
// COM10, which has a line of its own here.
TEST(PortMap, NamesMapThroughThePortsFile)
{
    test::TempDir dir;
    // The Ctrl-Z is a string piece of its own because a hex escape takes in every hex digit after
    // it: joined to the next piece, it would swallow the C of COM7 as well.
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
    // Letter case is ignored on both sides: COM6 finds the line written com6, and com4 finds the
    // line written COM4. The blanks around the COM4 line's name and path are not part of either.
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
    // The file grows to 3 GiB, with zero bytes after its one line. The cast comes before the shift
    // because 3 << 30 is 3221225472, more than a 32-bit int holds.
    ASSERT_TRUE(QFile::resize(ports, qint64(3) << 30)); // sparse
    // The headroom is 64 MiB, far less than the file, so reading it whole would not fit. COM3 has
    // no line, so its lookup cannot end early at a match and has to go through all that is read
    // before it falls back.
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
    // COM numbers start at 1 and the array at 0, so COMn is at n - 1. Comparing with the single
    // lookup holds the two functions to the same rules.
    for (int n = 1; n <= kComPortCount; ++n)
        EXPECT_EQ(devices[size_t(n - 1)], SystemPortName(QStringLiteral("COM%1").arg(n), ports)) << n;
    // The loop would also pass if both functions were wrong in the same way, so this pins one
    // value: index 2 is COM3, whose second line wins over its first.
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

// Builds a mapping from pairs of COM number and path; ports not listed keep an empty path, which
// means no mapping. The number must be 1 or more, since 0 would wrap round to a huge index.
PortMapping Mapping(std::initializer_list<std::pair<int, const char *>> ports)
{
    PortMapping mapping;
    for (const auto &[com, path] : ports)
        mapping[size_t(com - 1)] = QString::fromUtf8(path);
    return mapping;
}

TEST(PortsFile, RewriteKeepsCommentsUnknownLinesAndUnchangedPorts)
{
    const QByteArray lines = "# the workshop PC\n"
                             "COM1=/dev/ttyUSB0\n"
                             "\n"
                             "COM2 = /dev/old\n"
                             "not a mapping\n"
                             "COM10=/dev/ttyUSB5\n"
                             "  com3 =  /dev/ttyACM0  \n"
                             "COM2=/dev/ttyUSB1\n"
                             "COM4=/dev/gone\n"
                             "# end\n";
    // COM1 and COM3 stay (as written), COM2 changes, COM4 goes, COM5 is new.
    const PortMapping wanted =
        Mapping({{1, "/dev/ttyUSB0"}, {2, "/dev/serial/by-id/usb-FTDI"}, {3, "/dev/ttyACM0"}, {5, " /dev/pts/7 "}});
    // The two COM2 lines become one: /dev/old goes, and the later line, the one a lookup obeys,
    // takes the new path in its place and keeps its LF. The COM5 path loses its blanks, and its
    // added line ends in CR LF although the others end in LF. The COM10 line counts as an unknown
    // line and stays.
    EXPECT_EQ(RewritePortsFile(lines, wanted), QByteArray("# the workshop PC\n"
                                                          "COM1=/dev/ttyUSB0\n"
                                                          "\n"
                                                          "not a mapping\n"
                                                          "COM10=/dev/ttyUSB5\n"
                                                          "  com3 =  /dev/ttyACM0  \n"
                                                          "COM2=/dev/serial/by-id/usb-FTDI\n"
                                                          "# end\n"
                                                          "COM5=/dev/pts/7\r\n"));
    // The function returns an optional, so this also checks that nothing to write is an empty
    // result and not a refusal.
    EXPECT_EQ(RewritePortsFile({}, PortMapping{}), QByteArray());
}

TEST(PortsFile, WrittenSafelyWithCrLfAndReadBackAsChosen)
{
    test::TempDir dir;
    const QString ports = dir.write("vorevudoder.ports", "# keep me\r\nCOM1=/dev/ttyUSB0\r\n");
    // COM1 is wanted as it already stands, so its line must survive untouched while COM9 is added
    // behind it.
    const PortMapping wanted = Mapping({{1, "/dev/ttyUSB0"}, {9, "/dev/ttyACM3"}});
    ASSERT_TRUE(WritePortMapping(wanted, ports));
    EXPECT_EQ(dir.read("vorevudoder.ports"), QByteArray("# keep me\r\nCOM1=/dev/ttyUSB0\r\nCOM9=/dev/ttyACM3\r\n"));
    // The whole mapping is compared, so a port that turned up without being asked for would fail
    // here too.
    EXPECT_EQ(ReadPortMapping(ports), wanted);
    EXPECT_EQ(SystemPortName(QStringLiteral("COM9"), ports), QStringLiteral("/dev/ttyACM3"));

    // A new file is made; a path with a line break is refused.
    ASSERT_TRUE(WritePortMapping(Mapping({{2, "/dev/x"}}), dir.path("new.ports")));
    EXPECT_EQ(dir.read("new.ports"), QByteArray("COM2=/dev/x\r\n"));
    // Written as it stands, this path would put a second line, COM3=/dev/y, into the file and so
    // map a port that nobody chose.
    EXPECT_FALSE(WritePortMapping(Mapping({{2, "/dev/x\nCOM3=/dev/y"}}), dir.path("new.ports")));
    // The refusal must leave the file of the successful write above as it was, neither emptied nor
    // half written.
    EXPECT_EQ(dir.read("new.ports"), QByteArray("COM2=/dev/x\r\n"));
}

// The rewrite works on the file's bytes: only the lines of ports that
// change are touched, and everything else stays byte for byte - lone CR
// bytes, LF-only line ends, and all that follows a Ctrl-Z (which the
// reader does not see, so a new mapping goes before it).
TEST(PortsFile, RewriteChangesOnlyTheLinesItMustAndKeepsEveryOtherByte)
{
    // In the first case the COM3 line behind the Ctrl-Z stays although the wanted mapping leaves
    // COM3 out, because the reader never gets that far. In the fourth, "# no end" is first given a
    // CR LF, or the new COM9 line would run on from the comment and be lost in it.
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
        // An ASSERT leaves the whole test, not just this case, and so keeps the line below from
        // reading an empty optional.
        ASSERT_TRUE(rewritten);
        EXPECT_EQ(*rewritten, c.after);
        // What the reader sees afterwards is the mapping asked for.
        test::TempDir dir;
        const QString ports = dir.write("vorevudoder.ports", c.before.toStdString());
        // The same case goes through a real file as well, so that writing is held to the same
        // bytes as the rewrite in memory.
        ASSERT_TRUE(WritePortMapping(c.wanted, ports));
        EXPECT_EQ(dir.read("vorevudoder.ports"), c.after);
        EXPECT_EQ(ReadPortMapping(ports), c.wanted);
    }
}

TEST(PortsFile, AFileThatCannotBeReadIsNotReplaced)
{
    test::TempDir dir;
    const QString ports = dir.write("vorevudoder.ports", "# precious\r\nCOM1=/dev/ttyUSB0\r\n");
    // The owner may still write but not read, so the refusal has to come from the failed read: a
    // writer that took the file for an empty one would replace the comment and COM1 with COM2
    // alone.
    ASSERT_TRUE(QFile::setPermissions(ports, QFileDevice::WriteOwner));
    // Root reads a file whatever its permission bits say. Trying to open it finds that out
    // directly, and the test is skipped where the file can be read after all.
    if (QFile file(ports); file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "permissions do not keep this user from reading";
    EXPECT_FALSE(WritePortMapping(Mapping({{2, "/dev/x"}}), ports));
    // Reading has to be allowed again before the contents can be compared.
    QFile::setPermissions(ports, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(dir.read("vorevudoder.ports"), QByteArray("# precious\r\nCOM1=/dev/ttyUSB0\r\n"));
}

TEST(PortsFile, PresenceOfTheMappedDevice)
{
    test::TempDir dir;
    // Ordinary files stand in for devices here: one that exists and can be opened to write counts
    // as present.
    const QString device = dir.write("ttyFake", "");
    const QString readOnly = dir.write("ttyReadOnly", "");
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner);
    EXPECT_TRUE(PortDevicePresent(device, {}));
    EXPECT_FALSE(PortDevicePresent(dir.path("ttyNone"), {}));
    // Root may open even a read-only file to write, so the check would not hold for it.
    if (::geteuid() != 0) {
        EXPECT_FALSE(PortDevicePresent(readOnly, {})) << "a device that exists but cannot be opened to write";
    }
    // No such file exists in the folder; being in the list of detected ports is enough to count as
    // present.
    EXPECT_TRUE(PortDevicePresent(dir.path("ttyListed"), {Port(dir.path("ttyListed"))}));
    // The id is written as four hex digits with leading zeros, so 0x403 becomes 0403.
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
    // The port that matches is second in the list on purpose: an index of 1 can only come from a
    // real match, not from a default of 0.
    const std::vector<DetectedPort> detected{Port(dir.path("other")), Port(listed)};

    const auto states = ComPortStates(detected, ports);
    EXPECT_EQ(states[0].device, file);
    EXPECT_TRUE(states[0].present);
    EXPECT_EQ(states[0].detected, std::nullopt) << "an existing device file the system does not list";
    EXPECT_EQ(states[1].device, dir.path("byId"));
    EXPECT_TRUE(states[1].present);
    EXPECT_EQ(states[1].detected, std::optional<size_t>(1)) << "a link names the port it points to";
    EXPECT_EQ(states[2].device, dir.path("ttyNone"));
    EXPECT_FALSE(states[2].present);
    // Index 8 is COM9, which has no line in the file and so shows its fallback device.
    EXPECT_EQ(states[8].device, QStringLiteral("/dev/ttyS8"));

    // The path is handed in directly and no ports file is named, so COM3 is judged by this path
    // and not by the ttyNone it has in the file above.
    const ComPortState typed = ComPortStateOf(3, listed, detected);
    EXPECT_TRUE(typed.present);
    EXPECT_EQ(typed.detected, std::optional<size_t>(1));
    // An empty path stands for no mapping and gives the device that belongs to the number: COM4
    // gives /dev/ttyS3.
    EXPECT_EQ(ComPortStateOf(4, QString(), {}).device, QStringLiteral("/dev/ttyS3"));
}

TEST(PortsFile, NetworkPortsAreNeitherPresentNorMissing)
{
    // The scheme is recognised in capitals too, yet the device text comes back exactly as typed.
    // Since present is false for these ports, code that reports a missing device has to look at
    // network first.
    for (const char *name : {"socket://10.0.0.5:2001", "rfc2217://gym:2002", "RFC2217://gym:2002"}) {
        const ComPortState state = ComPortStateOf(1, QString::fromLatin1(name), {});
        EXPECT_TRUE(state.network) << name;
        EXPECT_FALSE(state.present) << name;
        EXPECT_EQ(state.device, QString::fromLatin1(name));
    }
    EXPECT_FALSE(ComPortStateOf(1, QString(), {}).network);
}

TEST(PortsFile, StableNamesAreTheLinksThatPointToEachPort)
{
    test::TempDir dir;
    const QString usb0 = dir.write("ttyUSB0", "");
    const QString usb1 = dir.write("ttyUSB1", "");
    const QString acm = dir.write("ttyACM0", "");
    ASSERT_TRUE(QDir().mkdir(dir.path("by-id")));
    ASSERT_TRUE(QFile::link(usb0, dir.path("by-id/usb-FTDI_FT232R_A1-if00-port0")));
    ASSERT_TRUE(QFile::link(usb1, dir.path("by-id/usb-Prolific_PL2303-if00-port0")));
    ASSERT_TRUE(QFile::link(usb1, dir.path("by-id/usb-Prolific_PL2303-if01-port0")));
    // A link that leads nowhere and, below, a plain file among the links must neither stop the
    // search nor give a port its name.
    ASSERT_TRUE(QFile::link(dir.path("gone"), dir.path("by-id/usb-dangling")));
    dir.write("by-id/not-a-link", "");

    std::vector<DetectedPort> ports{Port(acm), Port(usb0), Port(usb1)};
    // The names are filled into the vector in place, and the ports keep their order. ttyACM0 has
    // no link and stays without a name; ttyUSB1 has two, and if00 sorts before if01.
    AddStableNames(ports, dir.path("by-id"));
    EXPECT_EQ(ports[0].byId, QString());
    EXPECT_EQ(ports[1].byId, dir.path("by-id/usb-FTDI_FT232R_A1-if00-port0"));
    EXPECT_EQ(ports[2].byId, dir.path("by-id/usb-Prolific_PL2303-if00-port0")) << "the first by name";
    // A folder that does not exist adds nothing, and it must not clear the names found before.
    AddStableNames(ports, dir.path("no-such-folder"));
    EXPECT_EQ(ports[1].byId, dir.path("by-id/usb-FTDI_FT232R_A1-if00-port0"));
}

TEST(PortsFile, OneUsbAdapterWithoutAPortsFileIsOfferedAsCom1)
{
    const QString byId = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0");
    // An offer needs exactly one port with a vendor id and no ports file. In the first case
    // /dev/ttyS0 has no vendor id and is not counted, which leaves one adapter. The offer is its
    // stable name where it has one, else its path.
    const struct {
        const char *what;
        std::vector<DetectedPort> detected;
        bool portsFile;
        std::optional<QString> offered;
    } cases[] = {
        {"one adapter, by its stable name",
         {Port(QStringLiteral("/dev/ttyS0")), Port(QStringLiteral("/dev/ttyUSB0"), 0x0403, byId)},
         false,
         byId},
        {"one adapter without a stable name",
         {Port(QStringLiteral("/dev/ttyACM0"), 0x2341)},
         false,
         QStringLiteral("/dev/ttyACM0")},
        {"a ports file already says", {Port(QStringLiteral("/dev/ttyUSB0"), 0x0403, byId)}, true, std::nullopt},
        {"no adapter", {Port(QStringLiteral("/dev/ttyS0"))}, false, std::nullopt},
        {"two adapters",
         {Port(QStringLiteral("/dev/ttyUSB0"), 0x0403), Port(QStringLiteral("/dev/ttyUSB1"), 0x067b)},
         false,
         std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AdapterToOffer(c.detected, c.portsFile), c.offered) << c.what;
}

TEST(PortsFile, LinksResolveToTheDeviceThatNamesTheLock)
{
    test::TempDir dir;
    const QString device = dir.write("ttyUSB0", "");
    ASSERT_TRUE(QFile::link(device, dir.path("stable")));
    // The expected path is made canonical too, because the temporary folder may itself be reached
    // through a link.
    EXPECT_EQ(RealDevicePath(dir.path("stable")), QFileInfo(device).canonicalFilePath());
    // A path that leads to nothing cannot be resolved and comes back as it was given.
    EXPECT_EQ(RealDevicePath(dir.path("missing")), dir.path("missing"));
    // A leading /dev/ is dropped and each slash that remains becomes an underscore: /dev/pts/4
    // gives pts_4. A path outside /dev keeps its first slash as an underscore as well. A link and
    // its device share a lock name only if the link is resolved first.
    const struct {
        const char *device;
        const char *lock;
    } names[] = {
        {"/dev/ttyUSB0", "LCK..ttyUSB0"},
        {"/dev/pts/4", "LCK..pts_4"},
        {"/tmp/vv/timeswitch", "LCK.._tmp_vv_timeswitch"},
    };
    for (const auto &n : names)
        EXPECT_EQ(LockFileName(QString::fromLatin1(n.device)), QString::fromLatin1(n.lock)) << n.device;
}

TEST(PortsFile, ThePortsFileOfTheWorkingFolderWinsOverTheUsersOne)
{
    test::WorkingFolder here;
    ASSERT_TRUE(here.entered());
    EXPECT_NE(PortsFilePath(), QDir::current().absoluteFilePath(QStringLiteral("vorevudoder.ports")))
        << "none here: the user's configuration folder";
    EXPECT_TRUE(PortsFilePath().endsWith(QStringLiteral("/vorevudoder/vorevudoder.ports")));
    here.write("vorevudoder.ports", "COM1=/dev/ttyUSB0\n");
    // The same call gave another path a moment ago, so the place is worked out at each call and
    // must not be remembered from the first.
    EXPECT_EQ(PortsFilePath(), QDir::current().absoluteFilePath(QStringLiteral("vorevudoder.ports")));
    // No file is named here, so the lookup has to find the one in the working folder by itself.
    EXPECT_EQ(SystemPortName(QStringLiteral("COM1")), QStringLiteral("/dev/ttyUSB0"));
}

// Two devices of a fleet on one port would have the second upload its
// programs over the first's: every spelling of one port must meet.
TEST(PortMap, SharedPortFoundWhateverSpellingLeadsThere)
{
    test::TempDir dir;
    const QString line = dir.write("ttyUSB0", "");
    ASSERT_TRUE(QDir().mkpath(dir.path("by-id")));
    const QString byId = dir.path("by-id/usb-FTDI_FT232R-if00-port0");
    ASSERT_TRUE(QFile::link(line, byId));
    // Only COM3 leads to the test's device. COM4 has no line and falls back to /dev/ttyS3, so in
    // the cases below it shares with nothing.
    const QString ports = dir.write("vorevudoder.ports", "COM3=" + line.toStdString() + "\n");
    const struct {
        const char *what;
        QStringList ports;
        std::optional<std::pair<qsizetype, qsizetype>> shared;
    } cases[] = {
        {"a host name and its address, raw and Telnet",
         {QStringLiteral("socket://127.0.0.1:2001"), QStringLiteral("socket://localhost:2000"),
          QStringLiteral("rfc2217://127.0.0.1:2000")},
         std::pair<qsizetype, qsizetype>{1, 2}},
        {"a host name in other letters", {QStringLiteral("socket://LocalHost:2000"), QStringLiteral("socket://localhost:2000")},
         std::pair<qsizetype, qsizetype>{0, 1}},
        {"a link and the device it names", {byId, QStringLiteral("COM4"), line}, std::pair<qsizetype, qsizetype>{0, 2}},
        {"a mapped COM name and a link to its device", {QStringLiteral("com3"), byId},
         std::pair<qsizetype, qsizetype>{0, 1}},
        {"a path written with detours", {dir.path("by-id/../ttyUSB0"), QStringLiteral("COM3")},
         std::pair<qsizetype, qsizetype>{0, 1}},
        {"different ports on one host, different devices",
         {QStringLiteral("socket://127.0.0.1:2000"), QStringLiteral("socket://127.0.0.1:2001"), QStringLiteral("COM3"),
          QStringLiteral("COM4"), QStringLiteral("socket://127.0.0.2:2000")},
         std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<SharedPort> shared = FindSharedPort(c.ports, ports, QDeadlineTimer(5000));
        // Both sides must agree on whether there is a pair before either is read, so this is an
        // ASSERT: the checks below read the expected pair without asking again.
        ASSERT_EQ(shared.has_value(), c.shared.has_value());
        if (shared) {
            EXPECT_EQ(shared->first, c.shared->first);
            EXPECT_EQ(shared->second, c.shared->second);
        }
    }
}

#else

// On Windows a COM name is already the system's own name for the port, so it passes through
// unchanged.
TEST(PortMap, ComNamesStayAsTheyAre)
{
    EXPECT_EQ(SystemPortName(QStringLiteral("COM3")), QStringLiteral("COM3"));
}

#endif

} // namespace
} // namespace vv
