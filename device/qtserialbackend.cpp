// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/qtserialbackend.h"

#include "device/portmap.h"

#include "base/systemerror.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/ioctl.h>
#include <csignal>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <vector>
#endif

namespace vv {

namespace {

// The port's own sentences, in the language of the messages they end up in.
struct PortText {
    Q_DECLARE_TR_FUNCTIONS(vv::SerialPort)
};

constexpr int kBaudRate = 9600;
constexpr int kWriteTimeoutMs = 251; // write per byte 1 ms + write constant 250 ms
// A read waits in steps of at most this long, so that an interruption from
// another thread ends it soon; the read's own time-out is unchanged.
constexpr qint64 kInterruptStepMs = 25;

// 9600 baud, 8 data bits, no parity, one stop bit. Before open these only
// record what open applies; on an open port they take effect at once.
bool SetLineSettings(QSerialPort &port)
{
    return port.setBaudRate(kBaudRate) && port.setDataBits(QSerialPort::Data8) && port.setParity(QSerialPort::NoParity)
           && port.setStopBits(QSerialPort::OneStop);
}

QString MissingSentence(const QString &name)
{
    return PortText::tr("There is no serial port %1.").arg(name);
}

QString BusySentence(const QString &name)
{
    return PortText::tr("The serial port %1 is in use by another program.").arg(name);
}

QString CannotOpenSentence(const QString &name, const QString &reason)
{
    return PortText::tr("The serial port %1 could not be opened: %2.").arg(name, reason);
}

#ifndef Q_OS_WIN
// A group entry with this many bytes of names is not looked at further.
constexpr size_t kLargestGroupEntry = size_t(1) << 20;

// The group that may use the device (dialout on Debian), from the device
// itself; "dialout" when it cannot be told.
QString DeviceGroup(const QString &name)
{
    struct stat info {};
    if (::stat(QFile::encodeName(name).constData(), &info) == 0) {
        // The reentrant lookup: ports are opened on worker threads.
        const long suggested = ::sysconf(_SC_GETGR_R_SIZE_MAX);
        std::vector<char> buffer(suggested > 0 ? size_t(suggested) : size_t(1024));
        group entry{};
        group *found = nullptr;
        int error = 0;
        while ((error = ::getgrgid_r(info.st_gid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE
               && buffer.size() < kLargestGroupEntry)
            buffer.resize(buffer.size() * 2);
        if (error == 0 && found && found->gr_name && found->gr_gid != 0)
            return QString::fromLocal8Bit(found->gr_name);
    }
    return QStringLiteral("dialout");
}

QString DeniedSentence(const QString &name)
{
    QString sentence = PortText::tr("Permission to use the serial port %1 was denied.").arg(name);
#ifdef Q_OS_LINUX
    const QString groupName = DeviceGroup(name);
    sentence +=
        PortText::tr(" Its group is %1: add your user to it (sudo adduser $USER %1) and log in again.").arg(groupName);
#endif
    return sentence;
}

int LastErrno()
{
    return errno != 0 ? errno : EIO;
}

QString OpenFailureSentence(const QString &name, int error)
{
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return MissingSentence(name);
    case EBUSY:
        return BusySentence(name);
    case EACCES:
    case EPERM:
        return DeniedSentence(name);
    case ENOTTY:
        return QStringLiteral("%1 is not a serial port.").arg(name);
    default:
        return CannotOpenSentence(name, SystemErrorText(error));
    }
}

// QSerialPort claims a port with a lock file named "LCK.." followed by the
// port's path (without a leading "/dev/", each '/' made '_'). A path too
// long for such a name cannot be locked, and QSerialPort reports that as a
// permission error, the same as a lock that another program holds.
bool LockFileNameTooLong(const QString &location)
{
    return QFile::encodeName(LockFileName(location)).size() > NAME_MAX;
}

// The folders QSerialPort may keep its lock files in, in the order it tries
// them: the lock is in the first of them that it may write.
constexpr const char *kLockFolders[] = {"/var/lock", "/etc/locks", "/var/spool/locks",  "/var/spool/uucp",
                                        "/tmp",      "/var/tmp",   "/var/lock/lockdev", "/run/lock"};

// The process a lock file names, or 0 when it names none that can be told:
// the lock convention writes the process number first, as ASCII digits
// (QSerialPort's lock adds its program and host on the following lines).
pid_t LockOwner(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd == -1)
        return 0;
    char text[64] = {};
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0)
        return 0;
    long pid = 0;
    size_t i = 0;
    while (i < size_t(got) && text[i] == ' ')
        ++i;
    for (; i < size_t(got) && text[i] >= '0' && text[i] <= '9' && pid < 100000000; ++i)
        pid = pid * 10 + (text[i] - '0');
    return pid_t(pid);
}

bool ProcessIsGone(pid_t pid)
{
    return pid > 0 && ::kill(pid, 0) == -1 && errno == ESRCH;
}

// A lock left by a process that has ended (killed, or crashed before it
// could remove it) claims the port for nobody: it is removed, as the lock
// convention allows, so that the port can be had at once rather than when
// the lock has grown old. A lock of a running process is left alone.
void RemoveStaleLock(const QString &location)
{
    const QByteArray name = QFile::encodeName(LockFileName(location));
    for (const char *folder : kLockFolders) {
        const QByteArray path = QByteArray(folder) + '/' + name;
        if (ProcessIsGone(LockOwner(path)))
            ::unlink(path.constData());
    }
}

// The lock file that this process holds on the port, once opened.
QByteArray OwnLockPath(const QString &location)
{
    const QByteArray name = QFile::encodeName(LockFileName(location));
    for (const char *folder : kLockFolders) {
        const QByteArray path = QByteArray(folder) + '/' + name;
        if (LockOwner(path) == ::getpid())
            return path;
    }
    return {};
}

// The process number a lock file's first bytes hold, read with system calls
// alone; 0 when none.
long LockOwnerAt(int folderFd, const char *name)
{
    const int fd = ::openat(folderFd, name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd == -1)
        return 0;
    char text[32];
    const ssize_t got = ::read(fd, text, sizeof text);
    ::close(fd);
    long pid = 0;
    ssize_t i = 0;
    while (i < got && text[i] == ' ')
        ++i;
    for (; i < got && text[i] >= '0' && text[i] <= '9' && pid < 100000000; ++i)
        pid = pid * 10 + (text[i] - '0');
    return pid;
}

QSerialPort::FlowControl FlowControlOf(const termios &t)
{
    if (t.c_cflag & CRTSCTS)
        return QSerialPort::HardwareControl;
    if (t.c_iflag & (IXON | IXOFF))
        return QSerialPort::SoftwareControl;
    return QSerialPort::NoFlowControl;
}
#endif

} // namespace

