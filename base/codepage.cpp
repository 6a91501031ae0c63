// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>

namespace vv {
namespace {

// A converter is looked up by name when it is made, which costs far more
// than converting a line: each thread keeps one of each and starts it
// afresh for every text.
QStringDecoder &Decoder()
{
    thread_local QStringDecoder decoder("windows-1250");
    decoder.resetState();
    return decoder;
}

// The characters that the code page holds, in order: what its 256 bytes
// stand for.
const std::array<char16_t, 256> &HeldCharacters()
{
    static const std::array<char16_t, 256> held = [] {
        char bytes[256];
        for (int b = 0; b < 256; ++b)
            bytes[b] = char(b);
        const QString text = Decoder().decode(QByteArrayView(bytes, 256));
        std::array<char16_t, 256> sorted{};
        for (qsizetype k = 0; k < text.size() && k < 256; ++k)
            sorted[size_t(k)] = text[k].unicode();
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }();
    return held;
}

bool Held(char16_t c)
{
    const auto &held = HeldCharacters();
    return std::binary_search(held.begin(), held.end(), c);
}

} // namespace

bool HoldsUpperHalf(std::string_view bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

QString FromCp1250(std::string_view bytes)
{
    // The code page's lower half is ASCII. Text without a byte above 0x7F
    // (a settings file's path, an English language file) is taken as it
    // stands: the converter, whose tables are large, is set up only for
    // text that needs it.
    if (!HoldsUpperHalf(bytes))
        return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    return Decoder().decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

std::string ToCp1250(const QString &text)
{
    // The converter itself puts byte 26 for a character that it cannot
    // hold, and that byte ends a text file: such characters become '?'
    // first, a surrogate pair as one character.
    QString held;
    held.reserve(text.size());
    for (qsizetype k = 0; k < text.size(); ++k) {
        const QChar c = text[k];
        if (Held(c.unicode())) {
            held += c;
            continue;
        }
        if (c.isHighSurrogate() && k + 1 < text.size() && text[k + 1].isLowSurrogate())
            ++k;
        held += QLatin1Char('?');
    }
    thread_local QStringEncoder encoder("windows-1250");
    encoder.resetState();
    const QByteArray bytes = encoder.encode(held);
    return std::string(bytes.constData(), size_t(bytes.size()));
}

} // namespace vv
