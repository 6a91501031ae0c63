// SPDX-License-Identifier: GPL-3.0-or-later
// The emulator's line from the PC, fed bursts and asked for its bytes at
// varying times, dropped now and then. Paced, every byte reaches the device
// in order, one byte time after the one before and never before it could
// have crossed the line, and a step taken when the line says it is due
// hands on its last byte exactly at that time; not paced, the bytes come at
// once. Nothing is lost but what a drop threw away.

#include "emulator/pacing.h"

#include "fuzzcheck.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

using namespace vv::emu;

namespace {

// A byte the PC sent, with the earliest moment it can reach the device.
struct SentByte {
    uint8_t value;
    LineClock::time_point earliest;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const bool paced = (data[0] & 1) != 0;
    LineInput line(paced);
    LineClock::time_point now{};
    std::vector<SentByte> sent;
    size_t delivered = 0;
    LineClock::time_point lastArrival = LineClock::time_point::min();
    size_t handedThisStep = 0;
    LineClock::time_point lastOfStep{};

    const LineInput::Deliver deliver = [&](std::span<const uint8_t> bytes, LineClock::time_point at) {
        FUZZ_CHECK(!bytes.empty());
        FUZZ_CHECK(at <= now);
        if (paced) {
            FUZZ_CHECK(bytes.size() == 1);
            FUZZ_CHECK(lastArrival == LineClock::time_point::min() || at >= lastArrival + BytePeriod);
        } else {
            FUZZ_CHECK(at == now);
        }
        for (uint8_t byte : bytes) {
            FUZZ_CHECK(delivered < sent.size());
            FUZZ_CHECK(byte == sent[delivered].value);
            FUZZ_CHECK(!paced || at >= sent[delivered].earliest);
            ++delivered;
        }
        lastArrival = at;
        handedThisStep += bytes.size();
        lastOfStep = at;
    };

    // Each operation: one control byte. Its top two bits choose: a burst of
    // (low nibble + 1) bytes sent now; a pause of (low six bits) tenths of a
    // byte time, then a take; a take at the moment the line is due; a drop.
    for (size_t i = 1; i < size;) {
        const uint8_t control = data[i++];
        switch (control >> 6) {
        case 0: {
            const size_t n = std::min<size_t>((control & 0x0F) + 1u, size - i);
            for (size_t k = 0; k < n; ++k)
                sent.push_back({data[i + k], now + BytePeriod});
            line.add(data + i, n, now);
            i += n;
            break;
        }
        case 1:
            now += (control & 0x3F) * BytePeriod / 10;
            line.take(now, deliver);
            break;
        case 2:
            if (const auto due = line.due()) {
                now = std::max(now, *due);
                const bool onTime = now == *due;
                handedThisStep = 0;
                line.take(now, deliver);
                // A step due is never an empty one, and one taken at its
                // time ends on the byte that made it due.
                FUZZ_CHECK(handedThisStep > 0);
                FUZZ_CHECK(!paced || !onTime || lastOfStep == *due);
            } else {
                FUZZ_CHECK(delivered == sent.size());
            }
            break;
        default: {
            const size_t dropped = line.drop();
            FUZZ_CHECK(dropped == sent.size() - delivered);
            sent.resize(delivered);
            break;
        }
        }
    }

    // Whatever is still on its way arrives in time, and whole.
    while (const auto due = line.due()) {
        now = std::max(now, *due);
        const size_t before = delivered;
        line.take(now, deliver);
        FUZZ_CHECK(delivered > before);
    }
    FUZZ_CHECK(delivered == sent.size());
    return 0;
}