#ifndef Q_OS_WIN
void QtSerialBackend::removeOwnLocks()
{
    // Every "LCK.." file of the lock folders that names this process: a
    // port being opened or closed on another thread at this moment is
    // covered as well as the ports the watcher was told of. The folders are
    // read with getdents64, which unlike readdir allocates nothing.
    const long self = long(::getpid());
    for (const char *folder : kLockFolders) {
        const int dir = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir == -1)
            continue;
        alignas(8) char entries[4096];
        for (;;) {
            const long got = ::syscall(SYS_getdents64, dir, entries, sizeof entries);
            if (got <= 0)
                break;
            for (long at = 0; at < got;) {
                const auto *entry = reinterpret_cast<const dirent64 *>(entries + at);
                at += entry->d_reclen;
                if (std::strncmp(entry->d_name, "LCK..", 5) == 0 && LockOwnerAt(dir, entry->d_name) == self)
                    ::unlinkat(dir, entry->d_name, 0);
            }
        }
        ::close(dir);
    }
}
#else
void QtSerialBackend::removeOwnLocks() {}
#endif

QtSerialBackend::QtSerialBackend() = default;

QtSerialBackend::~QtSerialBackend()
{
    if (m_port.isOpen())
        restoreState();
    close();
}

void QtSerialBackend::failWith(int error, const QString &sentence)
{
    m_lastError = error;
    m_errorString = sentence;
}

