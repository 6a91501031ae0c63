// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/csvreader.h"

namespace vv {

CsvRead ReadCsv(std::string_view text, char separator)
{
    CsvRead out;
    int line = 1;
    size_t i = 0;
    const size_t n = text.size();
    // One pass over the bytes: each round reads one record.
    while (i < n) {
        CsvRecord record;
        record.line = line;
        std::string field;
        bool quoted = false;
        for (;;) {
            if (i >= n) {
                if (quoted) {
                    out.unclosedQuoteLine = record.line;
                    return out;
                }
                record.fields.push_back(std::move(field));
                break;
            }
            const char c = text[i];
            if (quoted) {
                if (c == '"') {
                    if (i + 1 < n && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    quoted = false;
                    ++i;
                    continue;
                }
                if (c == '\n' || (c == '\r' && (i + 1 >= n || text[i + 1] != '\n')))
                    ++line;
                if (c == '\r' && i + 1 < n && text[i + 1] == '\n') {
                    // A CR LF inside a field is one line break, kept as LF.
                    field += '\n';
                    ++line;
                    i += 2;
                    continue;
                }
                field += c;
                ++i;
                continue;
            }
            if (c == '"' && field.empty()) {
                quoted = true;
                ++i;
            } else if (c == separator) {
                record.fields.push_back(std::move(field));
                field.clear();
                ++i;
            } else if (c == '\n' || c == '\r') {
                i += (c == '\r' && i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
                ++line;
                record.fields.push_back(std::move(field));
                break;
            } else {
                field += c;
                ++i;
            }
        }
        out.records.push_back(std::move(record));
    }
    return out;
}

char DetectCsvSeparator(std::string_view headerLine)
{
    bool quoted = false;
    for (char c : headerLine) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == ',' || c == ';' || c == '\t'))
            return c;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
    }
    return ',';
}

} // namespace vv
