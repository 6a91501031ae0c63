// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/textreader.h"

#include <QFile>

#include <algorithm>
#include <cstring>

#ifdef Q_OS_WIN
#include <QFileInfo>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vv {

namespace {

constexpr qsizetype kChunkBytes = 16 * 1024;
constexpr char kCtrlZ = '\x1a';

// Appends raw bytes by the text-mode rules. False when a Ctrl-Z ended the
// text.
bool AppendText(QByteArray &out, const char *raw, qsizetype n)
{
    const auto *ctrlZ = static_cast<const char *>(std::memchr(raw, kCtrlZ, size_t(n)));
    const char *end = ctrlZ ? ctrlZ : raw + n;
    out.reserve(out.size() + (end - raw));
    // The runs between carriage returns, each copied whole.
    while (raw < end) {
        const auto *cr = static_cast<const char *>(std::memchr(raw, '\r', size_t(end - raw)));
        const char *runEnd = cr ? cr : end;
        out.append(raw, runEnd - raw);
        raw = cr ? cr + 1 : end;
    }
    return ctrlZ == nullptr;
}

#ifndef Q_OS_WIN
// Opens path for reading only when it is a regular file. The open does not
// wait (O_NONBLOCK: a FIFO without a writer would block for ever), and the
// type is taken from the opened descriptor, so the file cannot be swapped
// between the test and the open.
int OpenRegularFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    int fd;
    do {
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd == -1 && errno == EINTR);
    if (fd == -1)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    // A regular file never blocks; the flag only had to cover the open.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}
#endif

} // namespace

TextReader::TextReader(const QByteArray &raw)
{
    m_data.reserve(raw.size());
    AppendText(m_data, raw.constData(), raw.size());
}

TextReader::TextReader(TextReader &&) noexcept = default;
TextReader &TextReader::operator=(TextReader &&) noexcept = default;
TextReader::~TextReader() = default;

std::optional<TextReader> TextReader::open(const QString &path, int64_t maxBytes)
{
    if (path.isEmpty())
        return std::nullopt;
    auto file = std::make_unique<QFile>(path);
#ifdef Q_OS_WIN
    if (!QFileInfo(path).isFile() || !file->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
#else
    const int fd = OpenRegularFile(path);
    if (fd == -1)
        return std::nullopt;
    if (!file->open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
#endif
    TextReader reader;
    reader.m_file = std::move(file);
    reader.m_rawLeft = maxBytes < 0 ? -1 : maxBytes;
    // A file that cannot be read at all counts as one that cannot be opened.
    reader.fill();
    if (reader.m_failed)
        return std::nullopt;
    return reader;
}

bool TextReader::fill()
{
    m_data.clear();
    m_pos = 0;
    while (m_data.isEmpty() && m_file) {
        qsizetype want = kChunkBytes;
        if (m_rawLeft >= 0)
            want = qsizetype(std::min<int64_t>(want, m_rawLeft));
        char raw[kChunkBytes];
        const qint64 n = want > 0 ? m_file->read(raw, want) : 0;
        if (n < 0)
            m_failed = true;
        if (n <= 0) {
            m_file.reset();
            break;
        }
        if (m_rawLeft >= 0)
            m_rawLeft -= n;
        if (!AppendText(m_data, raw, qsizetype(n)))
            m_file.reset(); // Ctrl-Z: nothing after it is read
    }
    return !m_data.isEmpty();
}

void TextReader::skipWhite()
{
    while (available() && isWhite(static_cast<unsigned char>(m_data[m_pos])))
        ++m_pos;
}

std::optional<std::string> TextReader::readWord(size_t maxChars)
{
    skipWhite();
    if (!available())
        return std::nullopt;
    std::string word;
    int c;
    while (word.size() <= maxChars && (c = peek()) >= 0 && !isWhite(c)) {
        word += char(c);
        ++m_pos;
    }
    return word;
}

bool TextReader::skipWord()
{
    skipWhite();
    if (!available())
        return false;
    skipRestOfWord();
    return true;
}

void TextReader::skipRestOfWord()
{
    int c;
    while ((c = peek()) >= 0 && !isWhite(c))
        ++m_pos;
}

std::string TextReader::readUntilNewline(size_t maxChars)
{
    std::string line;
    int c;
    while (line.size() < maxChars && (c = peek()) >= 0 && c != '\n') {
        line += char(c);
        ++m_pos;
    }
    return line;
}

void TextReader::skipToNewline()
{
    int c;
    while ((c = peek()) >= 0 && c != '\n')
        ++m_pos;
}

} // namespace vv
