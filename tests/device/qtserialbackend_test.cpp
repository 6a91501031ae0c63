// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/qtserialbackend.h"
#include "device/portmap.h"
#include "device/seriallink.h"

#include "support/recordingui.h"
#include "support/tempdir.h"
#include "support/textlanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSysInfo>

#include <gtest/gtest.h>

#ifndef Q_OS_WIN
#include "support/pty.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace vv {
namespace {

#ifndef Q_OS_WIN

// QSerialPort's notifiers want an application object on the thread.
void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "device_tests";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
    // The port's sentences are compared in English.
    test::UseTextLanguageNamed("en");
}

// A pseudo-terminal: the backend opens the slave side as its port, the test
// plays the device on the master side.
class PtyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::ptyAvailable())
            GTEST_SKIP() << "no pseudo-terminal available";
        EnsureApplication();
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_NE(master, -1);
        ASSERT_EQ(::grantpt(master), 0);
        ASSERT_EQ(::unlockpt(master), 0);
        slavePath = QString::fromLocal8Bit(::ptsname(master));
        // The slave stays open here so that its settings outlive the
        // backend's close, as a real port's do.
        holder = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
        ASSERT_NE(holder, -1);
        // A fresh pseudo-terminal echoes like a console; a serial line
        // does not, so bytes that the device sends before the port is
        // opened must not come back to it.
        termios t{};
        ::tcgetattr(holder, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(holder, TCSANOW, &t);
    }
    void TearDown() override
    {
        if (holder != -1)
            ::close(holder);
        if (master != -1)
            ::close(master);
    }

    termios slaveSettings() const
    {
        termios t{};
        ::tcgetattr(holder, &t);
        return t;
    }

    // Reads what the port sent, waiting at most a second for the first byte.
    QByteArray fromPort(int count) const
    {
        QByteArray bytes;
        while (bytes.size() < count) {
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, 1000) != 1)
                break;
            char buffer[64];
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            bytes.append(buffer, n);
        }
        return bytes;
    }

    void toPort(const QByteArray &bytes) const
    {
        ASSERT_EQ(::write(master, bytes.data(), size_t(bytes.size())), bytes.size());
    }

    int master = -1;
    int holder = -1;
    QString slavePath;
};

