// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/decodedtexts.h"

#include "base/codepage.h"
#include "base/filesave.h"
#include "lang/texttable.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <string_view>

namespace vv {

namespace {

// The file: a QDataStream of the header, the Qt version that decoded the
// texts, the entries' bytes and their texts; then the MD5 digest of all
// that. Each entry is its number, its length and its bytes; the texts are
// the entries' texts one after the other. The code page gives one
// character for each byte, so each text is as long as its entry.
constexpr quint32 kHeader = 0x56564454; // "VVDT"
constexpr quint32 kFormat = 2;
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;
constexpr qint64 kLargestFile = 1 << 20;
constexpr int kDigestBytes = 16;

} // namespace

QString DecodedTextsPath()
{
    // The generic location with a folder of our own, as the other files of
    // the program have.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        return {};
    return base + QStringLiteral("/vorevudoder/decoded-texts");
}

bool UseDecodedTexts(TextTable &texts, const QString &path)
{
    // Read as the program's other small files are: anything but a regular
    // file (a FIFO, which would hold up the start) is passed over at once.
    const FileBytes file = ReadSmallFile(path, kLargestFile);
    const QByteArray content = file.outcome == ReadOutcome::Read ? file.bytes : QByteArray();
    if (content.size() > kDigestBytes) {
        const QByteArray payload = content.first(content.size() - kDigestBytes);
        QDataStream in(payload);
        in.setVersion(kStreamVersion);
        quint32 header = 0;
        quint32 format = 0;
        QString qtVersion;
        QByteArray entries;
        QString decoded;
        in >> header >> format >> qtVersion >> entries >> decoded;
        if (in.status() == QDataStream::Ok && header == kHeader && format == kFormat
            && qtVersion == QLatin1String(qVersion())
            && QCryptographicHash::hash(payload, QCryptographicHash::Md5) == content.last(kDigestBytes)) {
            qsizetype at = 0;
            qsizetype shown = 0;
            while (at + 2 <= entries.size()) {
                const int n = static_cast<unsigned char>(entries[at]);
                const qsizetype length = static_cast<unsigned char>(entries[at + 1]);
                at += 2;
                if (at + length > entries.size() || shown + length > decoded.size())
                    break;
                texts.useDecoded(n, std::string_view(entries.constData() + at, size_t(length)),
                                 decoded.sliced(shown, length));
                at += length;
                shown += length;
            }
        }
    }
    for (int n = 0; n < kTextCount; ++n) {
        if (!texts.decodesWithoutConverter(n))
            return false;
    }
    return true;
}

bool KeepDecodedTexts(const TextTable &texts, const QString &path)
{
    QByteArray entries;
    QString decoded;
    for (int n = 0; n < kTextCount; ++n) {
        const std::string &raw = texts.raw(n);
        if (!HoldsUpperHalf(raw))
            continue;
        const QString text = FromCp1250(raw);
        static_assert(kTextCount <= 256 && kTextMaxChars <= 255);
        if (text.size() != qsizetype(raw.size()))
            continue; // not one character a byte: decoded at each start instead
        entries += char(n);
        entries += char(raw.size());
        entries += QByteArray(raw.data(), qsizetype(raw.size()));
        decoded += text;
    }
    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        out.setVersion(kStreamVersion);
        out << kHeader << kFormat << QString::fromLatin1(qVersion()) << entries << decoded;
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    QTemporaryFile file(folder + QStringLiteral("/decoded-texts-XXXXXX"));
    if (!file.open())
        return false;
    const QByteArray digest = QCryptographicHash::hash(payload, QCryptographicHash::Md5);
    if (file.write(payload) != payload.size() || file.write(digest) != digest.size() || !file.flush())
        return false;
    // The new file takes the name in one step; the old one goes first
    // where the system renames over nothing.
    if (!file.rename(path)) {
        QFile::remove(path);
        if (!file.rename(path))
            return false;
    }
    file.setAutoRemove(false);
    return true;
}

} // namespace vv
