// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/serialbackend.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

#include <memory>
#include <mutex>

namespace vv {

// A text file for field support that records what passes on the device
// ports: every byte each way, the opens and closes of the ports and the
// attempts of the commands, one event a line behind a time stamp to the
// millisecond. Lines of several ports (served side by side) may be
// written from several threads; each is written whole.
//
//   2026-03-14 09:05:30.120  gym  open rfc2217://127.0.0.1:2001
//   2026-03-14 09:05:30.131  gym  opened
//   2026-03-14 09:05:30.152  gym  sent      aa ee
//   2026-03-14 09:05:30.171  gym  received  37
//
// Bytes of one direction that pass within the same millisecond share a
// line (at most 16 a line).
//
// Each line also goes to the logging category "vorevudoder.device" at debug
// level when that is on (-v, or QT_LOGGING_RULES), which Qt's message
// handler writes to standard error.
class ByteTrace {
public:
    // Opens the file for appending (created if missing). Null, with the
    // reason in *error, when it cannot be opened.
    static std::unique_ptr<ByteTrace> open(const QString &path, QString *error);
    // A trace without a file: its lines go to the logging category only.
    static std::unique_ptr<ByteTrace> logOnly();

    // A line of its own, such as the command that runs or an attempt.
    void note(const QString &port, const QString &text);

    // Writes a line as it is formed by TracingBackend.
    void line(const QDateTime &when, const QString &port, const QString &text);

    QString path() const { return m_file.fileName(); }

private:
    explicit ByteTrace(const QString &path);

    std::mutex m_mutex;
    QFile m_file;
};

// Whether the logging category of the device exchange is on for debug
// lines ("vorevudoder.device.debug=true").
bool DeviceExchangeLogged();

// A serial backend that writes to a trace what passes through another.
// `port` names the device in each line (a device of the fleet, or the
// port name).
class TracingBackend final : public SerialBackend {
public:
    TracingBackend(SerialBackend &inner, ByteTrace &trace, QString port);
    ~TracingBackend() override;

    bool open(const QString &systemName) override;
    bool saveState() override;
    bool applyLineSettings() override;
    void clearRtsSetDtr() override;
    void restoreState() override;
    bool close() override;
    bool writeByte(uint8_t byte) override;
    bool writesBursts() const override { return m_inner.writesBursts(); }
    bool writeBytes(const QByteArray &bytes) override;
    int readByte(int timeoutMs) override;
    int lastError() const override { return m_inner.lastError(); }
    QString errorString() const override { return m_inner.errorString(); }
    void moveToThread(QThread *thread) override { m_inner.moveToThread(thread); }
    void setInterrupted(bool on) override { m_inner.setInterrupted(on); }

    // An attempt of a device command starts.
    void attempt(int number, int of);

private:
    enum class Direction { None, Sent, Received };
    void bytePassed(Direction direction, uint8_t byte);
    void event(const QString &text);
    void flush();

    SerialBackend &m_inner;
    ByteTrace &m_trace;
    QString m_port;
    // The bytes of the line being formed: their direction and millisecond.
    Direction m_direction = Direction::None;
    QDateTime m_when;
    QByteArray m_bytes;
};

} // namespace vv
