// SPDX-License-Identifier: GPL-3.0-or-later
// The command line against emulators behind Debian's ser2net on 127.0.0.1:
// network ports of both kinds, the byte trace, and the fleet commands.
// Skipped where ser2net is not installed (scripts/setup.sh installs it).

#include "fixtures.h"

#include "base/textwriter.h"
#include "core/journal.h"
#include "device/networkbackend.h"
#include "programs/programfile.h"

#include "programs/programcompare.h"
#include "sun/sunrule.h"

#include "support/bytes.h"
#include "support/emulatorprocess.h"
#include "support/localzone.h"
#include "support/ser2net.h"
#include "support/tempdir.h"
#include "support/textfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QCoreApplication>
#include <QTcpServer>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QThread>
#include <QUdpSocket>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <set>
#include <vector>

namespace vv {
namespace {

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
    qint64 ms = 0;
};

using test::FileTable;
using test::OtherTable;

class NetworkPorts : public ::testing::Test {
protected:
    // One emulator per device, each with a raw and an RFC 2217 port.
    struct Device {
        std::unique_ptr<test::EmulatorProcess> emulator;
        std::string stateFile;
        quint16 rawPort = 0;
        quint16 telnetPort = 0;
        QString raw() const { return QStringLiteral("socket://127.0.0.1:%1").arg(rawPort); }
        QString telnet() const { return QStringLiteral("rfc2217://127.0.0.1:%1").arg(telnetPort); }
    };

    void SetUp() override
    {
        if (!test::ptyAvailable())
            GTEST_SKIP() << "no pseudo-terminal available";
        if (test::Ser2netProgram().isEmpty())
            GTEST_SKIP() << "ser2net is not installed (scripts/setup.sh installs it)";
        std::optional<test::LanguageTexts> hungarian = test::ReadShippedLanguage("qrvllnghun.lng");
        ASSERT_TRUE(hungarian);
        texts = hungarian->texts;
        // The notes these tests read are checked in English: the settings
        // file names a copy of the shipped English language file (by a short
        // name, as the settings file holds at most 79 characters).
        ASSERT_TRUE(QFile::copy(QStringLiteral(VV_DATA_DIR "/english.lng"), work.path("english.lng")));
        work.write("vorevudoder.cfg", "SP:COM1\r\nenglish.lng");
        ASSERT_TRUE(test::WriteTextFile(work.path("week.dat"), ComposeProgramFile(FileTable())));
        ASSERT_TRUE(test::WriteTextFile(work.path("other.dat"), ComposeProgramFile(OtherTable())));
    }

    // Starts `count` emulators, the n-th holding memories[n] (none: never
    // written), and one ser2net in front of them all.
    void startDevices(const std::vector<std::optional<emu::DeviceMemory>> &memories,
                      const std::vector<std::vector<std::string>> &options = {})
    {
        std::vector<std::string> links;
        for (size_t n = 0; n < memories.size(); ++n) {
            Device device;
            device.emulator = std::make_unique<test::EmulatorProcess>();
            device.stateFile = state.path(QStringLiteral("device%1.state").arg(n)).toStdString();
            links.push_back(state.path(QStringLiteral("tty%1").arg(n)).toStdString());
            ASSERT_TRUE(test::StartEmulator(*device.emulator, device.stateFile, links.back(),
                                            n < options.size() ? options[n] : std::vector<std::string>{}, memories[n]));
            devices.push_back(std::move(device));
        }
        ser2net = std::make_unique<test::Ser2netFront>();
        const QString started = ser2net->start(links, state.path(QString()));
        ASSERT_TRUE(started.isEmpty()) << started.toStdString();
        for (size_t n = 0; n < devices.size(); ++n) {
            devices[n].rawPort = ser2net->ports(n).raw;
            devices[n].telnetPort = ser2net->ports(n).telnet;
        }
    }

    std::optional<emu::DeviceMemory> memory(size_t n) const { return test::ReadDeviceMemory(devices[n].stateFile); }

    // Runs the program with `arguments` until device 0 holds the first half
    // of week.dat, and ends ser2net in the middle of the device's silence
    // that follows (a whole read time-out, 4.5 s), so that the server
    // cannot take an answer with it.
    Outcome runCutOffAfterFirstHalf(const QStringList &arguments)
    {
        QProcess process;
        process.setWorkingDirectory(work.path(QString()));
        process.setProcessEnvironment(userFolders());
        process.start(QStringLiteral(VV_APP_PATH), arguments);
        Outcome outcome;
        if (!process.waitForStarted()) {
            ADD_FAILURE() << "did not start";
            return outcome;
        }
        const auto wanted = test::ImageOf(test::WideRangeTable());
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            const std::optional<emu::DeviceMemory> m = memory(0);
            if (m && std::equal(wanted.begin(), wanted.begin() + wanted.size() / 2, m->image.begin()))
                break;
            if (waited.elapsed() > 30000 || process.state() != QProcess::Running) {
                ADD_FAILURE() << "the first half was not stored: " << process.readAllStandardError().toStdString();
                return outcome;
            }
            QThread::msleep(20);
        }
        QThread::msleep(1500);
        ser2net->kill();
        if (!process.waitForFinished(60000)) {
            ADD_FAILURE() << "did not end";
            return outcome;
        }
        outcome.exitCode = process.exitCode();
        outcome.out = QString::fromUtf8(process.readAllStandardOutput());
        outcome.err = QString::fromUtf8(process.readAllStandardError());
        return outcome;
    }

    // The test's environment with the user's folders (the journal's among
    // them) in the scratch folder, so that no test appends to the real journal.
    QProcessEnvironment userFolders() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), work.path("user-config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), work.path("user-data"));
        return environment;
    }

    Outcome run(const QStringList &arguments) { return runThrough({}, arguments); }

    // The same, the program started by `launcher` (a program and its
    // arguments, given the program's path and arguments after them).
    Outcome runThrough(const QStringList &launcher, const QStringList &arguments)
    {
        QProcess process;
        process.setWorkingDirectory(work.path(QString()));
        process.setProcessEnvironment(userFolders());
        QElapsedTimer timer;
        timer.start();
        if (launcher.isEmpty())
            process.start(QStringLiteral(VV_APP_PATH), arguments);
        else
            process.start(launcher[0], launcher.mid(1) + QStringList{QStringLiteral(VV_APP_PATH)} + arguments);
        Outcome outcome;
        if (!process.waitForFinished(50000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "did not end: " << arguments.join(QLatin1Char(' ')).toStdString();
            return outcome;
        }
        outcome.ms = timer.elapsed();
        outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        outcome.out = QString::fromUtf8(process.readAllStandardOutput());
        outcome.err = QString::fromUtf8(process.readAllStandardError());
        return outcome;
    }

    test::TempDir work;
    test::TempDir state;
    std::vector<Device> devices;
    std::unique_ptr<test::Ser2netFront> ser2net;
    TextTable texts;
};

