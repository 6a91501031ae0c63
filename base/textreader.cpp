#include "base/textreader.h"

#include <QFile>

namespace vv {

TextReader::TextReader(const QByteArray &raw)
{
    qsizetype end = raw.indexOf('\x1a');
    if (end < 0)
        end = raw.size();
    m_data.reserve(end);
    for (qsizetype i = 0; i < end; ++i) {
        if (raw[i] != '\r')
            m_data.append(raw[i]);
    }
}

std::optional<TextReader> TextReader::open(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray raw = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return TextReader(raw);
}

void TextReader::skipWhite()
{
    while (!atEnd() && isWhite(peek()))
        ++m_pos;
}

std::optional<std::string> TextReader::readWord()
{
    skipWhite();
    if (atEnd())
        return std::nullopt;
    const qsizetype start = m_pos;
    while (!atEnd() && !isWhite(peek()))
        ++m_pos;
    return std::string(m_data.constData() + start, size_t(m_pos - start));
}

std::string TextReader::readUntilNewline(size_t maxChars)
{
    const qsizetype start = m_pos;
    while (!atEnd() && peek() != '\n' && size_t(m_pos - start) < maxChars)
        ++m_pos;
    return std::string(m_data.constData() + start, size_t(m_pos - start));
}

} // namespace vv
