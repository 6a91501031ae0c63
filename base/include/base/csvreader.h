// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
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
// The whole text is read into memory: for small texts and tests. A reader
// of files that may be large goes through CsvCursor instead.
CsvRead ReadCsv(std::string_view text, char separator);

// The same reading one record at a time, keeping nothing of a record once
// it is read but the one field being built: memory stays at the size of the
// largest field, however many records or fields the text holds.
class CsvCursor {
public:
    CsvCursor(std::string_view text, char separator);

    // Reads the next record, handing each of its fields in turn to `field`
    // with its index from 0 (the string is valid only during the call).
    // False at the end of the text, or when the text ends inside a quoted
    // field (unclosedQuoteLine()); no field of that record is handed out
    // after its last complete one then.
    bool next(const std::function<void(size_t index, const std::string &bytes)> &field);

    // The line on which the record last read starts, from 1.
    int recordLine() const { return m_recordLine; }
    // The line of a quoted field that the text ends inside, 0 when none.
    int unclosedQuoteLine() const { return m_unclosedQuoteLine; }

private:
    std::string_view m_text;
    char m_separator;
    size_t m_at = 0;
    int m_line = 1;
    int m_recordLine = 0;
    int m_unclosedQuoteLine = 0;
    std::string m_field;
};

// The separator a header line uses: the first of ',', ';' and TAB outside
// quotes; ',' when it has none.
char DetectCsvSeparator(std::string_view headerLine);

} // namespace vv