TEST_F(NetworkPorts, UploadDownloadAndVerifyOverBothKinds)
{
    ASSERT_NO_FATAL_FAILURE(startDevices({std::nullopt}));
    for (const QString &port : {devices[0].raw(), devices[0].telnet()}) {
        SCOPED_TRACE(port.toStdString());
        QFile::remove(QString::fromStdString(devices[0].stateFile));
        const Outcome up = run({QStringLiteral("upload"), QStringLiteral("week.dat"), QStringLiteral("--port"), port,
                                QStringLiteral("--verify")});
        EXPECT_EQ(up.exitCode, 0) << up.err.toStdString();
        const std::optional<emu::DeviceMemory> written = memory(0);
        ASSERT_TRUE(written);
        EXPECT_EQ(written->image, test::ImageOf(test::WideRangeTable()));

        QFile::remove(work.path("fetched.dat"));
        const Outcome down =
            run({QStringLiteral("download"), QStringLiteral("fetched.dat"), QStringLiteral("--port"), port});
        EXPECT_EQ(down.exitCode, 0) << down.err.toStdString();
        EXPECT_EQ(work.read("fetched.dat").toStdString(), test::WithCrLf(ComposeProgramFile(FileTable())));

        EXPECT_EQ(run({QStringLiteral("verify"), QStringLiteral("week.dat"), QStringLiteral("--port"), port}).exitCode,
                  0);
        const Outcome differs = run({QStringLiteral("verify"), QStringLiteral("other.dat"), QStringLiteral("--port"),
                                     port, QStringLiteral("--csv")});
        EXPECT_EQ(differs.exitCode, 3) << differs.err.toStdString();
        EXPECT_EQ(differs.out.count(QLatin1Char('\n')), 1 + 3) << differs.out.toStdString();
    }
}

// The bytes of a trace, each way, without their times.
QString TracedBytes(const QString &trace)
{
    const QRegularExpression line(QStringLiteral("  (sent    |received)  ([0-9a-f ]+)$"),
                                  QRegularExpression::MultilineOption);
    // Runs of one direction as one line: how the milliseconds cut them
    // into lines depends on the server's timing, not on the bytes.
    QString bytes;
    QString direction;
    for (const QRegularExpressionMatch &m : line.globalMatch(trace)) {
        if (m.captured(1).trimmed() != direction) {
            direction = m.captured(1).trimmed();
            bytes += QLatin1Char('\n') + direction;
        }
        bytes += QLatin1Char(' ') + m.captured(2);
    }
    return bytes;
}

// A second RFC 2217 server, written by others than ser2net's authors:
// pyserial's PortManager (Debian's python3-serial) in front of the same
// device carries the same bytes each way as ser2net's Telnet port.
TEST_F(NetworkPorts, PyserialRfc2217ServerCarriesTheSameBytesAsSer2net)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    if (python.isEmpty()
        || QProcess::execute(python, {QStringLiteral("-c"), QStringLiteral("import serial.rfc2217")}) != 0)
        GTEST_SKIP() << "Debian's python3-serial is not installed (scripts/setup.sh installs it)";
    ASSERT_NO_FATAL_FAILURE(startDevices({std::nullopt}));
    const quint16 pyPort = test::FreeTcpPort();
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(python, {QStringLiteral(VV_SOURCE_DIR "/tests/integration/rfc2217server.py"),
                          state.path(QStringLiteral("tty0")), QString::number(pyPort)});
    ASSERT_TRUE(server.waitForReadyRead(10000)) << "the pyserial server did not start";
    ASSERT_TRUE(server.readAll().startsWith("listening"));

    QString traced[2];
    const QString ports[2] = {devices[0].telnet(), QStringLiteral("rfc2217://127.0.0.1:%1").arg(pyPort)};
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(ports[n].toStdString());
        QFile::remove(QString::fromStdString(devices[0].stateFile));
        const QString trace = QStringLiteral("trace%1.txt").arg(n);
        const Outcome up = run({QStringLiteral("upload"), QStringLiteral("week.dat"), QStringLiteral("--port"),
                                ports[n], QStringLiteral("--verify"), QStringLiteral("--trace"), trace});
        EXPECT_EQ(up.exitCode, 0) << up.err.toStdString();
        const std::optional<emu::DeviceMemory> written = memory(0);
        ASSERT_TRUE(written);
        EXPECT_EQ(written->image, test::ImageOf(test::WideRangeTable()));
        traced[n] = TracedBytes(QString::fromUtf8(work.read(trace)));
    }
    EXPECT_FALSE(traced[0].isEmpty());
    EXPECT_EQ(traced[0].toStdString(), traced[1].toStdString());
    server.kill();
    server.waitForFinished();
}

TEST_F(NetworkPorts, PortsFileMapsComToANetworkPort)
{
    ASSERT_NO_FATAL_FAILURE(startDevices({test::MemoryWith(test::WideRangeTable())}));
    work.write("vorevudoder.ports", "COM3 = " + devices[0].telnet().toStdString() + "\n");
    const Outcome o =
        run({QStringLiteral("verify"), QStringLiteral("week.dat"), QStringLiteral("--port"), QStringLiteral("COM3")});
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
}

TEST_F(NetworkPorts, RefusedOrMutePortFailsWithinFiveSecondsSayingWhy)
{
    // Nothing listens on the first; the second accepts (the system's
    // backlog) but never speaks Telnet.
    QTcpServer mute;
    ASSERT_TRUE(mute.listen(QHostAddress::LocalHost, 0));
    const test::ClosedTcpPort refusing;
    ASSERT_NE(refusing.port(), 0);
    const quint16 closed = refusing.port();
    const struct {
        QString port;
        const char *reason;
    } cases[] = {
        {QStringLiteral("socket://127.0.0.1:%1").arg(closed), "refused the connection"},
        {QStringLiteral("rfc2217://127.0.0.1:%1").arg(closed), "refused the connection"},
        {QStringLiteral("rfc2217://127.0.0.1:%1").arg(mute.serverPort()), "did not confirm the serial line settings"},
        // A name is looked up first, within the same bound.
        {QStringLiteral("socket://localhost:%1").arg(closed), "refused the connection"},
        // A name that no server knows: the answer, or the bound where the
        // machine's name service stays silent.
        {QStringLiteral("socket://no-such-host.invalid:2001"), "is not known|did not answer"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.port.toStdString());
        const Outcome o = run({QStringLiteral("verify"), QStringLiteral("week.dat"), QStringLiteral("--port"), c.port});
        EXPECT_EQ(o.exitCode, 1);
        EXPECT_TRUE(o.err.contains(QStringLiteral("cannot open %1: ").arg(c.port))) << o.err.toStdString();
        EXPECT_TRUE(o.err.contains(QRegularExpression(QLatin1String(c.reason)))) << o.err.toStdString();
        // The promise to the operator, not a speed figure: a refused port
        // answers at once, a mute one after the 3.5 s bound.
        EXPECT_LT(o.ms, 5000);
        RecordProperty(c.reason, int(o.ms));
    }
}

