// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/serialbackend.h"

namespace vv {

// A port that hands every call to another one: the base of a port that
// watches or records the calls of another (a byte trace, a count of the
// device's answers) and overrides only those it looks at. The thread and
// the stop reach the inner port too.
class ForwardingBackend : public SerialBackend {
public:
    explicit ForwardingBackend(SerialBackend &inner)
        : m_inner(inner)
    {
    }

    bool open(const QString &systemName) override { return m_inner.open(systemName); }
    bool saveState() override { return m_inner.saveState(); }
    bool applyLineSettings() override { return m_inner.applyLineSettings(); }
    QString lineNote() const override { return m_inner.lineNote(); }
    void clearRtsSetDtr() override { m_inner.clearRtsSetDtr(); }
    void restoreState() override { m_inner.restoreState(); }
    bool close() override { return m_inner.close(); }
    bool writeByte(uint8_t byte) override { return m_inner.writeByte(byte); }
    bool writesBursts() const override { return m_inner.writesBursts(); }
    bool writeBytes(const QByteArray &bytes) override { return m_inner.writeBytes(bytes); }
    int readByte(int timeoutMs) override { return m_inner.readByte(timeoutMs); }
    void moveToThread(QThread *thread) override { m_inner.moveToThread(thread); }
    void setInterrupted(bool on) override { m_inner.setInterrupted(on); }
    int lastError() const override { return m_inner.lastError(); }
    QString errorString() const override { return m_inner.errorString(); }

protected:
    SerialBackend &inner() { return m_inner; }

private:
    SerialBackend &m_inner;
};

} // namespace vv