TEST_F(PtyTest, RunsAtNineSixHundredAndPutsTheFoundSettingsBack)
{
    termios found = slaveSettings();
    ::cfsetispeed(&found, B1200);
    ::cfsetospeed(&found, B1200);
    found.c_cflag = (found.c_cflag & ~CSIZE) | CS7 | PARENB | CSTOPB | CRTSCTS;
    found.c_lflag |= ICANON | ECHO;
    found.c_cc[VMIN] = 3;
    found.c_cc[VTIME] = 7;
    ASSERT_EQ(::tcsetattr(holder, TCSANOW, &found), 0);
    found = slaveSettings();

    QtSerialBackend backend;
    ASSERT_TRUE(backend.open(slavePath)) << backend.errorString().toStdString();
    ASSERT_TRUE(backend.saveState());
    ASSERT_TRUE(backend.applyLineSettings()) << backend.errorString().toStdString();
    backend.clearRtsSetDtr();

    const termios running = slaveSettings();
    EXPECT_EQ(::cfgetospeed(&running), speed_t(B9600));
    EXPECT_EQ(running.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(running.c_cflag & (PARENB | CSTOPB), 0u);
    EXPECT_NE(running.c_cflag & CRTSCTS, 0u) << "flow control stays as found";
    EXPECT_EQ(running.c_lflag & (ICANON | ECHO), 0u) << "raw: every byte value passes";

    backend.restoreState();
    ASSERT_TRUE(backend.close());
    const termios after = slaveSettings();
    EXPECT_EQ(::cfgetospeed(&after), ::cfgetospeed(&found));
    EXPECT_EQ(after.c_cflag, found.c_cflag);
    EXPECT_EQ(after.c_iflag, found.c_iflag);
    EXPECT_EQ(after.c_lflag, found.c_lflag);
    EXPECT_EQ(after.c_cc[VMIN], 3);
    EXPECT_EQ(after.c_cc[VTIME], 7);
}

TEST_F(PtyTest, BytesTravelUnchangedAndWaitingBytesAreKept)
{
    QtSerialBackend backend;
    ASSERT_TRUE(backend.open(slavePath));
    ASSERT_TRUE(backend.applyLineSettings());

    for (int b : {0x00, 0x0A, 0x0D, 0x11, 0x13, 0x1A, 0x7F, 0xFF})
        EXPECT_TRUE(backend.writeByte(uint8_t(b)));
    EXPECT_EQ(fromPort(8), QByteArray("\x00\x0A\x0D\x11\x13\x1A\x7F\xFF", 8));

    toPort(QByteArray("\x37\x00\xFF", 3));
    EXPECT_EQ(backend.readByte(1000), 0x37);
    EXPECT_EQ(backend.readByte(1000), 0x00);
    EXPECT_EQ(backend.readByte(1000), 0xFF);
    EXPECT_EQ(backend.readByte(30), -1) << "nothing more came";
    backend.close();
    EXPECT_EQ(backend.readByte(30), -1);
    EXPECT_FALSE(backend.writeByte(1));
}

TEST_F(PtyTest, LinkTalksThroughTheRealPort)
{
    QtSerialBackend backend;
    test::RecordingUi ui;
    SerialLink link(backend, ui);
    link.setPortName(slavePath);
    toPort(QByteArray("\x37"));
    link.OpenPort();
    ASSERT_TRUE(link.isOpen()) << link.openErrorText().toStdString();
    link.SendByte(0xAA);
    link.SendByte(0xEE);
    EXPECT_EQ(fromPort(2), QByteArray("\xAA\xEE"));
    toPort(QByteArray("\x41"));
    EXPECT_EQ(link.ReceiveByte(), 0x41) << "the byte waiting at open was dropped, the answer is read";
    link.ClosePort();
    EXPECT_FALSE(link.isOpen());
    EXPECT_TRUE(ui.events.isEmpty());
}

TEST_F(PtyTest, SecondUserFindsThePortBusy)
{
    QtSerialBackend first;
    ASSERT_TRUE(first.open(slavePath));
    QtSerialBackend second;
    EXPECT_FALSE(second.open(slavePath));
    EXPECT_EQ(second.lastError(), EBUSY);
    EXPECT_TRUE(second.errorString().contains(QStringLiteral("in use"))) << second.errorString().toStdString();

    first.close();
    EXPECT_TRUE(second.open(slavePath)) << "released at close";
}

// Every descriptor the backend opens is closed again: at close, at a new
// open, when the port is found busy and when the backend goes.
TEST_F(PtyTest, LeavesNoDescriptorOpen)
{
    auto openDescriptors = [] { return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files).size(); };
    const qsizetype before = openDescriptors();
    {
        QtSerialBackend backend;
        ASSERT_TRUE(backend.open(slavePath));
        EXPECT_GT(openDescriptors(), before);
        ASSERT_TRUE(backend.open(slavePath)) << "opened again over itself";
        QtSerialBackend second;
        EXPECT_FALSE(second.open(slavePath));
        ASSERT_TRUE(backend.close());
        EXPECT_EQ(openDescriptors(), before);
        ASSERT_TRUE(backend.open(slavePath));
    }
    EXPECT_EQ(openDescriptors(), before);
}

