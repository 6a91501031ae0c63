// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The time switch as seen from its serial line: a byte-in, bytes-out state
// machine with no I/O of its own, so that it can run against a pseudo-terminal
// or be driven in memory by tests.
namespace vv::emu {

inline constexpr uint8_t FrameStart = 0xAA;
inline constexpr uint8_t AckByte = 0x37;
inline constexpr uint8_t NakByte = 0x00;
inline constexpr uint8_t CmdWriteTexts = 0xEC;
inline constexpr uint8_t CmdSetClock = 0xED;
inline constexpr uint8_t CmdReadPrograms = 0xEE;
inline constexpr uint8_t CmdWritePrograms = 0xEF;

inline constexpr std::size_t ClockBytes = 6;
inline constexpr std::size_t ProgramBlockBytes = 400;
inline constexpr std::size_t ImageBytes = 2 * ProgramBlockBytes;
inline constexpr std::size_t TextBytes = 256;
// The answer to a program read after its acknowledgement: image and sum.
inline constexpr std::size_t ImageReplyBytes = ImageBytes + 2;

// A receiver that hears nothing for longer than this in the middle of a frame
// forgets the frame and waits for FrameStart again.
inline constexpr std::chrono::milliseconds InterByteTimeout{1000};

// Everything the device keeps. A device that was never written to holds 0xFF
// everywhere in its image and texts (erased memory), so slot 0's hour byte
// reads 0xFF, which the PC takes as "nothing programmed".
struct DeviceMemory {
    // month, day, weekday (Monday 0), hour, minute, second, as received
    std::array<uint8_t, ClockBytes> clock{1, 1, 0, 0, 0, 0};
    std::array<uint8_t, ImageBytes> image;
    std::array<uint8_t, TextBytes> texts;

    DeviceMemory()
    {
        image.fill(0xFF);
        texts.fill(0xFF);
    }
    bool operator==(const DeviceMemory &) const = default;
};

// The sum of the bytes modulo 65536.
uint16_t BlockSum(std::span<const uint8_t> bytes);

// The data blocks that the PC sends and the device answers one by one.
enum class DataBlock { Clock, Upload1, Upload2, Texts };
inline constexpr std::size_t DataBlockCount = 4;
const char *DataBlockName(DataBlock block);

// A forced answer to a data block. The block is then treated as lost: it is
// not stored (unless kept), and the device waits for a new frame.
struct BlockAnswer {
    std::optional<uint8_t> byte; // the answer; empty: answer nothing at all
    int attempts = 0;            // only the first N arrivals of the block; 0: every one
    // The block is stored as an intact one would be before the forced
    // answer: a device whose acknowledgement is lost on the way.
    bool kept = false;
    bool operator==(const BlockAnswer &) const = default;
};

struct ImageCut {
    std::size_t bytes = 0; // bytes of the 802-byte answer sent before stopping
    int attempts = 0;      // only the first N reads; 0: every read
    bool operator==(const ImageCut &) const = default;
};

// Ways to make the device misbehave, for tests of the PC side and for demos.
struct Misbehaviour {
    bool silent = false;                  // answers nothing at all, stores nothing
    std::optional<uint8_t> refuseCommand; // answers this instead of AckByte to every command
    std::array<std::optional<BlockAnswer>, DataBlockCount> blockAnswers;
    std::optional<ImageCut> cutImage;
    bool badImageChecksum = false;  // the read's sum is off by one
    std::optional<int> corruptSlot; // slot 0..99 of an upload is stored with its hour's lowest bit flipped

    std::optional<BlockAnswer> &blockAnswer(DataBlock b) { return blockAnswers[std::size_t(b)]; }
    const std::optional<BlockAnswer> &blockAnswer(DataBlock b) const { return blockAnswers[std::size_t(b)]; }
};

class TimeSwitch {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Log = std::function<void(const std::string &)>;
    // Keeps the memory that a block is about to change it into; false with
    // a reason when it could not.
    using Store = std::function<bool(const DeviceMemory &, std::string &error)>;

    TimeSwitch() = default;
    explicit TimeSwitch(const DeviceMemory &memory)
        : m_memory(memory)
    {
    }

    // Takes bytes that arrived from the PC at `now` and returns the bytes the
    // device sends back, in order. A gap of more than InterByteTimeout since the
    // previous byte drops an unfinished frame first.
    std::vector<uint8_t> receive(std::span<const uint8_t> bytes, TimePoint now);

    // When an unfinished frame will be dropped unless another byte comes;
    // empty while waiting for FrameStart.
    std::optional<TimePoint> deadline() const;
    // Drops an unfinished frame whose deadline has passed. receive() does the
    // same by itself; this lets a caller forget the frame on time.
    void expire(TimePoint now);

    bool idle() const { return m_state == State::Idle; }

    const DeviceMemory &memory() const { return m_memory; }
    void setMemory(const DeviceMemory &memory);
    // Grows by one with every stored clock, program block or text block.
    uint64_t changeCount() const { return m_changes; }

    // Replaces the misbehaviour and restarts its attempt counts.
    void setMisbehaviour(const Misbehaviour &m);
    const Misbehaviour &misbehaviour() const { return m_misbehaviour; }

    // Receives one line per command, block and dropped frame.
    void setLog(Log log) { m_log = std::move(log); }

    // Called with the new memory before a clock, program or text block is
    // acknowledged. When it fails, the block is answered with NakByte and
    // dropped, and the memory stays as it was: an acknowledged block is
    // always one that was kept.
    void setStore(Store store) { m_store = std::move(store); }

private:
    enum class State { Idle, Command, Data };

    void receiveByte(uint8_t byte, std::vector<uint8_t> &out);
    void startCommand(uint8_t command, std::vector<uint8_t> &out);
    void startBlock(DataBlock block);
    void finishBlock(std::vector<uint8_t> &out);
    void sendImage(std::vector<uint8_t> &out);
    void dropFrame(const char *why);
    void log(const std::string &line) const;

    DeviceMemory m_memory;
    Misbehaviour m_misbehaviour;
    std::array<int, DataBlockCount> m_blockArrivals{};
    int m_reads = 0;

    State m_state = State::Idle;
    DataBlock m_block = DataBlock::Clock;
    std::vector<uint8_t> m_data; // the block so far, checksum bytes included
    std::size_t m_expected = 0;  // block length with its two checksum bytes
    std::optional<TimePoint> m_lastByte;
    uint64_t m_changes = 0;
    Log m_log;
    Store m_store;
};

} // namespace vv::emu
