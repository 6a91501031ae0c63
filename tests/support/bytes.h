// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vv::test {

// Bytes written as numbers, 0 to 255.
inline QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(v));
    return bytes;
}

// A data block followed by its checksum as the device line carries it: the
// sum of the bytes modulo 65536, high byte first. `delta` is added to the
// sum, for a block whose checksum is wrong. Works for QByteArray and
// std::vector<uint8_t>; the sum is taken here, not by the code under test.
template <class Block>
Block WithSum(Block block, int delta = 0)
{
    unsigned sum = unsigned(delta);
    for (auto b : block)
        sum += uint8_t(b);
    sum &= 0xFFFF;
    block.push_back(typename Block::value_type(sum >> 8));
    block.push_back(typename Block::value_type(sum & 0xFF));
    return block;
}

// Text as the system writes its files: every line break as CR LF.
inline std::string WithCrLf(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

} // namespace vv::test
