// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vv {

inline constexpr int kTextCount = 160;
inline constexpr size_t kTextMaxChars = 79;

// The 160 texts of the current language, as Windows-1250 bytes. Every
// entry is empty until a language file has been read.
class TextTable {
public:
    // Entry n (0..159) as stored, empty for any other n.
    const std::string &raw(int n) const;
    // Entry n decoded for display.
    QString text(int n) const;

    // Stores at most 79 bytes of value into entry n.
    void store(int n, std::string_view value);

    // Takes `decoded` as what entry n shows, in place of decoding it anew,
    // when raw is exactly the entry as stored (a decoding kept from an
    // earlier start); false, and nothing changed, otherwise. Storing the
    // entry drops it.
    bool useDecoded(int n, std::string_view raw, const QString &decoded);
    // Whether entry n shows without the code page's converter: a decoding
    // was taken for it, or it holds no byte above 0x7F.
    bool decodesWithoutConverter(int n) const;

private:
    std::array<std::string, kTextCount> m_entries;
    // A decoding taken for an entry (useDecoded), until the entry is stored anew.
    std::array<std::optional<QString>, kTextCount> m_decoded;
};

// Four blocks of device text from a language file; 80 bytes each, of which
// a menu language load writes bytes 0..65 and the device receives 0..63.
inline constexpr int kDeviceBlockCount = 4;
inline constexpr int kDeviceBlockSize = 80;
using DeviceTextBlocks = std::array<std::array<uint8_t, kDeviceBlockSize>, kDeviceBlockCount>;

} // namespace vv
