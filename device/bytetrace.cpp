// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/bytetrace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>

namespace vv {

namespace {

// Writes a time-stamped trace of the exchange with the device to a file, to the debug log or to
// both. TracingBackend wraps another backend: it passes the calls on, returns the inner results
// unchanged and hands bytes and outcomes to ByteTrace, which writes the lines. Bytes are gathered
// into runs, and an event writes out the pending run first, so the lines keep the order in which
// things happened.
constexpr qsizetype kBytesPerLine = 16;
// A read that returns this much before its time-out still counts as one
// that ran out of time (timers are not exact to the millisecond).
constexpr qint64 kEarlyEndSlackMs = 5;

// The texts of this file, under one translation context.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(vv::ByteTrace)
};

} // namespace

// The threshold is warnings, so debug lines appear only when a logging rule turns them on for this
// category.
Q_LOGGING_CATEGORY(DeviceExchange, "vorevudoder.device", QtWarningMsg)

bool DeviceExchangeLogged()
{
    return DeviceExchange().isDebugEnabled();
}

// The file is never opened here, so line() stops after the log.
std::unique_ptr<ByteTrace> ByteTrace::logOnly()
{
    return std::unique_ptr<ByteTrace>(new ByteTrace(QString()));
}

ByteTrace::ByteTrace(const QString &path)
    : m_file(path)
{
}

std::unique_ptr<ByteTrace> ByteTrace::open(const QString &path, QString *error)
{
    std::unique_ptr<ByteTrace> trace(new ByteTrace(path));
    // Append mode keeps what earlier traces left in the same file.
    if (!trace->m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        if (error)
            *error = trace->m_file.errorString();
        return nullptr;
    }
    return trace;
}

void ByteTrace::note(const QString &port, const QString &text)
{
    line(QDateTime::currentDateTime(), port, text);
}

void ByteTrace::line(const QDateTime &when, const QString &port, const QString &text)
{
    const QByteArray bytes = (when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QStringLiteral("  ") + port
                              + QStringLiteral("  ") + text + QLatin1Char('\n'))
                                 .toUtf8();
    // One lock covers the log and the file, so lines from several threads come out whole and in
    // the same order in both.
    const std::lock_guard<std::mutex> lock(m_mutex);
    // The last byte is the newline, which the log adds by itself.
    if (DeviceExchangeLogged())
        qCDebug(DeviceExchange).noquote() << QString::fromUtf8(bytes.chopped(1));
    if (!m_file.isOpen())
        return;
    m_file.write(bytes);
    // Kept on disk line by line: a trace is most wanted when the program
    // did not end as it should.
    m_file.flush();
}

TracingBackend::TracingBackend(SerialBackend &inner, ByteTrace &trace, QString port)
    : m_inner(inner)
    , m_trace(trace)
    , m_port(std::move(port))
{
}

// Writes out a run that is still pending. The trace is held by reference, so it must outlive this
// object.
TracingBackend::~TracingBackend()
{
    flush();
}

// Writes the pending run under the time of its first byte and empties it. With nothing pending it
// does nothing, so it can be called at any point.
void TracingBackend::flush()
{
    if (m_bytes.isEmpty())
        return;
    // "sent" is padded to the eight characters of "received", so the hex columns line up.
    const QString what = m_direction == Direction::Sent ? QStringLiteral("sent    ") : QStringLiteral("received");
    m_trace.line(m_when, m_port, what + QStringLiteral("  ") + QString::fromLatin1(m_bytes.toHex(' ')));
    m_bytes.clear();
    m_direction = Direction::None;
}

void TracingBackend::event(const QString &text)
{
    flush();
    m_trace.note(m_port, text);
}

