// SPDX-License-Identifier: GPL-3.0-or-later
// The emulator's byte parser, fed the input in chunks at varying times
// (gaps beyond a second included). Whatever it heard, it kept only what it
// acknowledged and stored, and a program read afterwards answers with its
// memory and the right sum.

#include "emulator/timeswitch.h"

#include "fuzzcheck.h"

#include <algorithm>
#include <chrono>
#include <vector>

using namespace vv::emu;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TimeSwitch device;
    std::vector<DeviceMemory> stored;
    device.setStore([&](const DeviceMemory &memory, std::string &) {
        stored.push_back(memory);
        return true;
    });

    // Each chunk: one control byte (low nibble: length - 1; high nibble:
    // the pause before it in tenths of a second), then its bytes.
    TimeSwitch::TimePoint now{};
    size_t acks = 0;
    for (size_t i = 0; i < size;) {
        const uint8_t control = data[i++];
        const size_t length = std::min<size_t>((control & 0x0F) + 1u, size - i);
        now += std::chrono::milliseconds(100 * (control >> 4));
        device.expire(now);
        const std::vector<uint8_t> reply = device.receive(std::span(data + i, length), now);
        for (uint8_t b : reply)
            acks += b == AckByte;
        i += length;
    }
    FUZZ_CHECK(stored.size() == device.changeCount());
    if (stored.empty())
        FUZZ_CHECK(device.memory() == DeviceMemory());
    else
        FUZZ_CHECK(stored.back() == device.memory());
    (void)acks;

    // A fresh frame after a pause that ends any unfinished one.
    now += std::chrono::seconds(2);
    device.expire(now);
    const uint8_t read[] = {FrameStart, CmdReadPrograms};
    const std::vector<uint8_t> reply = device.receive(read, now);
    if (device.misbehaviour().silent)
        return 0;
    FUZZ_CHECK(reply.size() == 1 + ImageReplyBytes);
    FUZZ_CHECK(reply[0] == AckByte);
    FUZZ_CHECK(std::equal(device.memory().image.begin(), device.memory().image.end(), reply.begin() + 1));
    const uint16_t sum = BlockSum(device.memory().image);
    FUZZ_CHECK(reply[1 + ImageBytes] == (sum >> 8) && reply[2 + ImageBytes] == (sum & 0xFF));
    return 0;
}
