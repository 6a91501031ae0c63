// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/timeswitch.h"

#include <algorithm>
#include <cstdio>

namespace vv::emu {

namespace {

// Plays the device's side of the serial protocol as a state machine fed byte by byte. receive()
// passes each byte to receiveByte(), which moves from Idle through Command to Data, and the
// replies gather in one output vector. finishBlock() checks, stores and answers a complete block,
// while sendImage() answers a read at once. Time comes in only as an argument, and expire() drops
// a frame that has paused too long. The misbehaviour settings and their counters alter the answers
// along the way.
std::string hexByte(uint8_t b)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", b);
    return buf;
}

std::size_t blockLength(DataBlock block)
{
    // The length is that of the payload alone; startBlock adds the two checksum bytes.
    switch (block) {
    case DataBlock::Clock:
        return ClockBytes;
    case DataBlock::Upload1:
    case DataBlock::Upload2:
        return ProgramBlockBytes;
    case DataBlock::Texts:
        return TextBytes;
    }
    return 0;
}

} // namespace

uint16_t BlockSum(std::span<const uint8_t> bytes)
{
    uint32_t sum = 0;
    for (uint8_t b : bytes)
        sum += b;
    // The sum is kept modulo 65536. An image of 800 bytes of 0xFF adds up to 204000, which becomes
    // 0x1CE0.
    return uint16_t(sum);
}

const char *DataBlockName(DataBlock block)
{
    switch (block) {
    case DataBlock::Clock:
        return "clock";
    case DataBlock::Upload1:
        return "upload1";
    case DataBlock::Upload2:
        return "upload2";
    case DataBlock::Texts:
        return "texts";
    }
    return "?";
}

void TimeSwitch::setMemory(const DeviceMemory &memory)
{
    // Neither calls the store callback nor counts as a change.
    m_memory = memory;
}

void TimeSwitch::setMisbehaviour(const Misbehaviour &m)
{
    m_misbehaviour = m;
    // The counters start again, so that attempt limits count from the new settings on.
    m_blockArrivals.fill(0);
    m_reads = 0;
}

std::optional<TimeSwitch::TimePoint> TimeSwitch::deadline() const
{
    if (m_state == State::Idle || !m_lastByte)
        return std::nullopt;
    return *m_lastByte + InterByteTimeout;
}

void TimeSwitch::expire(TimePoint now)
{
    const auto due = deadline();
    // A byte that comes exactly at the deadline still belongs to the frame.
    if (due && now > *due)
        dropFrame("no byte for more than 1 s");
}

std::vector<uint8_t> TimeSwitch::receive(std::span<const uint8_t> bytes, TimePoint now)
{
    std::vector<uint8_t> out;
    if (bytes.empty())
        return out;
    // The old frame has to expire before m_lastByte moves on, or the pause would no longer show.
    // All bytes of one call count as arriving at now.
    expire(now);
    m_lastByte = now;
    for (uint8_t b : bytes)
        receiveByte(b, out);
    return out;
}

void TimeSwitch::receiveByte(uint8_t byte, std::vector<uint8_t> &out)
{
    // Returning ahead of the state machine means that nothing is answered, stored or counted.
    if (m_misbehaviour.silent)
        return;
    switch (m_state) {
    case State::Idle:
        if (byte == FrameStart)
            m_state = State::Command;
        return;
    case State::Command:
        // A second FrameStart starts the frame again rather than being taken
        // for an unknown command.
        if (byte == FrameStart)
            return;
        startCommand(byte, out);
        return;
    case State::Data:
        m_data.push_back(byte);
        // m_expected includes the checksum, so finishBlock finds both of its bytes. Inside a block
        // a byte equal to FrameStart is plain data.
        if (m_data.size() == m_expected)
            finishBlock(out);
        return;
    }
}

