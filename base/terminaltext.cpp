// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/terminaltext.h"

namespace vv {

namespace {

// Replaces control characters, except newline and tab, with a visible \x and two hex digits: ESC
// becomes \x1B. Text without any is returned as it came.
bool IsControl(char16_t c)
{
    return (c < 0x20 && c != u'\n' && c != u'\t') || (c >= 0x7F && c <= 0x9F);
}

} // namespace

QString EscapedForTerminal(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && !IsControl(text[i].unicode()))
        ++i;
    if (i == text.size())
        return text;
    // The part before the first control character is copied whole, and the loop goes on from
    // there.
    QString out = text.left(i);
    out.reserve(text.size() + 16);
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (IsControl(c))
            out += QStringLiteral("\\x") + QString::number(int(c), 16).toUpper().rightJustified(2, QLatin1Char('0'));
        else
            out += text[i];
    }
    return out;
}

} // namespace vv