// A port named by a link (however long its path) is opened and locked as
// the device the link points to, so that other programs see the lock under
// the device's own name.
TEST_F(PtyTest, LinkIsOpenedAndLockedAsItsDevice)
{
    test::TempDir dir;
    const QString folder = dir.path(QString(200, QLatin1Char('d')));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString longPath = folder + QLatin1Char('/') + QString(60, QLatin1Char('p'));
    ASSERT_TRUE(QFile::link(slavePath, longPath));
    QtSerialBackend backend;
    ASSERT_TRUE(backend.open(longPath)) << backend.errorString().toStdString();
    // QSerialPort writes its lock into the first of these folders it may.
    const QString lockName = LockFileName(RealDevicePath(slavePath));
    EXPECT_TRUE(lockName.startsWith(QStringLiteral("LCK..pts_"))) << lockName.toStdString();
    bool locked = false;
    for (const char *lockFolder : {"/var/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp", "/tmp", "/var/tmp",
                                   "/var/lock/lockdev", "/run/lock"})
        locked = locked || QFile::exists(QLatin1String(lockFolder) + QLatin1Char('/') + lockName);
    EXPECT_TRUE(locked) << lockName.toStdString();
    EXPECT_TRUE(backend.close());
}

// A lock whose process has ended (killed before it could remove it) claims
// the port for nobody: the next open takes the port at once. A lock of a
// running process still keeps the port.
TEST_F(PtyTest, StaleLockIsTakenOverAndALiveOneIsNot)
{
    const QString lockName = LockFileName(RealDevicePath(slavePath));
    QString lockPath;
    {
        QtSerialBackend backend;
        ASSERT_TRUE(backend.open(slavePath)) << backend.errorString().toStdString();
        for (const char *folder : {"/var/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp", "/tmp", "/var/tmp",
                                   "/var/lock/lockdev", "/run/lock"}) {
            if (lockPath.isEmpty() && QFile::exists(QLatin1String(folder) + QLatin1Char('/') + lockName))
                lockPath = QLatin1String(folder) + QLatin1Char('/') + lockName;
        }
        ASSERT_FALSE(lockPath.isEmpty());
        EXPECT_TRUE(backend.close());
    }
    ASSERT_FALSE(QFile::exists(lockPath));

    // A process that has ended, and a lock in its name as the lock convention
    // writes it.
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    auto writeLock = [&lockPath](pid_t pid) {
        QFile lock(lockPath);
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lock.write(QByteArray::number(pid) + "\n" + QCoreApplication::applicationFilePath().toUtf8() + "\n"
                   + QSysInfo::machineHostName().toUtf8() + "\n");
    };
    writeLock(child);
    {
        QtSerialBackend backend;
        EXPECT_TRUE(backend.open(slavePath)) << backend.errorString().toStdString();
        EXPECT_TRUE(backend.close());
    }
    EXPECT_FALSE(QFile::exists(lockPath));

    // This process is running: its lock is kept and the port refused.
    writeLock(::getpid());
    {
        QtSerialBackend backend;
        EXPECT_FALSE(backend.open(slavePath));
        EXPECT_EQ(backend.lastError(), EBUSY) << backend.errorString().toStdString();
    }
    EXPECT_TRUE(QFile::exists(lockPath));
    QFile::remove(lockPath);
}

TEST(QtSerialBackendTest, PortsThatCannotBeOpenedSayWhy)
{
    EnsureApplication();
    test::TempDir dir;
    const QString plainFile = dir.write("not-a-port", "x");
    const struct {
        QString path;
        int error;
        const char *sentence;
    } cases[] = {
        {dir.path("ttyUSB9"), ENOENT, "There is no serial port"},
        {plainFile, ENOTTY, "is not a serial port"},
    };
    for (const auto &c : cases) {
        QtSerialBackend backend;
        EXPECT_FALSE(backend.open(c.path));
        EXPECT_EQ(backend.lastError(), c.error);
        EXPECT_TRUE(backend.errorString().contains(QString::fromUtf8(c.sentence)))
            << backend.errorString().toStdString();
        EXPECT_TRUE(backend.errorString().contains(c.path));
    }
}

#endif

} // namespace
} // namespace vv
