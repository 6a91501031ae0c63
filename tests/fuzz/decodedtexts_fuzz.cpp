// SPDX-License-Identifier: GPL-3.0-or-later
// The kept decodings of the language texts, read at every start: whatever
// the cache file holds (its digest made to match, so that the input gets
// past it), no entry's bytes change, each entry shows one character for
// each of its bytes, an entry that still needs the converter shows the code
// page's decoding, and the answer "all decoded" is true only when no entry
// still needs it.

#include "base/codepage.h"
#include "core/decodedtexts.h"
#include "lang/texttable.h"

#include "fuzzcheck.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <string>

namespace {

// Entries with bytes of the code page's upper half (the ones kept), plain
// ones, and one left empty.
vv::TextTable Table()
{
    vv::TextTable texts;
    for (int n = 0; n < vv::kTextCount; ++n) {
        if (n % 3 == 0)
            texts.store(n, "Ment\xe9s " + std::to_string(n));
        else if (n % 3 == 1)
            texts.store(n, "plain " + std::to_string(n));
        else if (n != 2)
            texts.store(n, "\xe1\xe9\x8a");
    }
    return texts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("decoded-texts"));
    const QByteArray payload(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        QFile file(path);
        if (!folder.isValid() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(payload);
        file.write(QCryptographicHash::hash(payload, QCryptographicHash::Md5));
    }

    const vv::TextTable before = Table();
    vv::TextTable texts = before;
    const bool allDecoded = vv::UseDecodedTexts(texts, path);
    bool noneLeft = true;
    for (int n = 0; n < vv::kTextCount; ++n) {
        const std::string &raw = texts.raw(n);
        FUZZ_CHECK(raw == before.raw(n));
        const QString shown = texts.text(n);
        FUZZ_CHECK(shown.size() == qsizetype(raw.size()));
        if (!texts.decodesWithoutConverter(n)) {
            noneLeft = false;
            FUZZ_CHECK(shown == vv::FromCp1250(raw));
        }
    }
    FUZZ_CHECK(allDecoded == noneLeft);
    return 0;
}
