// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/codepage.h"

#include <QFile>
#include <QString>
#include <QTest>

#include <map>
#include <string>

namespace vv::test {

// A language file whose text N reads "xN", except the entries given, and
// whose four device blocks are 65 letters A, B, C and D.
inline std::string LanguageFileWith(const std::map<int, QString> &entries)
{
    std::string file = "ZentavoraQuorvelmplng\r\n";
    for (int n = 0; n < 160; ++n) {
        const auto it = entries.find(n);
        file += "K" + std::to_string(n) + " " + (it != entries.end() ? ToCp1250(it->second) : "x" + std::to_string(n))
                + "\r\n";
    }
    for (int block = 0; block < 4; ++block)
        file += std::string(65, char('A' + block)) + "\r\n";
    return file;
}

// Writes bytes to path as they are; a failure fails the running Qt test.
inline void WriteBytes(const QString &path, const std::string &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes.data(), qsizetype(bytes.size())), qint64(bytes.size()));
}

} // namespace vv::test