void TracingBackend::bytePassed(Direction direction, uint8_t byte)
{
    const QDateTime now = QDateTime::currentDateTime();
    // A run ends when the direction turns, when it is full or when the millisecond changes. Twenty
    // bytes sent within one millisecond thus give a line of 16 and a line of 4.
    if (direction != m_direction || m_bytes.size() >= kBytesPerLine
        || now.toMSecsSinceEpoch() != m_when.toMSecsSinceEpoch())
        flush();
    if (m_bytes.isEmpty()) {
        m_direction = direction;
        m_when = now;
    }
    m_bytes += char(byte);
}

void TracingBackend::attempt(int number, int of)
{
    event(Texts::tr("attempt %1 of %2").arg(number).arg(of));
}

bool TracingBackend::open(const QString &systemName)
{
    // Noted before the call, so that an open that hangs still leaves a line.
    event(Texts::tr("open %1").arg(systemName));
    const bool ok = m_inner.open(systemName);
    event(ok ? Texts::tr("opened") : Texts::tr("not opened: %1").arg(m_inner.errorString()));
    return ok;
}

bool TracingBackend::saveState()
{
    const bool ok = m_inner.saveState();
    if (!ok)
        event(Texts::tr("line state not read: %1").arg(m_inner.errorString()));
    return ok;
}

bool TracingBackend::applyLineSettings()
{
    const bool ok = m_inner.applyLineSettings();
    if (!ok)
        event(Texts::tr("line not set: %1").arg(m_inner.errorString()));
    else if (const QString note = m_inner.lineNote(); !note.isEmpty())
        event(note);
    else
        event(Texts::tr("line set to 9600 baud, 8 data bits, no parity, one stop bit"));
    return ok;
}

void TracingBackend::clearRtsSetDtr()
{
    m_inner.clearRtsSetDtr();
}

void TracingBackend::restoreState()
{
    m_inner.restoreState();
}

bool TracingBackend::close()
{
    // Pending bytes go out before the port is closed, so they are in the trace even if the close
    // does not return.
    flush();
    const bool ok = m_inner.close();
    event(ok ? Texts::tr("closed") : Texts::tr("not closed"));
    return ok;
}

bool TracingBackend::writeByte(uint8_t byte)
{
    const bool ok = m_inner.writeByte(byte);
    if (ok)
        bytePassed(Direction::Sent, byte);
    else
        event(Texts::tr("byte %1 not sent").arg(byte, 2, 16, QLatin1Char('0')));
    return ok;
}

bool TracingBackend::writeBytes(const QByteArray &bytes)
{
    const bool ok = m_inner.writeBytes(bytes);
    if (ok) {
        for (const char byte : bytes)
            bytePassed(Direction::Sent, uint8_t(byte));
    } else {
        // How many bytes went out is not known here, so the whole block is listed as one event and
        // none is counted as sent.
        event(Texts::tr("bytes not all sent: %1").arg(QString::fromLatin1(bytes.toHex(' '))));
    }
    return ok;
}

int TracingBackend::readByte(int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    const int byte = m_inner.readByte(timeoutMs);
    // A value outside 0 to 255 is no byte: it is traced as nothing received and returned as it
    // came.
    if (byte >= 0 && byte <= 255) {
        bytePassed(Direction::Received, uint8_t(byte));
        return byte;
    }
    // A read that ended before its time (the connection closed, a stop)
    // says so, with the time it really took.
    const qint64 took = waited.elapsed();
    const QString why = m_inner.errorString();
    // With a time-out of 100 ms, a read that returns empty after 96 ms counts as timed out, since
    // 96 + 5 reaches 100. One that returns after 40 ms is reported as ended early, with the
    // backend's reason if it gives one.
    if (took + kEarlyEndSlackMs >= timeoutMs || why.isEmpty())
        event(took + kEarlyEndSlackMs >= timeoutMs
                  ? Texts::tr("nothing received within %1 ms").arg(timeoutMs)
                  : Texts::tr("nothing received; the read ended after %1 ms").arg(took));
    else
        event(Texts::tr("nothing received; the read ended after %1 ms: %2").arg(took).arg(why));
    return byte;
}

} // namespace vv
