// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/anyportbackend.h"

#include "core/networkport.h"
#include "device/networkports.h"

#include <cerrno>

namespace vv {
namespace {

// Stands in for the network ports when their module cannot be loaded:
// every open fails with the reason.
class UnavailableNetworkPorts final : public SerialBackend {
public:
    explicit UnavailableNetworkPorts(QString why)
        : m_why(std::move(why))
    {
    }
    bool open(const QString &) override { return false; }
    bool saveState() override { return false; }
    bool applyLineSettings() override { return false; }
    void clearRtsSetDtr() override {}
    void restoreState() override {}
    bool close() override { return true; }
    bool writeByte(uint8_t) override { return false; }
    int readByte(int) override { return -1; }
    int lastError() const override { return ENOENT; }
    QString errorString() const override { return m_why; }

private:
    QString m_why;
};

} // namespace

AnyPortBackend::AnyPortBackend() = default;

AnyPortBackend::~AnyPortBackend() = default;

bool AnyPortBackend::open(const QString &systemName)
{
    // The other kind may still hold a port from before.
    current().close();
    m_network = IsNetworkPortName(systemName);
    if (m_network && !m_net) {
        QString why;
        if (NetworkPorts *ports = LoadNetworkPorts(&why))
            m_netOwned = ports->newBackend();
        else
            m_netOwned = std::make_unique<UnavailableNetworkPorts>(why);
        m_net = m_netOwned.get();
        // A stop raised before the backend was there holds for it too.
        m_net.load()->setInterrupted(m_interrupted);
    }
    return current().open(systemName);
}

void AnyPortBackend::moveToThread(QThread *thread)
{
    m_serial.moveToThread(thread);
    if (SerialBackend *net = m_net)
        net->moveToThread(thread);
}

void AnyPortBackend::setInterrupted(bool on)
{
    m_interrupted = on;
    m_serial.setInterrupted(on);
    if (SerialBackend *net = m_net)
        net->setInterrupted(m_interrupted);
}

} // namespace vv