// A name server that takes every question and never answers, on a port 53
// of a loopback address of its own, and a launcher that makes it the
// program's only name server: a mount namespace (util-linux's unshare) with
// a resolv.conf and a hosts file of the test's own bound over the system's.
// Only root may do that; elsewhere the tests that need it are skipped.
class SilentNameServer {
public:
    explicit SilentNameServer(const test::TempDir &folder)
    {
        if (::geteuid() != 0)
            return;
        const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
        if (unshare.isEmpty())
            return;
        // Another test run on this machine may hold one address; try others.
        for (int tries = 0; tries < 20 && m_socket.state() != QAbstractSocket::BoundState; ++tries) {
            const quint32 host = QRandomGenerator::global()->bounded(1U << 16U);
            m_address = QHostAddress((127U << 24U) | (53U << 16U) | host | 1U);
            m_socket.bind(m_address, 53);
        }
        if (m_socket.state() != QAbstractSocket::BoundState)
            return;
        // The resolver's longest wait: 30 s a question, five times.
        const QString resolv =
            folder.write(QStringLiteral("resolv.conf"),
                         "nameserver " + m_address.toString().toStdString() + "\noptions timeout:30 attempts:5\n");
        m_hosts = folder.path(QStringLiteral("hosts"));
        m_launcher = {
            unshare,
            QStringLiteral("--mount"),
            QStringLiteral("--"),
            QStringLiteral("sh"),
            QStringLiteral("-c"),
            QStringLiteral(
                R"(mount --bind "$1" /etc/resolv.conf && mount --bind "$2" /etc/hosts && shift 2 && exec "$@")"),
            QStringLiteral("sh"),
            resolv,
            m_hosts};
        setHosts({});
        QProcess probe;
        probe.start(m_launcher[0], m_launcher.mid(1) + QStringList{QStringLiteral("true")});
        if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            m_launcher.clear();
    }

    // Empty where the name server cannot be made the program's.
    const QStringList &launcher() const { return m_launcher; }

    // Names the hosts file gives 127.0.0.1 at once, beside localhost.
    void setHosts(const QStringList &names)
    {
        QFile file(m_hosts);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("127.0.0.1 localhost " + names.join(QLatin1Char(' ')).toUtf8() + "\n::1 localhost\n");
    }

private:
    QUdpSocket m_socket;
    QHostAddress m_address;
    QString m_hosts;
    QStringList m_launcher;
};

// Names whose lookup never ends hold only their own devices, and each of
// them only for one open's bound: the devices whose names resolve are
// served as if the others were not there, and the command ends.
TEST_F(NetworkPorts, NameServerThatNeverAnswersHoldsOnlyItsOwnDevices)
{
    SilentNameServer names(state);
    if (names.launcher().isEmpty())
        GTEST_SKIP() << "a name server of the test's own needs root and util-linux's unshare";
    ASSERT_NO_FATAL_FAILURE(
        startDevices(std::vector<std::optional<emu::DeviceMemory>>(5, test::MemoryWith(test::WideRangeTable()))));
    // 35 devices in the file, five of them on names the hosts file knows,
    // among thirty whose lookup never ends.
    QStringList known;
    std::string file;
    std::vector<std::string> rows;
    for (int n = 0, good = 0; n < 35; ++n) {
        const std::string name = "bell" + std::to_string(n);
        std::string port;
        if (n % 7 == 3) {
            const QString host = QStringLiteral("switch%1.school.test").arg(good);
            known << host;
            const Device &device = devices[size_t(good)];
            port = good % 2 ? "rfc2217://" + host.toStdString() + ":" + std::to_string(device.telnetPort)
                            : "socket://" + host.toStdString() + ":" + std::to_string(device.rawPort);
            rows.push_back(name + "," + port + ",week.dat,agree,0");
            ++good;
        } else {
            port = "socket://" + name + ".hanging.test:2001";
            rows.push_back(name + "," + port + ",week.dat,unreachable,");
        }
        file += "[" + name + "]\nport=" + port + "\nprograms=week.dat\n\n";
    }
    ASSERT_NO_FATAL_FAILURE(names.setHosts(known));
    work.write("vorevudoder.devices", file);

    // The devices file's check of shared ports waits up to one open's bound
    // for the names; the devices' opens join those lookups and wait no
    // longer, so the silent names cost one bound, not two.
    const Outcome fleet =
        runThrough(names.launcher(), {QStringLiteral("fleet"), QStringLiteral("status"), QStringLiteral("--csv")});
    std::cout << "[ time     ] fleet status, 30 silent names and 5 known: " << fleet.ms << " ms\n";
    EXPECT_EQ(fleet.exitCode, 1) << fleet.err.toStdString();
    const QStringList lines = fleet.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 36) << fleet.out.toStdString() << fleet.err.toStdString();
    for (size_t n = 0; n < rows.size(); ++n)
        EXPECT_EQ(lines[qsizetype(n) + 1].toStdString(), rows[n]);
    EXPECT_TRUE(
        fleet.err.contains(QLatin1String("bell0: cannot open socket://bell0.hanging.test:2001: The network port "
                                         "socket://bell0.hanging.test:2001 did not answer within 3.5 seconds.")))
        << fleet.err.toStdString();
    // The promise, not a speed figure: the resolver alone would wait 30 s a
    // question, five times; the command ends at its own bound, far sooner
    // (with room for a loaded or instrumented build).
    EXPECT_LT(fleet.ms, 20000);

    // One command against such a name ends at its bound, not when the
    // lookup would.
    const Outcome one =
        runThrough(names.launcher(), {QStringLiteral("download"), QStringLiteral("fetched.dat"),
                                      QStringLiteral("--port"), QStringLiteral("socket://bell0.hanging.test:2001")});
    std::cout << "[ time     ] download, a silent name: " << one.ms << " ms\n";
    EXPECT_EQ(one.exitCode, 1) << one.err.toStdString();
    EXPECT_TRUE(one.err.contains(QLatin1String("did not answer within 3.5 seconds"))) << one.err.toStdString();
    EXPECT_LT(one.ms, 20000);
    EXPECT_FALSE(QFileInfo::exists(work.path("fetched.dat")));
}

