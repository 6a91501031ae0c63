#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>

namespace vv {

// Reads the system's text files (settings, program files, language files)
// the way a Windows C run time reads a file opened in text mode, on every
// platform: every CR byte is dropped wherever it stands, a byte 26 (Ctrl-Z)
// ends the file, and white space is the bytes 9 to 13 and 32. Bytes are
// Windows-1250 and are handed out unchanged.
//
// The whole file is read into memory at open; files of this system are a
// few kilobytes.
class TextReader {
public:
    // Takes the raw bytes of a file and applies the text-mode rules.
    explicit TextReader(const QByteArray &raw);

    // Opens and reads a file; nullopt when it cannot be opened or read.
    static std::optional<TextReader> open(const QString &path);

    static constexpr bool isWhite(int c) { return c == ' ' || (c >= 9 && c <= 13); }

    bool atEnd() const { return m_pos >= m_data.size(); }

    // The next byte (0..255) without taking it, or -1 at the end.
    int peek() const { return atEnd() ? -1 : static_cast<unsigned char>(m_data[m_pos]); }

    // Takes the next byte (0..255), or returns -1 at the end.
    int readChar() { return atEnd() ? -1 : static_cast<unsigned char>(m_data[m_pos++]); }

    // Skips white space.
    void skipWhite();

    // Skips white space, then reads a word up to the next white space or
    // the end. nullopt when the file ends before the word's first byte.
    std::optional<std::string> readWord();

    // Reads at most maxChars bytes, stopping before a line feed or at the
    // end; the line feed itself is not taken.
    std::string readUntilNewline(size_t maxChars);

    // Everything not yet read, after the text-mode rules.

private:
    QByteArray m_data;
    qsizetype m_pos = 0;
};

} // namespace vv
