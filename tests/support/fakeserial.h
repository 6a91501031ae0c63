// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/serialbackend.h"

#include "support/clocks.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

namespace vv::test {

// What the scripted device does once the PC has written `after` more bytes:
// the reply bytes arrive in the input (an empty reply: it stays silent).
struct DeviceStep {
    int after;
    QByteArray reply;
};

// An in-memory serial port with a scripted device behind it. It records
// every call and every byte written, answers from the script, and can be
// told to fail any of the steps that may fail.
class FakeBackend : public SerialBackend {
public:
    explicit FakeBackend(VirtualClock &clock)
        : m_clock(clock)
    {
    }

    bool failOpen = false;
    bool failSave = false;
    bool failApply = false;
    bool failClose = false;
    int errorNumber = 87;
    // Bytes that may still be written before every write fails, as on a
    // connection that is gone; negative: no limit.
    int writesLeft = -1;

    QStringList calls;             // "open:NAME", "save", "apply", "lines", "restore", "close", "read:MS"
    QByteArray written;            // every byte written, over all sessions
    std::deque<uint8_t> input;     // bytes the device has sent and the PC not yet read
    std::deque<DeviceStep> script; // the device's answers, in order, over all attempts
    bool open_ = false;

    void queue(const QByteArray &bytes)
    {
        for (char c : bytes)
            input.push_back(uint8_t(c));
    }

    bool open(const QString &systemName) override
    {
        calls << QStringLiteral("open:") + systemName;
        if (failOpen)
            return false;
        open_ = true;
        return true;
    }
    bool saveState() override
    {
        calls << QStringLiteral("save");
        return !failSave;
    }
    bool applyLineSettings() override
    {
        calls << QStringLiteral("apply");
        return !failApply;
    }
    void clearRtsSetDtr() override { calls << QStringLiteral("lines"); }
    void restoreState() override { calls << QStringLiteral("restore"); }
    bool close() override
    {
        calls << QStringLiteral("close");
        if (failClose)
            return false;
        open_ = false;
        return true;
    }
    bool writeByte(uint8_t byte) override
    {
        if (writesLeft == 0)
            return false;
        if (writesLeft > 0)
            --writesLeft;
        written.append(char(byte));
        if (!script.empty() && ++m_sinceStep == script.front().after) {
            queue(script.front().reply);
            script.pop_front();
            m_sinceStep = 0;
        }
        return true;
    }
    int readByte(int timeoutMs) override
    {
        calls << QStringLiteral("read:%1").arg(timeoutMs);
        if (input.empty()) {
            m_clock.elapsedMs += timeoutMs;
            return -1;
        }
        const int byte = input.front();
        input.pop_front();
        return byte;
    }
    int lastError() const override { return errorNumber; }
    QString errorString() const override { return QStringLiteral("fake port refused"); }

private:
    VirtualClock &m_clock;
    int m_sinceStep = 0;
};

} // namespace vv::test
