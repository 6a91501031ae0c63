// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vv {

// One record of a comma-separated file: its fields as bytes, unquoted, and
// the line (counted from 1) on which it starts.
struct CsvRecord {
    int line = 0;
    std::vector<std::string> fields;
};

// What ReadCsv made of a text: every record, or the line of a quoted field
// that the text ends inside (0 when none).
struct CsvRead {
    std::vector<CsvRecord> records;
    int unclosedQuoteLine = 0;
};

// The fields of a text as RFC 4180 has them, with `separator` between
// fields: a field may be quoted, its quotes doubled, and then holds
// separators and line breaks. Lines end in LF or CR LF (a lone CR counts as
// an end too). A line with nothing on it gives a record of one empty field.
// Text after a closing quote up to the next separator is kept as it stands.
CsvRead ReadCsv(std::string_view text, char separator);

// The separator a header line uses: the first of ',', ';' and TAB outside
// quotes; ',' when it has none.
char DetectCsvSeparator(std::string_view headerLine);

} // namespace vv
