// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/csvreader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vv {
namespace {

using Fields = std::vector<std::string>;

TEST(CsvReader, QuotesSeparatorsAndLineNumbers)
{
    // A quoted field holds separators, doubled quotes and a line break; the
    // next record starts on the line after it.
    const CsvRead read = ReadCsv("a;\"b;\"\"c\"\"\r\nd\";e\r\n\r\nf;;\"\"\n", ';');
    EXPECT_EQ(read.unclosedQuoteLine, 0);
    ASSERT_EQ(read.records.size(), 3u);
    EXPECT_EQ(read.records[0].fields, (Fields{"a", "b;\"c\"\nd", "e"}));
    EXPECT_EQ(read.records[0].line, 1);
    EXPECT_EQ(read.records[1].fields, (Fields{""}));
    EXPECT_EQ(read.records[1].line, 3);
    EXPECT_EQ(read.records[2].fields, (Fields{"f", "", ""}));
    EXPECT_EQ(read.records[2].line, 4);
}

TEST(CsvReader, UnclosedQuoteNamesTheLineItStartsOn)
{
    const CsvRead read = ReadCsv("a,b\n1,\"2\n3\n", ',');
    EXPECT_EQ(read.unclosedQuoteLine, 2);
    ASSERT_EQ(read.records.size(), 1u);
}

TEST(CsvReader, SeparatorIsTheFirstOfCommaSemicolonAndTabOutsideQuotes)
{
    EXPECT_EQ(DetectCsvSeparator("program;time,x"), ';');
    EXPECT_EQ(DetectCsvSeparator("\"a,b\"\tc;d"), '\t');
    EXPECT_EQ(DetectCsvSeparator("program,time"), ',');
    EXPECT_EQ(DetectCsvSeparator("program\nx;y"), ',');
}

} // namespace
} // namespace vv
