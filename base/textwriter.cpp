#include "base/textwriter.h"

#include <QByteArray>
#include <QSaveFile>

namespace vv {

bool WriteTextFile(const QString &path, std::string_view content)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(content.size() + content.size() / 16 + 2));
    for (char c : content) {
        if (c == '\n')
            bytes.append('\r');
        bytes.append(c);
    }

    QSaveFile file(path);
    // Unbuffered, so that a short write (full disk) shows in write()'s count
    // instead of being lost inside a buffer flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    // commit() flushes, syncs and renames; it reports any earlier write error.
    return file.commit();
}

} // namespace vv