void TimeSwitch::startCommand(uint8_t command, std::vector<uint8_t> &out)
{
    // Idle is set first, so an unknown or refused command needs a new frame start. startBlock
    // moves on to Data where a block follows.
    m_state = State::Idle;
    const char *name = nullptr;
    switch (command) {
    case CmdWriteTexts:
        name = "write texts";
        break;
    case CmdSetClock:
        name = "set clock";
        break;
    case CmdReadPrograms:
        name = "read programs";
        break;
    case CmdWritePrograms:
        name = "write programs";
        break;
    default:
        log("unknown command " + hexByte(command) + " ignored");
        return;
    }
    if (m_misbehaviour.refuseCommand) {
        out.push_back(*m_misbehaviour.refuseCommand);
        log(std::string("command ") + hexByte(command) + " (" + name + ") refused with "
            + hexByte(*m_misbehaviour.refuseCommand));
        return;
    }
    // The acknowledgement goes out before sendImage appends the image to the same vector.
    out.push_back(AckByte);
    log(std::string("command ") + hexByte(command) + " (" + name + ") acknowledged");
    switch (command) {
    case CmdWriteTexts:
        startBlock(DataBlock::Texts);
        break;
    case CmdSetClock:
        startBlock(DataBlock::Clock);
        break;
    case CmdWritePrograms:
        startBlock(DataBlock::Upload1);
        break;
    case CmdReadPrograms:
        sendImage(out);
        break;
    }
}

void TimeSwitch::startBlock(DataBlock block)
{
    m_state = State::Data;
    m_block = block;
    m_expected = blockLength(block) + 2;
    // finishBlock leaves the last block's bytes in place, so they are cleared here.
    m_data.clear();
    m_data.reserve(m_expected);
}

void TimeSwitch::finishBlock(std::vector<uint8_t> &out)
{
    const DataBlock block = m_block;
    const std::size_t n = blockLength(block);
    // This is a view into m_data, which must stay unchanged until the payload has been copied.
    const std::span<const uint8_t> payload(m_data.data(), n);
    m_state = State::Idle;

    int &arrivals = m_blockArrivals[std::size_t(block)];
    // Every complete block counts, even one with a wrong checksum. With attempts at 2, arrivals 1
    // and 2 get the forced answer and the third is treated normally.
    ++arrivals;
    const auto &forced = m_misbehaviour.blockAnswer(block);
    const bool forceAnswer = forced && (forced->attempts == 0 || arrivals <= forced->attempts);
    const auto forcedAnswer = [&](const char *what) {
        if (forced->byte)
            out.push_back(*forced->byte);
        log(std::string(DataBlockName(block)) + " block " + what + ", answered "
            + (forced->byte ? hexByte(*forced->byte) : std::string("nothing")));
    };
    // This comes before the checksum test, so a damaged block gets the forced answer as well. With
    // kept, a damaged block still gets the ordinary refusal below.
    if (forceAnswer && !forced->kept) {
        forcedAnswer("dropped");
        return;
    }

    // The checksum arrives high byte first: 0x12 then 0x34 is 0x1234.
    const uint16_t sent = uint16_t(m_data[n] << 8 | m_data[n + 1]);
    const uint16_t sum = BlockSum(payload);
    if (sent != sum) {
        out.push_back(NakByte);
        char buf[96];
        std::snprintf(buf, sizeof buf, "%s block: checksum 0x%04X, bytes add up to 0x%04X, answered 0x00",
                      DataBlockName(block), sent, sum);
        log(buf);
        return;
    }

    // Each verified block goes into memory at once, as a device writing its
    // EEPROM block by block would do: a first program block that arrived
    // intact stays stored even when the second one never comes.
    DeviceMemory next = m_memory;
    switch (block) {
    case DataBlock::Clock:
        std::copy(payload.begin(), payload.end(), next.clock.begin());
        break;
    case DataBlock::Upload1:
        std::copy(payload.begin(), payload.end(), next.image.begin());
        break;
    case DataBlock::Upload2:
        std::copy(payload.begin(), payload.end(), next.image.begin() + ProgramBlockBytes);
        break;
    case DataBlock::Texts:
        std::copy(payload.begin(), payload.end(), next.texts.begin());
        break;
    }
    // A faulty memory cell: the slot is kept wrongly, yet acknowledged.
    const auto slot = m_misbehaviour.corruptSlot;
    if (slot && (block == DataBlock::Upload1 || block == DataBlock::Upload2)) {
        const std::size_t first = block == DataBlock::Upload1 ? 0 : ProgramBlockBytes;
        // For slot 3 this is 3 * 8 + 2 = 26, counted from the start of the whole image. The range
        // test below lets only the block that carries this byte flip it; an hour of 7 becomes 6.
        const std::size_t at = std::size_t(*slot) * 8 + 2; // the slot's hour byte
        if (at >= first && at < first + ProgramBlockBytes) {
            next.image[at] ^= 0x01;
            log("slot " + std::to_string(*slot) + " stored with a flipped hour bit");
        }
    }
    // The store has to accept the new memory before it becomes current. If it fails, m_memory and
    // m_changes stay as they were, and a failed upload1 is not followed by a wait for upload2.
    if (std::string error; m_store && !m_store(next, error)) {
        out.push_back(NakByte);
        log(std::string(DataBlockName(block)) + " block not kept (" + error + "), answered 0x00");
        return;
    }
    m_memory = next;
    ++m_changes;
    // Kept, yet the answer is the forced one, and the device waits for a
    // new frame as after any forced answer.
    if (forceAnswer) {
        forcedAnswer("stored");
        return;
    }
    out.push_back(AckByte);

    if (block == DataBlock::Clock) {
        const auto &c = m_memory.clock;
        char buf[96];
        std::snprintf(buf, sizeof buf, "clock set: %02u/%02u weekday %u %02u:%02u:%02u, acknowledged", c[0], c[1], c[2],
                      c[3], c[4], c[5]);
        log(buf);
    } else {
        log(std::string(DataBlockName(block)) + " block stored, acknowledged");
    }
    // The second program block follows without a command of its own, so the state goes straight
    // back to Data. The time limit for its first byte runs from the last byte received.
    if (block == DataBlock::Upload1)
        startBlock(DataBlock::Upload2);
}

