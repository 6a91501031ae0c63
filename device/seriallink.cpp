// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/seriallink.h"

#include "base/operatorprompts.h"
#include "core/networkport.h"
#include "device/cancel.h"
#include "device/portmap.h"
#include "device/serialbackend.h"

#include <QThread>

#include <algorithm>
#include <exception>
#include <utility>

namespace vv {

SerialLink::SerialLink(SerialBackend &backend, OperatorPrompts &ui)
    : m_backend(backend)
    , m_ui(ui)
{
}

SerialLink::~SerialLink()
{
    joinOpening();
}

void SerialLink::setPortName(const QString &name)
{
    finishOpening();
    m_portName = name;
}

void SerialLink::OpenPort()
{
    finishOpening();
    open(true);
}

void SerialLink::OpenPortAtStartUpAside()
{
    finishOpening();
    if (m_open)
        return;
    QThread *home = QThread::currentThread();
    m_holdMessages = true;
    m_opening.reset(QThread::create([this, home] {
        try {
            openAtStartUp();
        } catch (const std::exception &error) {
            m_openError = QString::fromLocal8Bit(error.what());
        }
        // Only the thread that has the port's objects can hand them on.
        m_current->moveToThread(home);
    }));
    m_opening->setObjectName(QStringLiteral("port open"));
    m_current->moveToThread(m_opening.get());
    m_opening->start();
}

void SerialLink::joinOpening() const
{
    if (!m_opening)
        return;
    m_opening->wait();
    m_opening.reset();
}

void SerialLink::finishOpening() const
{
    if (!m_opening)
        return;
    joinOpening();
    // Said in the order the open said it, now on the caller's thread.
    const QStringList held = std::exchange(m_heldMessages, {});
    m_holdMessages = false;
    for (const QString &text : held)
        m_ui.showMessage(text);
}

void SerialLink::say(const QString &text)
{
    if (m_holdMessages)
        m_heldMessages.append(text);
    else
        m_ui.showMessage(text);
}

void SerialLink::openAtStartUp()
{
    // A network port is connected by the first command instead: start-up
    // must not wait for a server that may be far away or down.
    if (IsNetworkPortName(SystemPortName(m_portName, m_portsFile.isEmpty() ? PortsFilePath() : m_portsFile)))
        return;
    open(false);
}

void SerialLink::open(bool dropStaleInput)
{
    if (m_open)
        return;

    // A missing or busy port is not reported here: the command that needed
    // it fails at its first acknowledgement with its own message.
    if (!m_current->open(SystemPortName(m_portName, m_portsFile.isEmpty() ? PortsFilePath() : m_portsFile))) {
        m_openError = m_current->errorString();
        return;
    }
    m_openError.clear();

    if (!m_current->saveState()) {
        m_openError = m_current->errorString();
        say(QStringLiteral("GetCommState Error! (%1)").arg(m_current->lastError()));
        m_current->close();
        return;
    }
    if (!m_current->applyLineSettings()) {
        m_openError = m_current->errorString();
        say(QStringLiteral("SetCommState Error! (%1)\n").arg(m_current->lastError()));
        m_current->close();
        return;
    }
    m_current->clearRtsSetDtr();
    m_open = true;

    // A late answer to an earlier command may still wait in the input; it
    // must not be taken for the next acknowledgement.
    if (dropStaleInput)
        receiveWithin(kStaleReadTimeoutMs);
}

void SerialLink::ClosePort()
{
    finishOpening();
    if (!m_open)
        return;
    m_current->restoreState();
    if (m_current->close())
        m_open = false;
    else
        m_ui.showMessage(QStringLiteral("COM exit error !"));
}

void SerialLink::cancel()
{
    if (!m_cancel)
        return;
    m_cancel->raise();
    m_current->setInterrupted(true);
}

void SerialLink::clearCancel()
{
    if (!m_cancel)
        return;
    m_cancel->reset();
    m_current->setInterrupted(false);
}

void SerialLink::moveToThread(QThread *thread)
{
    finishOpening();
    m_current->moveToThread(thread);
}

bool SerialLink::SendByte(uint8_t byte)
{
    if (m_cancel)
        m_cancel->check();
    // Counted first, so a byte sent on a closed link still enters the sum.
    // Unsigned arithmetic: the sum wraps instead of overflowing.
    RunningSum = int32_t(uint32_t(RunningSum) + byte);
    if (!m_open)
        return false;
    if (m_gathering) {
        m_gathered += char(byte);
        return true;
    }
    return m_current->writeByte(byte);
}

SerialLink::Burst::Burst(SerialLink &link)
    : m_link(link)
{
    m_link.m_gathering = m_link.m_current->writesBursts();
    m_link.m_gathered.clear();
}

SerialLink::Burst::~Burst()
{
    m_link.m_gathering = false;
    m_link.m_gathered.clear();
}

bool SerialLink::Burst::send()
{
    if (!m_link.m_gathering)
        return true;
    m_link.m_gathering = false;
    const QByteArray bytes = std::exchange(m_link.m_gathered, QByteArray());
    if (bytes.isEmpty())
        return true;
    if (m_link.m_cancel)
        m_link.m_cancel->check();
    if (!m_link.m_open)
        return false;
    return m_link.m_current->writeBytes(bytes);
}

int SerialLink::ReceiveByte()
{
    return receiveWithin(kReadTimeoutMs);
}

int SerialLink::ReceiveByteBefore(QDeadlineTimer deadline)
{
    const qint64 left = deadline.remainingTime();
    if (left == 0) {
        if (m_cancel)
            m_cancel->check();
        return NoByte;
    }
    return receiveWithin(left < 0 ? kReadTimeoutMs : int(std::min<qint64>(left, kReadTimeoutMs)));
}

int SerialLink::receiveWithin(int timeoutMs)
{
    if (m_cancel)
        m_cancel->check();
    if (!m_open)
        return NoByte;
    const int byte = m_current->readByte(timeoutMs);
    if (m_cancel)
        m_cancel->check();
    return byte >= 0 && byte <= 255 ? byte : NoByte;
}

void SerialLink::ChangePort(const QString &name)
{
    finishOpening();
    if (m_open) {
        ClosePort();
        m_portName = name;
        OpenPort();
    } else {
        m_portName = name;
    }
}

} // namespace vv
