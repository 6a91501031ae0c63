// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/networkbackend.h"
#include "device/qtserialbackend.h"
#include "device/serialbackend.h"

namespace vv {

// The backend behind every port name the operator may give: a network
// port (socket://HOST:PORT, rfc2217://HOST:PORT) goes to NetworkBackend,
// anything else to the system's serial port. The choice is made anew at
// every open.
class AnyPortBackend final : public SerialBackend {
public:
    bool open(const QString &systemName) override;
    bool saveState() override { return current().saveState(); }
    bool applyLineSettings() override { return current().applyLineSettings(); }
    QString lineNote() const override { return current().lineNote(); }
    void clearRtsSetDtr() override { current().clearRtsSetDtr(); }
    void restoreState() override { current().restoreState(); }
    bool close() override { return current().close(); }
    bool writeByte(uint8_t byte) override { return current().writeByte(byte); }
    int readByte(int timeoutMs) override { return current().readByte(timeoutMs); }
    int lastError() const override { return current().lastError(); }
    QString errorString() const override { return current().errorString(); }
    void moveToThread(QThread *thread) override
    {
        m_serial.moveToThread(thread);
        m_net.moveToThread(thread);
    }
    void setInterrupted(bool on) override
    {
        m_serial.setInterrupted(on);
        m_net.setInterrupted(on);
    }

    // The serial port part, for what only a local port has (the watcher
    // that puts its settings back when the process is stopped).
    QtSerialBackend &serial() { return m_serial; }

private:
    SerialBackend &current() { return m_network ? static_cast<SerialBackend &>(m_net) : m_serial; }
    const SerialBackend &current() const { return m_network ? static_cast<const SerialBackend &>(m_net) : m_serial; }

    QtSerialBackend m_serial;
    NetworkBackend m_net;
    bool m_network = false;
};

} // namespace vv
