// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/texttoint.h"

#include <gtest/gtest.h>

#include <string>

namespace vv {
namespace {

// One row of the table below: a text and the number it must give, or no value where the conversion
// must fail. As the result is optional, a failure cannot pass for a converted 0.
struct Case {
    const char *text;
    std::optional<int32_t> expected;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << '"' << c.text << '"';
}

class TextToIntTest : public ::testing::TestWithParam<Case> {};

TEST_P(TextToIntTest, ConvertsOrFails)
{
    const Case &c = GetParam();
    EXPECT_EQ(TextToInt(c.text), c.expected) << '"' << c.text << '"';
}

// Decimal numbers must fit in 32 signed bits, so 2147483648 fails. Hex digits fill the 32 bits as
// they are: $FFFFFFFF gives -1, and only a ninth significant digit, as in $100000000, is too much.
// Leading blanks are skipped, but a tab, a blank at the end or a sign before a hex prefix fails.
INSTANTIATE_TEST_SUITE_P(
    Table, TextToIntTest,
    ::testing::Values(Case{"0", 0}, Case{"7", 7}, Case{"07", 7}, Case{"000", 0}, Case{"  42", 42}, Case{"+5", 5},
                      Case{"-1", -1}, Case{"  -17", -17}, Case{"2147483647", 2147483647},
                      Case{"-2147483648", INT32_MIN}, Case{"2147483648", std::nullopt},
                      Case{"-2147483649", std::nullopt}, Case{"99999999999999999999", std::nullopt}, Case{"$1F", 31},
                      Case{"x1f", 31}, Case{"X10", 16}, Case{"0x7FFFFFFF", 2147483647}, Case{"0XaB", 171},
                      Case{"$FFFFFFFF", -1}, Case{"$100000000", std::nullopt}, Case{"  $A", 10},
                      // failures
                      Case{"", std::nullopt}, Case{"   ", std::nullopt}, Case{"+", std::nullopt},
                      Case{"-", std::nullopt}, Case{"$", std::nullopt}, Case{"0x", std::nullopt},
                      Case{"x", std::nullopt}, Case{"-$5", std::nullopt}, Case{"+0x5", std::nullopt},
                      Case{"7 ", std::nullopt}, Case{"1a", std::nullopt}, Case{"ab", std::nullopt},
                      Case{"\t7", std::nullopt}, Case{"1.5", std::nullopt}, Case{"$G", std::nullopt},
                      Case{"- 5", std::nullopt}, Case{"5-", std::nullopt}));

TEST(TextToInt, StopsAtNoEmbeddedNul)
{
    // The length is given because a string made from the bare literal would end at the NUL and
    // hold just 5, which converts.
    EXPECT_EQ(TextToInt(std::string("5\0", 2)), std::nullopt);
}

} // namespace
} // namespace vv
