// SPDX-License-Identifier: GPL-3.0-or-later
#include "lang/texttable.h"

#include "base/codepage.h"

namespace vv {

// Holds the texts as code-page bytes and decodes them when asked, unless useDecoded has supplied a
// ready decoding; store discards that decoding, so it cannot outlive the bytes it was matched
// against.
const std::string &TextTable::raw(int n) const
{
    // Static, since the caller gets a reference that must outlive this call.
    static const std::string empty;
    if (n < 0 || n >= kTextCount)
        return empty;
    return m_entries[size_t(n)];
}

QString TextTable::text(int n) const
{
    if (n >= 0 && n < kTextCount && m_decoded[size_t(n)])
        return *m_decoded[size_t(n)];
    return FromCp1250(raw(n));
}

void TextTable::store(int n, std::string_view value)
{
    if (n < 0 || n >= kTextCount)
        return;
    m_entries[size_t(n)] = std::string(value.substr(0, kTextMaxChars));
    // Otherwise text() would go on showing the previous entry's decoding.
    m_decoded[size_t(n)].reset();
}

bool TextTable::useDecoded(int n, std::string_view raw, const QString &decoded)
{
    // Compares with the bytes after store's cut: an 85-byte raw cannot match the 79 kept.
    if (n < 0 || n >= kTextCount || m_entries[size_t(n)] != raw)
        return false;
    m_decoded[size_t(n)] = decoded;
    return true;
}

bool TextTable::decodesWithoutConverter(int n) const
{
    // An n out of range has no bytes to convert, so it counts as true.
    if (n < 0 || n >= kTextCount || m_decoded[size_t(n)])
        return true;
    return !HoldsUpperHalf(m_entries[size_t(n)]);
}

} // namespace vv
