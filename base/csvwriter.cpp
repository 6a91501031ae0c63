// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/csvwriter.h"

#include <QByteArray>

namespace vv {

// Builds CSV text in memory, one field at a time. A field is quoted only if it holds the
// separator, a quote or a line break, and its quotes are doubled: a"b becomes "a""b". The other
// field() overloads convert and pass on to the string_view one.
std::string CsvField(std::string_view text, char separator)
{
    if (text.find_first_of("\"\r\n") == std::string_view::npos && text.find(separator) == std::string_view::npos)
        return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

CsvWriter &CsvWriter::field(std::string_view text)
{
    // A flag decides this, not the text so far, so an empty first field still gets its separator.
    if (m_inLine)
        m_text += m_separator;
    m_text += CsvField(text, m_separator);
    m_inLine = true;
    return *this;
}

CsvWriter &CsvWriter::field(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return field(std::string_view(utf8.constData(), size_t(utf8.size())));
}

CsvWriter &CsvWriter::field(long long number)
{
    const std::string digits = std::to_string(number);
    return field(std::string_view(digits));
}

CsvWriter &CsvWriter::endLine()
{
    m_text += '\n';
    m_inLine = false;
    return *this;
}

} // namespace vv