#ifndef Q_OS_WIN

bool QtSerialBackend::open(const QString &systemName)
{
    if (m_port.isOpen() || m_snapshotFd != -1)
        close();
    m_lastError = 0;
    m_errorString.clear();

    // QSerialPort would put "/dev/" before a name without a slash; the link
    // takes such a name as a path, so it is made absolute first.
    // A link (/dev/serial/by-id/..., an emulator's terminal) is opened and
    // locked as the device it points to, so that the lock file names the
    // device as every other program's lock does (LCK..ttyUSB0).
    const QString location = RealDevicePath(systemName);

    // The port's own descriptor: it reads the settings as found, before
    // QSerialPort's open changes them, and its errno names the reason when
    // the port cannot be had.
    const int fd = ::open(QFile::encodeName(location).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd == -1) {
        const int error = LastErrno();
        failWith(error, OpenFailureSentence(location, error));
        return false;
    }
    if (::tcgetattr(fd, &m_savedTermios) == -1) {
        const int error = LastErrno();
        ::close(fd);
        failWith(error, OpenFailureSentence(location, error == EINVAL ? ENOTTY : error));
        return false;
    }
    m_haveModemLines = ::ioctl(fd, TIOCMGET, &m_savedModemLines) != -1;
    // From here on the settings as found can be put back through either
    // descriptor, whatever QSerialPort changes.
    tellWatcher(fd);

    m_port.setPortName(location);
    SetLineSettings(m_port);
    m_port.setFlowControl(FlowControlOf(m_savedTermios));
    // QSerialPort also puts the termios back as it found them (the same as
    // the snapshot) when it closes, so a close without restoreState() after
    // a failed applyLineSettings() leaves the port as found too.

    RemoveStaleLock(location);
    const bool opened = m_port.open(QIODevice::ReadWrite);
    const int openErrno = LastErrno();
    m_lockPath = opened ? OwnLockPath(location) : QByteArray();
    tellWatcher(opened ? int(m_port.handle()) : -1);
    if (opened) {
        // Kept until the port is closed: closing one of two descriptors of
        // a terminal can wait for the terminal's other side (a
        // pseudo-terminal's master wakes up to it), which delayed the
        // window's start-up by up to a few milliseconds.
        m_snapshotFd = fd;
        return true;
    }
    ::close(fd);

    switch (m_port.error()) {
    case QSerialPort::PermissionError:
        if (LockFileNameTooLong(location)) {
            failWith(ENAMETOOLONG,
                     PortText::tr("The path of the serial port %1 is too long for the name of its lock file; "
                                  "use a shorter path or link to it.")
                         .arg(location));
            break;
        }
        // The device itself opened above, so what refused is the lock that
        // another program holds on the port.
        failWith(EBUSY, BusySentence(location));
        break;
    case QSerialPort::DeviceNotFoundError:
        failWith(ENOENT, MissingSentence(location));
        break;
    default:
        failWith(openErrno, CannotOpenSentence(location, m_port.errorString()));
        break;
    }
    return false;
}

bool QtSerialBackend::saveState()
{
    // The snapshot was taken at open; here the opened port only has to show
    // that its settings can be read.
    termios probe{};
    if (::tcgetattr(int(m_port.handle()), &probe) == -1) {
        const int error = LastErrno();
        failWith(error,
                 PortText::tr("The settings of the serial port could not be read: %1.").arg(SystemErrorText(error)));
        return false;
    }
    return true;
}