TEST_F(NetworkPorts, TraceRecordsBytesOpensClosesAndAttempts)
{
    ASSERT_NO_FATAL_FAILURE(startDevices({std::nullopt}));
    for (const QString &port : {devices[0].raw(), devices[0].telnet()}) {
        SCOPED_TRACE(port.toStdString());
        QFile::remove(work.path("trace.txt"));
        const Outcome o =
            run({QStringLiteral("set-clock"), QStringLiteral("--at"), QStringLiteral("2029-03-14 09:05:30"),
                 QStringLiteral("--port"), port, QStringLiteral("--trace"), QStringLiteral("trace.txt")});
        EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
        const QString trace = QString::fromUtf8(work.read("trace.txt"));
        const QString stamp = QStringLiteral(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}  )");
        const QString who = QRegularExpression::escape(port) + QStringLiteral("  ");
        for (const QString &line :
             {QStringLiteral("open ") + QRegularExpression::escape(port), QStringLiteral("opened"),
              QStringLiteral("received  37"), QStringLiteral("closed")}) {
            const QRegularExpression wanted(QStringLiteral("^") + stamp + who + line + QStringLiteral("$"),
                                            QRegularExpression::MultilineOption);
            EXPECT_TRUE(wanted.match(trace).hasMatch()) << line.toStdString() << "\n" << trace.toStdString();
        }
        // Every byte sent, in order, whatever lines the milliseconds made.
        QStringList sent;
        const QRegularExpression sentLine(QStringLiteral("^") + stamp + who + QStringLiteral("sent      ([0-9a-f ]+)$"),
                                          QRegularExpression::MultilineOption);
        for (const QRegularExpressionMatch &m : sentLine.globalMatch(trace))
            sent << m.captured(1);
        EXPECT_EQ(sent.join(QLatin1Char(' ')), QStringLiteral("aa ed 03 0e 02 09 05 1e 00 3f")) << trace.toStdString();
        // Only a Telnet port's server sets the line; a raw port says so.
        const bool raw = port.startsWith(QLatin1String("socket:"));
        EXPECT_EQ(trace.contains(QLatin1String("line set to 9600 baud")), !raw) << trace.toStdString();
        EXPECT_EQ(trace.contains(QLatin1String("no line to set on a raw network port; 0 byte")), raw)
            << trace.toStdString();
    }
    // A retried command names its attempts; a silent device is retried.
    QFile::remove(work.path("trace.txt"));
    QTcpServer silent; // accepts, answers nothing
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    const Outcome o = run({QStringLiteral("verify"), QStringLiteral("week.dat"), QStringLiteral("--port"),
                           QStringLiteral("socket://127.0.0.1:%1").arg(silent.serverPort()), QStringLiteral("--trace"),
                           QStringLiteral("trace.txt")});
    EXPECT_EQ(o.exitCode, 1);
    const QString trace = QString::fromUtf8(work.read("trace.txt"));
    EXPECT_TRUE(trace.contains(QLatin1String("attempt 1 of 4"))) << trace.toStdString();
    EXPECT_TRUE(trace.contains(QLatin1String("nothing received within 4520 ms"))) << trace.toStdString();

    // A server that leaves after the request: the trace says the read ended
    // early and why, not that the whole time-out passed.
    QFile::remove(work.path("trace.txt"));
    QTcpServer leaving;
    ASSERT_TRUE(leaving.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&leaving, &QTcpServer::newConnection, &leaving, [&leaving] {
        QTcpSocket *client = leaving.nextPendingConnection();
        QObject::connect(client, &QTcpSocket::readyRead, client, [client] {
            if (client->readAll().contains(char(0xEE)))
                client->abort();
        });
    });
    QProcess verify;
    verify.setWorkingDirectory(work.path(QString()));
    verify.setProcessEnvironment(userFolders());
    verify.start(QStringLiteral(VV_APP_PATH),
                 {QStringLiteral("verify"), QStringLiteral("week.dat"), QStringLiteral("--port"),
                  QStringLiteral("socket://127.0.0.1:%1").arg(leaving.serverPort()), QStringLiteral("--trace"),
                  QStringLiteral("trace.txt")});
    QElapsedTimer waited;
    waited.start();
    while (verify.state() != QProcess::NotRunning && waited.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        verify.waitForFinished(20);
    }
    EXPECT_EQ(verify.exitCode(), 1);
    const QString gone = QString::fromUtf8(work.read("trace.txt"));
    EXPECT_TRUE(gone.contains(QRegularExpression(
        QStringLiteral("nothing received; the read ended after \\d+ ms: The network port .* closed the connection"))))
        << gone.toStdString();
    EXPECT_FALSE(gone.contains(QLatin1String("nothing received within 4520 ms"))) << gone.toStdString();
}

// An upload whose server leaves once the device has stored the first half:
// the command says which bank holds, or may hold, what and where the backup
// is, and the journal keeps the device as one that may hold a mix.
TEST_F(NetworkPorts, UploadCutOffByALeavingServerNamesTheMixAndTheBackup)
{
    struct Case {
        const char *misbehaviour;
        const char *said; // what the command says the device holds
    };
    const Case cases[] = {
        // The device acknowledged the first half as it stored it, and
        // answers nothing to the second.
        {"--block-answer=upload2:none", "bank 1 now holds the new programs and bank 2 the old ones"},
        // The device stored the first half, and its answer never came.
        {"--block-answer=upload1:none:kept", "the device never confirmed it: bank 1 may now hold the new programs and "
                                             "bank 2 the old ones"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.misbehaviour);
        devices.clear();
        ser2net.reset();
        QDir(work.path(QStringLiteral("kept"))).removeRecursively();
        QFile::remove(work.path("user-data/vorevudoder/journal.csv"));
        ASSERT_NO_FATAL_FAILURE(startDevices({test::MemoryWith(OtherTable())}, {{c.misbehaviour}}));
        const Outcome o = runCutOffAfterFirstHalf({QStringLiteral("upload"), QStringLiteral("week.dat"),
                                                   QStringLiteral("--port"), devices[0].raw(),
                                                   QStringLiteral("--backup"), QStringLiteral("kept")});
        EXPECT_EQ(o.exitCode, 1);
        const QString &err = o.err;
        const QStringList backups = QDir(work.path(QStringLiteral("kept"))).entryList(QDir::Files);
        ASSERT_EQ(backups.size(), 1) << err.toStdString();
        EXPECT_TRUE(err.contains(QLatin1String(c.said))) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("kept/") + backups[0])) << err.toStdString();
        const JournalRead journal = ReadJournal(work.path("user-data/vorevudoder/journal.csv"));
        ASSERT_EQ(journal.entries.size(), 1U);
        EXPECT_EQ(journal.entries[0].result, QStringLiteral("partial"));
    }
}