void TimeSwitch::sendImage(std::vector<uint8_t> &out)
{
    ++m_reads;
    uint16_t sum = BlockSum(m_memory.image);
    // The sum wraps, so 0xFFFF turns into 0.
    if (m_misbehaviour.badImageChecksum)
        sum = uint16_t(sum + 1);

    std::size_t length = ImageReplyBytes;
    // m_reads already includes this read, so a limit of 1 cuts only the first. The min keeps the
    // length within the reply.
    if (const auto &cut = m_misbehaviour.cutImage; cut && (cut->attempts == 0 || m_reads <= cut->attempts))
        length = std::min(cut->bytes, ImageReplyBytes);

    // The reply is built in full and shortened only on sending, so a cut never changes the
    // checksum. A cut to 801 bytes sends its high byte and leaves out the low one.
    std::array<uint8_t, ImageReplyBytes> reply;
    std::copy(m_memory.image.begin(), m_memory.image.end(), reply.begin());
    reply[ImageBytes] = uint8_t(sum >> 8);
    reply[ImageBytes + 1] = uint8_t(sum & 0xFF);
    out.insert(out.end(), reply.begin(), reply.begin() + std::ptrdiff_t(length));

    char buf[96];
    std::snprintf(buf, sizeof buf, "sent %zu of %zu image bytes, checksum 0x%04X", length, ImageReplyBytes, sum);
    log(buf);
}

void TimeSwitch::dropFrame(const char *why)
{
    // The messages need the old state and byte count, so they are written before the reset. The
    // count may include a checksum byte.
    if (m_state == State::Data)
        log(std::string(DataBlockName(m_block)) + " block dropped after " + std::to_string(m_data.size())
            + " bytes: " + why);
    else if (m_state == State::Command)
        log(std::string("frame start dropped: ") + why);
    m_state = State::Idle;
    m_data.clear();
}

void TimeSwitch::log(const std::string &line) const
{
    if (m_log)
        m_log(line);
}

} // namespace vv::emu
