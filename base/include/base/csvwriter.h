// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace vv {

// Comma-separated values as RFC 4180 has them, built line by line in
// UTF-8: fields are separated by commas, and a field that holds a comma, a
// quote or a line break is quoted, with its quotes doubled. Lines end in
// '\n'; output that scripts read gets CR LF from the text file writer or
// from WithCrLf. Another separator (';' for spreadsheets of a locale
// with a decimal comma) takes the comma's place, quoting included.
class CsvWriter {
public:
    explicit CsvWriter(char separator = ',')
        : m_separator(separator)
    {
    }
    CsvWriter &field(std::string_view text);
    CsvWriter &field(const char *text) { return field(std::string_view(text)); }
    CsvWriter &field(const QString &text);
    CsvWriter &field(long long number);
    CsvWriter &field(int number) { return field(static_cast<long long>(number)); }
    // Ends the line; the next field starts a new one.
    CsvWriter &endLine();

    const std::string &text() const { return m_text; }

private:
    std::string m_text;
    char m_separator;
    bool m_inLine = false;
};

// One field as it stands in a line: quoted, with its quotes doubled, when
// it holds a comma, a quote or a line break; unchanged otherwise.
std::string CsvField(std::string_view text, char separator = ',');

} // namespace vv