// A sync whose device stores the first half and whose server leaves before
// an answer comes: the device's row says partial, standard error names the
// device and its backup, the journal keeps both, and the run fails.
TEST_F(NetworkPorts, FleetSyncCutOffAfterAnUnconfirmedFirstHalfNamesTheMix)
{
    ASSERT_NO_FATAL_FAILURE(
        startDevices({test::MemoryWith(OtherTable())}, {{"--block-answer=upload1:none:kept"}}));
    work.write("vorevudoder.devices", "[cut]\nport=" + devices[0].telnet().toStdString() + "\nprograms=week.dat\n");
    const Outcome o = runCutOffAfterFirstHalf({QStringLiteral("fleet"), QStringLiteral("sync"), QStringLiteral("--csv"),
                                               QStringLiteral("--backup"), QStringLiteral("kept")});
    EXPECT_EQ(o.exitCode, 1);
    const QString &out = o.out;
    const QString &err = o.err;
    const QStringList lines = out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << out.toStdString() << err.toStdString();
    EXPECT_EQ(lines[1].toStdString(), "cut," + devices[0].telnet().toStdString() + ",week.dat,differ,partial");
    const QStringList backups =
        QDir(work.path(QStringLiteral("kept/cut"))).entryList({QStringLiteral("backup-*.dat")}, QDir::Files);
    ASSERT_EQ(backups.size(), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("cut: the upload was cut off: the device may hold a mix of new and old "
                                            "programs; its programs before the upload are in kept/cut/")
                             + backups[0]))
        << err.toStdString();
    const JournalRead journal = ReadJournal(work.path("user-data/vorevudoder/journal.csv"));
    ASSERT_EQ(journal.entries.size(), 1U);
    EXPECT_EQ(journal.entries[0].result, QStringLiteral("partial"));
    EXPECT_TRUE(journal.entries[0].backup.endsWith(QStringLiteral("kept/cut/") + backups[0]));
}

// Four devices: one that agrees, one that differs, one whose dated file
// switch decides, and one that cannot be reached.
class Fleet : public NetworkPorts {
protected:
    void SetUp() override
    {
        NetworkPorts::SetUp();
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(startDevices({test::MemoryWith(test::WideRangeTable()), test::MemoryWith(OtherTable()),
                                              test::MemoryWith(OtherTable())}));
        work.write("vorevudoder.devices", "# three time switches behind ser2net and one that is off\n"
                                          "[gym]\nport="
                                              + devices[0].telnet().toStdString()
                                              + "\nprograms=week.dat\n\n"
                                                "[hall]\nport = "
                                              + devices[1].raw().toStdString()
                                              + "\nprograms = week.dat\n\n"
                                                "[yard]\nport="
                                              + devices[2].telnet().toStdString()
                                              + "\nprograms=week.dat\n"
                                                "from-2030-01-01=other.dat\nfrom-2030-02-01=week.dat\n\n"
                                                "[shed]\nport=socket://127.0.0.1:"
                                              + std::to_string(shedPort.port()) + "\nprograms=week.dat\n");
    }
    std::string port(size_t n, bool telnet) const
    {
        return (telnet ? devices[n].telnet() : devices[n].raw()).toStdString();
    }
    // The shed's port: refused for the whole test.
    test::ClosedTcpPort shedPort;
};

TEST_F(Fleet, StatusComparesEachDeviceWithTheFileDueThatDay)
{
    const Outcome jan = run({QStringLiteral("fleet"), QStringLiteral("status"), QStringLiteral("--on"),
                             QStringLiteral("2030-01-15"), QStringLiteral("--csv")});
    EXPECT_EQ(jan.exitCode, 1) << "a device was unreachable\n" << jan.err.toStdString();
    const QStringList lines = jan.out.split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 5) << jan.out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("device,port,file,state,differing"));
    EXPECT_EQ(lines[1].toStdString(), "gym," + port(0, true) + ",week.dat,agree,0");
    EXPECT_EQ(lines[2].toStdString(), "hall," + port(1, false) + ",week.dat,differ,3");
    EXPECT_EQ(lines[3].toStdString(), "yard," + port(2, true) + ",other.dat,agree,0");
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("shed,socket://127.0.0.1:"))
                && lines[4].endsWith(QStringLiteral(",week.dat,unreachable,")))
        << lines[4].toStdString();
    EXPECT_TRUE(jan.err.contains(QLatin1String("shed: cannot open socket://127.0.0.1:"))) << jan.err.toStdString();

    // Before the first switch and after the second, yard is due week.dat.
    for (const char *day : {"2029-12-31", "2030-02-01"}) {
        const Outcome o = run({QStringLiteral("fleet"), QStringLiteral("status"), QStringLiteral("--on"),
                               QString::fromUtf8(day), QStringLiteral("--csv")});
        EXPECT_TRUE(o.out.contains(QString::fromStdString("yard," + port(2, true) + ",week.dat,differ,3")))
            << day << "\n"
            << o.out.toStdString();
    }

    // Without the unreachable device the differences decide: exit 3; the
    // plain lines keep the file's order.
    work.write("two.devices", "[gym]\nport=" + port(0, true) + "\nprograms=week.dat\n[hall]\nport=" + port(1, false)
                                  + "\nprograms=week.dat\n");
    const Outcome two = run({QStringLiteral("fleet"), QStringLiteral("status"), QStringLiteral("--devices"),
                             QStringLiteral("two.devices")});
    EXPECT_EQ(two.exitCode, 3) << two.err.toStdString();
    EXPECT_EQ(two.out.toStdString(),
              "gym: the programs agree with week.dat\nhall: 3 program(s) differ from week.dat\n");

    // A program file that cannot be read is exit 2 when every device was reached.
    work.write("missing.devices", "[gym]\nport=" + port(0, true) + "\nprograms=nothing-here.dat\n");
    const Outcome missing = run({QStringLiteral("fleet"), QStringLiteral("status"), QStringLiteral("--devices"),
                                 QStringLiteral("missing.devices"), QStringLiteral("--csv")});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.out.contains(QString::fromStdString("gym," + port(0, true) + ",nothing-here.dat,error,")))
        << missing.out.toStdString();
}