void QtSerialBackend::restoreState()
{
    const int fd = int(m_port.handle());
    if (fd == -1)
        return;
    ::tcsetattr(fd, TCSANOW, &m_savedTermios);
    if (m_haveModemLines) {
        int set = m_savedModemLines & (TIOCM_DTR | TIOCM_RTS);
        int clear = ~m_savedModemLines & (TIOCM_DTR | TIOCM_RTS);
        if (set != 0)
            ::ioctl(fd, TIOCMBIS, &set);
        if (clear != 0)
            ::ioctl(fd, TIOCMBIC, &clear);
    }
}

#else // Q_OS_WIN

bool QtSerialBackend::open(const QString &systemName)
{
    if (m_port.isOpen())
        m_port.close();
    m_lastError = 0;
    m_errorString.clear();

    // QSerialPort reads the port's line state and time-outs before it
    // changes them and writes them back at close; flow control is left as
    // QSerialPort's default.
    m_port.setPortName(systemName);
    SetLineSettings(m_port);
    if (m_port.open(QIODevice::ReadWrite))
        return true;

    const int error = int(::GetLastError());
    switch (m_port.error()) {
    case QSerialPort::DeviceNotFoundError:
        failWith(error, MissingSentence(systemName));
        break;
    case QSerialPort::PermissionError:
        // Windows refuses a port that another program holds with "access
        // denied".
        failWith(error, BusySentence(systemName));
        break;
    default:
        failWith(error, CannotOpenSentence(systemName, m_port.errorString()));
        break;
    }
    return false;
}

bool QtSerialBackend::saveState()
{
    return m_port.isOpen();
}

void QtSerialBackend::restoreState()
{
    // Done by QSerialPort when the port is closed.
}

#endif

bool QtSerialBackend::applyLineSettings()
{
    if (SetLineSettings(m_port))
        return true;
#ifdef Q_OS_WIN
    const int error = int(::GetLastError());
#else
    const int error = LastErrno();
#endif
    failWith(error, PortText::tr("The serial port does not take 9600 baud, 8 data bits, "
                                 "no parity, one stop bit: %1.")
                        .arg(m_port.errorString()));
    return false;
}

void QtSerialBackend::clearRtsSetDtr()
{
    // A pseudo-terminal, or a port in hardware flow control, refuses these.
    m_port.setRequestToSend(false);
    m_port.setDataTerminalReady(true);
}

bool QtSerialBackend::close()
{
#ifndef Q_OS_WIN
    tellWatcher(-1);
#endif
    // QSerialPort lets go of the descriptor and the lock even when the
    // system reports an error on closing, so the port is always released.
    if (m_port.isOpen())
        m_port.close();
#ifndef Q_OS_WIN
    if (m_snapshotFd != -1) {
        ::close(m_snapshotFd);
        m_snapshotFd = -1;
    }
#endif
    return true;
}

bool QtSerialBackend::writeByte(uint8_t byte)
{
    if (!m_port.isOpen())
        return false;
    const char c = char(byte);
    if (m_port.write(&c, 1) != 1)
        return false;
    return m_port.waitForBytesWritten(kWriteTimeoutMs);
}

int QtSerialBackend::readByte(int timeoutMs)
{
    if (!m_port.isOpen())
        return -1;
    // Bytes that came with an earlier one wait in QSerialPort's buffer.
    // Otherwise block in the system until input arrives or the time is up;
    // a failed or timed-out wait ends the read.
    const QDeadlineTimer deadline(timeoutMs);
    while (m_port.bytesAvailable() == 0) {
        if (m_interrupted)
            return -1;
        const qint64 remaining = deadline.remainingTime();
        if (remaining <= 0)
            return -1;
        m_port.clearError();
        if (!m_port.waitForReadyRead(int(qMin(remaining, kInterruptStepMs)))
            && m_port.error() != QSerialPort::TimeoutError)
            return -1;
    }
    char c = 0;
    if (!m_port.getChar(&c))
        return -1;
    return static_cast<unsigned char>(c);
}

} // namespace vv
