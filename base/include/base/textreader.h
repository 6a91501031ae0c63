// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QFile;

namespace vv {

// Reads the system's text files (settings, program files, language files,
// the ports file) the way a Windows C run time reads a file opened in text
// mode, on every platform: every CR byte is dropped wherever it stands, a
// byte 26 (Ctrl-Z) ends the file, and white space is the bytes 9 to 13 and
// 32. Bytes are Windows-1250 and are handed out unchanged.
//
// A file is read in small chunks as the caller asks for more, never whole:
// each format reads only what it needs, so memory stays bounded whatever the
// file's size, and a reader that stops early (a wrong header, the last
// record read) reads nothing further. Every operation that keeps bytes takes
// a limit for them.
class TextReader {
public:
    // Takes the raw bytes of a file and applies the text-mode rules.
    explicit TextReader(const QByteArray &raw);

    // Opens a regular file (a link is followed). nullopt when it cannot be
    // opened, and at once, without blocking, when it is not a regular file:
    // a FIFO, a device or a folder. With maxBytes, the file ends after that
    // many of its bytes (counted before the text-mode rules), for a format
    // that has no natural end of its own.
    static std::optional<TextReader> open(const QString &path, int64_t maxBytes = -1);

    TextReader(TextReader &&) noexcept;
    TextReader &operator=(TextReader &&) noexcept;
    ~TextReader();

    static constexpr bool isWhite(int c) { return c == ' ' || (c >= 9 && c <= 13); }

    bool atEnd() { return !available(); }

    // The next byte (0..255) without taking it, or -1 at the end.
    int peek() { return available() ? static_cast<unsigned char>(m_data[m_pos]) : -1; }

    // Takes the next byte (0..255), or returns -1 at the end.
    int readChar() { return available() ? static_cast<unsigned char>(m_data[m_pos++]) : -1; }

    // Skips white space.
    void skipWhite();

    // Skips white space, then reads a word up to the next white space or
    // the end. A word longer than maxChars is returned cut to maxChars + 1
    // bytes, so that the caller can tell it was longer, and the rest of it
    // is left unread (skipRestOfWord() skips it). nullopt when the file ends
    // before the word's first byte.
    std::optional<std::string> readWord(size_t maxChars);

    // Skips white space and then one word, keeping nothing of it. False when
    // the file ends before the word's first byte.
    bool skipWord();

    // Skips bytes up to the next white space or the end.
    void skipRestOfWord();

    // Reads at most maxChars bytes, stopping before a line feed or at the
    // end; the line feed itself is not taken.
    std::string readUntilNewline(size_t maxChars);

    // Skips the rest of the line, keeping nothing; the line feed itself is
    // not taken.
    void skipToNewline();

private:
    TextReader() = default;

    // True when a byte is ready at m_pos, reading the next chunk if needed.
    bool available() { return m_pos < m_data.size() || fill(); }
    bool fill();

    std::unique_ptr<QFile> m_file; // null once the file has ended, or for bytes given whole
    QByteArray m_data;             // bytes after the text-mode rules, from m_pos on unread
    qsizetype m_pos = 0;
    int64_t m_rawLeft = -1; // bytes the file may still give; -1 for no limit
    bool m_failed = false;  // a read failed; the file counts as ended there
};

} // namespace vv