// A device with a sun rule is compared with, and sent, its due file with
// the rule's rows computed for the week of the day served.
TEST_F(Fleet, SyncSendsTheDueFileWithItsSunRowsOfTheWeek)
{
    const QString rule =
        QStringLiteral("outputs=2;place=47.4979,19.0402;on=sunset+15m;off=sunrise-10m;rows=2-44..2-50");
    // The file's rows of the rule are free: a rule never writes over
    // programs of other outputs.
    ProgramTable file = FileTable();
    for (int slot = 93; slot <= 99; ++slot)
        ResetSlot(file, slot);
    ASSERT_TRUE(test::WriteTextFile(work.path("sunweek.dat"), ComposeProgramFile(file)));
    work.write("sun.devices",
               "[gym]\nport=" + port(0, true) + "\nprograms=sunweek.dat\nsun=" + rule.toStdString() + "\n");
    const QStringList sync{QStringLiteral("fleet"), QStringLiteral("sync"), QStringLiteral("--devices"),
                           QStringLiteral("sun.devices"), QStringLiteral("--on"), QStringLiteral("2030-01-15"),
                           QStringLiteral("--csv")};
    const Outcome dry = run(sync + QStringList{QStringLiteral("--dry-run")});
    EXPECT_EQ(dry.exitCode, 3) << dry.err.toStdString();
    EXPECT_TRUE(dry.out.contains(QStringLiteral(",sunweek.dat,differ,would-upload"))) << dry.out.toStdString();
    // The dry run shows the rows it would send.
    for (int row = 44; row <= 50; ++row)
        EXPECT_TRUE(dry.err.contains(QStringLiteral("gym: sun row 2-%1: ").arg(row))) << dry.err.toStdString();

    const Outcome synced = run(sync);
    EXPECT_EQ(synced.exitCode, 0) << synced.err.toStdString();
    ProgramTable expected = file;
    ASSERT_TRUE(ApplySunRules(expected, {*ParseSunRule(rule).rule}, QDate(2030, 1, 15), QTimeZone::systemTimeZone())
                    .ok);
    EXPECT_EQ(memory(0)->image, test::ImageOf(expected));
    EXPECT_EQ(run(sync).exitCode, 0) << "agrees afterwards";

    // A file whose rows of the rule hold other outputs' programs (as a
    // store's sort leaves them): the device is an error and keeps its own.
    work.write("sun.devices", "[gym]\nport=" + port(0, true) + "\nprograms=week.dat\nsun=" + rule.toStdString() + "\n");
    const Outcome refused = run(sync);
    EXPECT_EQ(refused.exitCode, 2) << refused.err.toStdString();
    EXPECT_TRUE(refused.out.contains(QStringLiteral(",week.dat,error,skipped"))) << refused.out.toStdString();
    EXPECT_TRUE(refused.err.contains(QStringLiteral("2-44"))) << refused.err.toStdString();
    EXPECT_EQ(memory(0)->image, test::ImageOf(expected));
}

TEST_F(Fleet, SyncBacksUpUploadsAndVerifiesWhatDiffers)
{
    const Outcome dry = run({QStringLiteral("fleet"), QStringLiteral("sync"), QStringLiteral("--on"),
                             QStringLiteral("2030-01-15"), QStringLiteral("--dry-run"), QStringLiteral("--csv")});
    EXPECT_EQ(dry.exitCode, 1) << dry.err.toStdString();
    EXPECT_TRUE(dry.out.contains(QString::fromStdString("hall," + port(1, false) + ",week.dat,differ,would-upload")))
        << dry.out.toStdString();
    EXPECT_EQ(memory(1)->image, test::ImageOf(OtherTable())) << "a dry run uploads nothing";

    const Outcome o =
        run({QStringLiteral("fleet"), QStringLiteral("sync"), QStringLiteral("--on"), QStringLiteral("2030-01-15"),
             QStringLiteral("--backup"), QStringLiteral("kept"), QStringLiteral("--csv")});
    EXPECT_EQ(o.exitCode, 1) << "shed was unreachable\n" << o.err.toStdString();
    const QStringList lines = o.out.split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 5) << o.out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("device,port,file,state,action"));
    EXPECT_EQ(lines[1].toStdString(), "gym," + port(0, true) + ",week.dat,agree,none");
    EXPECT_EQ(lines[2].toStdString(), "hall," + port(1, false) + ",week.dat,differ,uploaded");
    EXPECT_EQ(lines[3].toStdString(), "yard," + port(2, true) + ",other.dat,agree,none");
    EXPECT_TRUE(lines[4].endsWith(QStringLiteral(",week.dat,unreachable,skipped"))) << lines[4].toStdString();

    EXPECT_EQ(memory(1)->image, test::ImageOf(test::WideRangeTable()));
    const QStringList backups =
        QDir(work.path(QStringLiteral("kept/hall"))).entryList({QStringLiteral("backup-*.dat")}, QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    ProgramTable kept{};
    ASSERT_EQ(ReadProgramFile(work.path("kept/hall/") + backups[0], kept).result, ProgramFileResult::Read);
    EXPECT_TRUE(CompareTables(kept, OtherTable()).empty()) << "the backup holds what the device had";
    EXPECT_FALSE(QFileInfo::exists(work.path("kept/gym"))) << "a device that agrees is not backed up";

    // On the day of the second switch yard is due week.dat: synced, then
    // the whole reachable fleet agrees.
    work.write("reachable.devices",
               work.read("vorevudoder.devices").left(work.read("vorevudoder.devices").indexOf("[shed]")).toStdString());
    const Outcome feb =
        run({QStringLiteral("fleet"), QStringLiteral("sync"), QStringLiteral("--devices"),
             QStringLiteral("reachable.devices"), QStringLiteral("--on"), QStringLiteral("2030-02-01")});
    EXPECT_EQ(feb.exitCode, 0) << feb.out.toStdString() << feb.err.toStdString();
    EXPECT_EQ(memory(2)->image, test::ImageOf(test::WideRangeTable()));
    EXPECT_EQ(run({QStringLiteral("fleet"), QStringLiteral("status"), QStringLiteral("--devices"),
                   QStringLiteral("reachable.devices"), QStringLiteral("--on"), QStringLiteral("2030-02-01")})
                  .exitCode,
              0);
}

