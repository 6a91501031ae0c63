// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/texttoint.h"

namespace vv {
namespace {

// Parses a whole text as a 32-bit integer, decimal or hexadecimal, and answers nullopt for
// anything empty, malformed or out of range. Leading spaces are skipped, trailing ones refused.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<int32_t> TextToInt(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    std::string_view rest = text.substr(i);
    if (rest.empty())
        return std::nullopt;

    size_t prefix = 0;
    if (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')
        prefix = 1;
    else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X'))
        prefix = 2;

    if (prefix != 0) {
        std::string_view digits = rest.substr(prefix);
        if (digits.empty())
            return std::nullopt;
        uint64_t value = 0;
        for (char c : digits) {
            const int d = hexDigit(c);
            if (d < 0)
                return std::nullopt;
            value = value * 16 + uint64_t(d);
            // Tested after each digit, so value stays below 2^36 and the 64-bit product cannot
            // overflow, however long the text.
            if (value > 0xFFFFFFFFu)
                return std::nullopt;
        }
        // A hexadecimal literal names the 32-bit pattern, as the run time's
        // own conversion does: $FFFFFFFF is -1.
        return static_cast<int32_t>(static_cast<uint32_t>(value));
    }

    // Only decimal takes a sign: "-$10" shows no prefix above, as its first character is the
    // minus, and then fails at the $.
    bool negative = false;
    if (rest[0] == '+' || rest[0] == '-') {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
    }
    if (rest.empty())
        return std::nullopt;
    int64_t value = 0;
    // The negative side reaches one further: -2147483648 passes, 2147483648 does not.
    const int64_t limit = negative ? int64_t(2147483648LL) : int64_t(2147483647LL);
    for (char c : rest) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > limit)
            return std::nullopt;
    }
    // Negated while still 64 bits wide, because 2147483648 does not fit an int32_t.
    return static_cast<int32_t>(negative ? -value : value);
}

} // namespace vv
