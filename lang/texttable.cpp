// SPDX-License-Identifier: GPL-3.0-or-later
#include "lang/texttable.h"

#include "base/codepage.h"

namespace vv {

const std::string &TextTable::raw(int n) const
{
    static const std::string empty;
    if (n < 0 || n >= kTextCount)
        return empty;
    return m_entries[size_t(n)];
}

QString TextTable::text(int n) const
{
    return FromCp1250(raw(n));
}

void TextTable::store(int n, std::string_view value)
{
    if (n < 0 || n >= kTextCount)
        return;
    m_entries[size_t(n)] = std::string(value.substr(0, kTextMaxChars));
}

} // namespace vv
