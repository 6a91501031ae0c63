// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/qtserialbackend.h"
#include "device/serialbackend.h"

#include <atomic>
#include <memory>

namespace vv {

// The backend behind every port name the operator may give: a network
// port (socket://HOST:PORT, rfc2217://HOST:PORT) goes to the network ports'
// backend (device/networkports.h), made at the first network port, and
// anything else to the system's serial port. The choice is made anew at
// every open.
class AnyPortBackend final : public SerialBackend {
public:
    AnyPortBackend();
    ~AnyPortBackend() override;

    bool open(const QString &systemName) override;
    bool saveState() override { return current().saveState(); }
    bool applyLineSettings() override { return current().applyLineSettings(); }
    QString lineNote() const override { return current().lineNote(); }
    void clearRtsSetDtr() override { current().clearRtsSetDtr(); }
    void restoreState() override { current().restoreState(); }
    bool close() override { return current().close(); }
    bool writeByte(uint8_t byte) override { return current().writeByte(byte); }
    bool writesBursts() const override { return current().writesBursts(); }
    bool writeBytes(const QByteArray &bytes) override { return current().writeBytes(bytes); }
    int readByte(int timeoutMs) override { return current().readByte(timeoutMs); }
    int lastError() const override { return current().lastError(); }
    QString errorString() const override { return current().errorString(); }
    void moveToThread(QThread *thread) override;
    void setInterrupted(bool on) override;

    // The serial port part, for what only a local port has (the watcher
    // that puts its settings back when the process is stopped).
    QtSerialBackend &serial() { return m_serial; }

private:
    SerialBackend &current() { return m_network ? *m_net.load() : static_cast<SerialBackend &>(m_serial); }
    const SerialBackend &current() const
    {
        return m_network ? *m_net.load() : static_cast<const SerialBackend &>(m_serial);
    }

    QtSerialBackend m_serial;
    // Made by the first open of a network port, on the thread of that open,
    // and kept; setInterrupted() may read it from any thread.
    std::unique_ptr<SerialBackend> m_netOwned;
    std::atomic<SerialBackend *> m_net{nullptr};
    std::atomic<bool> m_interrupted{false};
    bool m_network = false;
};

} // namespace vv