// The CSV lines of a clock setting of the four devices: hall's state as given.
void ExpectClockLines(const Outcome &o, const std::string &gym, const std::string &hall, const std::string &yard,
                      const char *hallState)
{
    EXPECT_EQ(o.exitCode, 1) << "shed is unreachable\n" << o.err.toStdString();
    const QStringList lines = o.out.split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 5) << o.out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("device,port,state"));
    EXPECT_EQ(lines[1].toStdString(), "gym," + gym + ",set");
    EXPECT_EQ(lines[2].toStdString(), "hall," + hall + "," + hallState);
    EXPECT_EQ(lines[3].toStdString(), "yard," + yard + ",set");
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("shed,")) && lines[4].endsWith(QStringLiteral(",unreachable")))
        << lines[4].toStdString();
}

TEST_F(Fleet, SetClockSetsEveryReachableClock)
{
    const Outcome o = run({QStringLiteral("fleet"), QStringLiteral("set-clock"), QStringLiteral("--csv")});
    ExpectClockLines(o, port(0, true), port(1, false), port(2, true), "set");
    for (size_t n = 0; n < 3; ++n) {
        const std::optional<emu::DeviceMemory> m = memory(n);
        ASSERT_TRUE(m);
        EXPECT_NE(m->clock, emu::DeviceMemory().clock) << "device " << n;
    }
}

// A stop signal in the middle of a sync: every device still gets its row
// in the file's order (a stalled first one holds back none), the one whose
// upload was cut off is named on standard error with its backup, and the
// notes of each device come in the order things happened.
TEST_F(NetworkPorts, InterruptedFleetSyncReportsEveryDeviceAndNamesTheMix)
{
    // mixed takes the first half of the upload and never answers the
    // second; gym takes it all; odd stores one program wrongly.
    ASSERT_NO_FATAL_FAILURE(
        startDevices({test::MemoryWith(OtherTable()), test::MemoryWith(OtherTable()), test::MemoryWith(OtherTable())},
                     {{"--block-answer=upload2:none"}, {}, {"--corrupt-slot=5"}}));
    work.write("vorevudoder.devices", "[mixed]\nport=" + devices[0].raw().toStdString()
                                          + "\nprograms=week.dat\n[gym]\nport=" + devices[1].telnet().toStdString()
                                          + "\nprograms=week.dat\n[odd]\nport=" + devices[2].raw().toStdString()
                                          + "\nprograms=week.dat\n");
    QProcess sync;
    sync.setWorkingDirectory(work.path(QString()));
    sync.setProcessEnvironment(userFolders());
    sync.start(QStringLiteral(VV_APP_PATH), {QStringLiteral("fleet"), QStringLiteral("sync"), QStringLiteral("--csv"),
                                             QStringLiteral("--backup"), QStringLiteral("kept")});
    ASSERT_TRUE(sync.waitForStarted());
    // Stopped once gym and odd are done and mixed waits for the answer to
    // its second half.
    const auto wanted = test::ImageOf(test::WideRangeTable());
    QElapsedTimer waited;
    waited.start();
    auto firstHalfNew = [&] {
        const std::optional<emu::DeviceMemory> m = memory(0);
        return m && std::equal(wanted.begin(), wanted.begin() + wanted.size() / 2, m->image.begin());
    };
    while (!(memory(1) && memory(1)->image == wanted && firstHalfNew()
             && QDir(work.path(QStringLiteral("kept/odd"))).exists())) {
        ASSERT_LT(waited.elapsed(), 30000) << "the devices were not served";
        ASSERT_EQ(sync.state(), QProcess::Running) << sync.readAllStandardError().toStdString();
        QThread::msleep(50);
    }
    QThread::msleep(2500); // odd's read-back
    ::kill(pid_t(sync.processId()), SIGINT);
    ASSERT_TRUE(sync.waitForFinished(10000));
    EXPECT_EQ(sync.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sync.exitCode(), 130);
    const QString out = QString::fromUtf8(sync.readAllStandardOutput());
    const QString err = QString::fromUtf8(sync.readAllStandardError());
    const QStringList lines = out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << out.toStdString() << err.toStdString();
    EXPECT_EQ(lines[1].toStdString(), "mixed," + devices[0].raw().toStdString() + ",week.dat,interrupted,partial");
    EXPECT_EQ(lines[2].toStdString(), "gym," + devices[1].telnet().toStdString() + ",week.dat,differ,uploaded");
    EXPECT_EQ(lines[3].toStdString(), "odd," + devices[2].raw().toStdString() + ",week.dat,differ,failed");

    const QStringList backups =
        QDir(work.path(QStringLiteral("kept/mixed"))).entryList({QStringLiteral("backup-*.dat")}, QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("mixed: the upload was cut off: the device may hold a mix of new and old "
                                            "programs; its programs before the upload are in kept/mixed/")
                             + backups[0]))
        << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("interrupted (SIGINT)"))) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("gym: the upload was cut off"))) << err.toStdString();
    // odd: the device's acceptance first, then what the read-back found.
    const qsizetype accepted = err.indexOf(QStringLiteral("odd: The device has accepted the data."));
    const qsizetype kept = err.indexOf(QStringLiteral("odd: uploaded, but the device kept other programs"));
    EXPECT_GE(accepted, 0) << err.toStdString();
    EXPECT_GT(kept, accepted) << err.toStdString();

    // The journal holds what the stopped run did, one line per device.
    const JournalRead journal = ReadJournal(work.path("user-data/vorevudoder/journal.csv"));
    ASSERT_EQ(journal.entries.size(), 3U);
    const char *results[] = {"partial", "uploaded", "failed"};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(journal.entries[i].result.toStdString(), results[i]) << journal.entries[i].device.toStdString();
    EXPECT_TRUE(journal.entries[0].backup.endsWith(QStringLiteral("kept/mixed/") + backups[0]))
        << journal.entries[0].backup.toStdString();
}

