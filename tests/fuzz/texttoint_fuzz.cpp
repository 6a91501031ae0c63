// SPDX-License-Identifier: GPL-3.0-or-later
// TextToInt against a second, plain reading of its rules.

#include "base/texttoint.h"

#include "fuzzcheck.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace {

int DigitValue(char c, int base)
{
    int v = -1;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    return v < base ? v : -1;
}

// Digits of the base, all of them, into a value no larger than limit.
std::optional<uint64_t> Digits(std::string_view text, int base, uint64_t limit)
{
    if (text.empty())
        return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        const int d = DigitValue(c, base);
        if (d < 0)
            return std::nullopt;
        value = value * uint64_t(base) + uint64_t(d);
        if (value > limit)
            return std::nullopt;
    }
    return value;
}

std::optional<int32_t> Reference(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    for (std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (text.substr(0, prefix.size()) == prefix) {
            const std::optional<uint64_t> v = Digits(text.substr(prefix.size()), 16, 0xFFFFFFFFu);
            if (v)
                return int32_t(uint32_t(*v));
            // "0x" without hex digits may still be the decimal 0 followed
            // by an 'x', which is refused too.
            return std::nullopt;
        }
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const std::optional<uint64_t> v = Digits(text, 10, negative ? 2147483648u : 2147483647u);
    if (!v)
        return std::nullopt;
    return negative ? int32_t(-int64_t(*v)) : int32_t(*v);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    FUZZ_CHECK(vv::TextToInt(text) == Reference(text));
    return 0;
}
