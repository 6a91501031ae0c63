// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/csvwriter.h"

#include <gtest/gtest.h>

namespace vv {
namespace {

// One row of the table below: the text given to CsvField and the exact bytes it must return. The
// name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct FieldCase {
    const char *name;
    std::string text;
    std::string written;
};

// Found by GoogleTest through the argument's namespace; a failure then shows the case's name.
void PrintTo(const FieldCase &c, std::ostream *os)
{
    *os << c.name;
}

class CsvFieldQuoting : public testing::TestWithParam<FieldCase> {};

TEST_P(CsvFieldQuoting, QuotesOnlyWhatWouldBreakTheLine)
{
    EXPECT_EQ(CsvField(GetParam().text), GetParam().written);
}

// Quoting doubles the quotes inside, so a"b is written "a""b". A lone CR is quoted just as a line
// feed is, while an empty text and outer blanks stay bare.
INSTANTIATE_TEST_SUITE_P(Fields, CsvFieldQuoting,
                         testing::Values(FieldCase{"Plain", "Mo Tu", "Mo Tu"}, FieldCase{"Empty", "", ""},
                                         FieldCase{"Comma", ",", "\",\""}, FieldCase{"Quote", "a\"b", "\"a\"\"b\""},
                                         FieldCase{"LineFeed", "a\nb", "\"a\nb\""},
                                         FieldCase{"CarriageReturn", "a\rb", "\"a\rb\""},
                                         FieldCase{"Blanks", " a ", " a "}),
                         [](const testing::TestParamInfo<FieldCase> &param) { return std::string(param.param.name); });

TEST(CsvWriter, SeparatesFieldsAndEndsLinesWithLineFeed)
{
    CsvWriter csv;
    csv.field("port").field(QString()).field(QStringLiteral("Gyári, \"régi\"")).field(-7).endLine();
    // No field since the last endLine: an empty line comes out, and 42 starts the next one without
    // a separator.
    csv.endLine();
    csv.field(42).endLine();
    EXPECT_EQ(csv.text(), "port,,\"Gyári, \"\"régi\"\"\",-7\n\n42\n");
}

TEST(CsvWriter, SemicolonSeparatorQuotesSemicolonsNotCommas)
{
    CsvWriter csv(';');
    csv.field("1,5").field("a;b").field(3).endLine();
    EXPECT_EQ(csv.text(), "1,5;\"a;b\";3\n");
}

} // namespace
} // namespace vv