// Two devices on one port, however the port is written, refuse the devices
// file with both lines before any device is served.
TEST_F(NetworkPorts, DevicesSharingAPortAreRefusedWithBothLines)
{
    ASSERT_NO_FATAL_FAILURE(startDevices({test::MemoryWith(OtherTable())}));
    const std::string port = std::to_string(devices[0].rawPort);
    work.write("shared.devices",
               "[gym]\nport=socket://127.0.0.1:" + port
                   + "\nprograms=week.dat\n\n[hall]\nprograms=week.dat\nport=rfc2217://localhost:" + port + "\n");
    for (const char *command : {"status", "sync", "set-clock"}) {
        SCOPED_TRACE(command);
        const Outcome o = run({QStringLiteral("fleet"), QString::fromLatin1(command), QStringLiteral("--devices"),
                               QStringLiteral("shared.devices")});
        EXPECT_EQ(o.exitCode, 2) << o.err.toStdString();
        EXPECT_TRUE(o.err.contains(QStringLiteral("shared.devices:7: the device hall is on the port of gym (line 2)")))
            << o.err.toStdString();
        EXPECT_TRUE(o.out.isEmpty()) << o.out.toStdString();
    }
    EXPECT_EQ(memory(0)->image, test::ImageOf(OtherTable())) << "nothing was uploaded";
}

TEST_F(Fleet, EveryDeviceOfASyncIsJournalledAndPrintedBack)
{
    const Outcome o =
        run({QStringLiteral("fleet"), QStringLiteral("sync"), QStringLiteral("--on"), QStringLiteral("2030-01-15"),
             QStringLiteral("--backup"), QStringLiteral("kept"), QStringLiteral("--csv")});
    EXPECT_EQ(o.exitCode, 1) << o.err.toStdString();
    // The sync's own CSV keeps its columns.
    EXPECT_TRUE(o.out.startsWith(QStringLiteral("device,port,file,state,action\r\n"))) << o.out.toStdString();

    const JournalRead journal = ReadJournal(work.path("user-data/vorevudoder/journal.csv"));
    EXPECT_EQ(journal.unreadable, 0);
    ASSERT_EQ(journal.entries.size(), 4U);
    struct Want {
        const char *device;
        std::string port;
        const char *result;
        int differing;
    };
    const Want wanted[] = {{"gym", port(0, true), "agree", 0},
                           {"hall", port(1, false), "uploaded", 3},
                           {"yard", port(2, true), "agree", 0},
                           {"shed", {}, "unreachable", -1}};
    for (size_t i = 0; i < 4; ++i) {
        const JournalEntry &e = journal.entries[i];
        SCOPED_TRACE(wanted[i].device);
        EXPECT_EQ(e.device.toStdString(), wanted[i].device);
        if (!wanted[i].port.empty()) {
            EXPECT_EQ(e.port.toStdString(), wanted[i].port);
        }
        EXPECT_EQ(e.command, QStringLiteral("fleet sync"));
        EXPECT_EQ(e.result.toStdString(), wanted[i].result);
        EXPECT_EQ(e.differing, wanted[i].differing);
        EXPECT_LE(qAbs(e.time.secsTo(QDateTime::currentDateTime())), 120);
    }
    // The backup a device was given is named in its line.
    EXPECT_TRUE(journal.entries[1].backup.contains(QStringLiteral("kept/hall/backup-")))
        << journal.entries[1].backup.toStdString();
    EXPECT_TRUE(QFileInfo::exists(journal.entries[1].backup));
    EXPECT_TRUE(journal.entries[0].backup.isEmpty());

    // Printed back: one device, a day on, and for scripts.
    const Outcome hall =
        run({QStringLiteral("fleet"), QStringLiteral("journal"), QStringLiteral("--device"), QStringLiteral("HALL")});
    EXPECT_EQ(hall.exitCode, 0) << hall.err.toStdString();
    const QStringList hallLines = hall.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(hallLines.size(), 1) << hall.out.toStdString();
    EXPECT_TRUE(hallLines[0].contains(QStringLiteral("  hall  "))
                && hallLines[0].contains(QStringLiteral("  fleet sync  uploaded  3  ")))
        << hallLines[0].toStdString();
    const Outcome later = run({QStringLiteral("fleet"), QStringLiteral("journal"), QStringLiteral("--since"),
                               QDate::currentDate().addDays(1).toString(Qt::ISODate), QStringLiteral("--csv")});
    EXPECT_EQ(later.exitCode, 0);
    EXPECT_EQ(later.out, QStringLiteral("time,device,port,command,result,differing,backup\r\n"));
    const Outcome all = run({QStringLiteral("fleet"), QStringLiteral("journal"), QStringLiteral("--csv")});
    EXPECT_EQ(all.out.count(QStringLiteral("\r\n")), 5) << all.out.toStdString();
}

// The journal knows when each clock was set; after a change of the PC's
// offset from UTC only the clocks set before it are set again.
TEST_F(Fleet, SetClockIfStaleSetsOnlyTheClocksAChangeOfSummerTimeLeftOff)
{
    const test::LocalZone zone("Europe/Budapest");
    const QString journal = work.path("user-data/vorevudoder/journal.csv");
    // gym before the change, hall since, yard and shed never.
    ASSERT_TRUE(AppendJournal(journal, JournalEntry{zone.weeksBack(true),
                                                    QStringLiteral("gym"),
                                                    devices[0].telnet(),
                                                    QStringLiteral("fleet set-clock"),
                                                    QStringLiteral("set"),
                                                    -1,
                                                    {}}));
    ASSERT_TRUE(AppendJournal(journal, JournalEntry{QDateTime::currentDateTime().addSecs(-60),
                                                    QStringLiteral("hall"),
                                                    devices[1].raw(),
                                                    QStringLiteral("fleet set-clock"),
                                                    QStringLiteral("set"),
                                                    -1,
                                                    {}}));
    const Outcome o = run(
        {QStringLiteral("fleet"), QStringLiteral("set-clock"), QStringLiteral("--if-stale"), QStringLiteral("--csv")});
    ExpectClockLines(o, port(0, true), port(1, false), port(2, true), "current");
    EXPECT_NE(memory(0)->clock, emu::DeviceMemory().clock);
    EXPECT_EQ(memory(1)->clock, emu::DeviceMemory().clock) << "hall's clock was left alone";
    EXPECT_NE(memory(2)->clock, emu::DeviceMemory().clock);

    // The settings are journalled; hall, left alone, is not.
    const JournalRead read = ReadJournal(journal);
    std::set<QString> setNow;
    for (size_t i = 2; i < read.entries.size(); ++i)
        setNow.insert(read.entries[i].device + QLatin1Char(' ') + read.entries[i].result);
    EXPECT_EQ(setNow, (std::set<QString>{QStringLiteral("gym set"), QStringLiteral("yard set"),
                                         QStringLiteral("shed unreachable")}));
}

} // namespace
} // namespace vv
