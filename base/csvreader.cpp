// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/csvreader.h"

namespace vv {

// Splits CSV text into records in a single pass. The cursor keeps its position and line count
// between calls of next(), which hands over one record field by field; ReadCsv gathers these into
// a list. A quote that is never closed ends the reading for good.
CsvCursor::CsvCursor(std::string_view text, char separator)
    : m_text(text)
    , m_separator(separator)
{
}

// The callback gets a buffer that is reused, so it must copy what it keeps. Fields may arrive
// before a false return: a,"b passes on a, then fails, and the caller must drop that part.
bool CsvCursor::next(const std::function<void(size_t, const std::string &)> &field)
{
    const std::string_view text = m_text;
    const size_t n = text.size();
    size_t &i = m_at;
    // A line break at the very end starts no further record, while an empty line between others is
    // a record with one empty field.
    if (i >= n || m_unclosedQuoteLine)
        return false;
    m_recordLine = m_line;
    m_field.clear();
    size_t index = 0;
    bool quoted = false;
    // One pass over the bytes of one record; the field is built in one
    // buffer that every field of every record reuses.
    for (;;) {
        if (i >= n) {
            if (quoted) {
                m_unclosedQuoteLine = m_recordLine;
                return false;
            }
            field(index, m_field);
            return true;
        }
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                // Two quotes inside a quoted field stand for one: "a""b" is read as a"b.
                if (i + 1 < n && text[i + 1] == '"') {
                    m_field += '"';
                    i += 2;
                    continue;
                }
                quoted = false;
                ++i;
                continue;
            }
            if (c == '\r' && i + 1 < n && text[i + 1] == '\n') {
                // A CR LF inside a field is one line break, kept as LF.
                m_field += '\n';
                ++m_line;
                i += 2;
                continue;
            }
            if (c == '\n' || c == '\r')
                ++m_line;
            m_field += c;
            ++i;
            continue;
        }
        // A quote opens quoting only while the field is empty; in ab"c it is an ordinary
        // character.
        if (c == '"' && m_field.empty()) {
            quoted = true;
            ++i;
        } else if (c == m_separator) {
            field(index++, m_field);
            m_field.clear();
            ++i;
        } else if (c == '\n' || c == '\r') {
            i += (c == '\r' && i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
            ++m_line;
            field(index, m_field);
            return true;
        } else {
            m_field += c;
            ++i;
        }
    }
}

CsvRead ReadCsv(std::string_view text, char separator)
{
    CsvRead out;
    CsvCursor cursor(text, separator);
    CsvRecord record;
    while (cursor.next([&record](size_t, const std::string &field) { record.fields.push_back(field); })) {
        record.line = cursor.recordLine();
        out.records.push_back(std::move(record));
        // A moved-from record has no content to rely on, so a new one is started.
        record = CsvRecord();
    }
    out.unclosedQuoteLine = cursor.unclosedQuoteLine();
    return out;
}

char DetectCsvSeparator(std::string_view headerLine)
{
    bool quoted = false;
    for (char c : headerLine) {
        // A doubled quote flips the state twice and so changes nothing. For "a;b",c the semicolon
        // is skipped and the comma found.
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
