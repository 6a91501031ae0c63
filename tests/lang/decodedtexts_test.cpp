// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/appstate.h"
#include "core/decodedtexts.h"
#include "core/languageload.h"

#include "base/codepage.h"
#include "lang/textids.h"
#include "lang/texttable.h"

#include "support/recordingui.h"
#include "support/tempdir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace vv {
namespace {

constexpr int kFirst = 3;
constexpr int kSecond = 40;

TextTable HungarianTable()
{
    TextTable texts;
    texts.store(kFirst, "H\xE9tf\xF5");      // Hétfő
    texts.store(kSecond, "\xC1rv\xEDz");     // Árvíz
    texts.store(kSecond + 1, "plain ASCII"); // needs no converter, is not kept
    return texts;
}

class DecodedTextsTest : public ::testing::Test {
protected:
    test::TempDir files;
    QString path = files.path("cache/decoded-texts");

    // The file as kept, with the text of entry kFirst replaced by `shown`
    // (of the same length) and the digest made anew: a file that says what
    // entry shows, whatever the converter would make of it.
    void keepWithFirstShownAs(const QString &shown)
    {
        ASSERT_TRUE(KeepDecodedTexts(HungarianTable(), path));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray payload = file.readAll().chopped(16);
        file.close();
        const QString real = QStringLiteral("Hétfő");
        const QByteArray from(reinterpret_cast<const char *>(real.utf16()), real.size() * 2);
        const QByteArray to(reinterpret_cast<const char *>(shown.utf16()), shown.size() * 2);
        // QDataStream writes UTF-16 big-endian: compare byte-swapped.
        auto swapped = [](QByteArray bytes) {
            for (qsizetype k = 0; k + 1 < bytes.size(); k += 2)
                std::swap(bytes[k], bytes[k + 1]);
            return bytes;
        };
        const qsizetype at = payload.indexOf(swapped(from));
        ASSERT_GE(at, 0);
        payload.replace(at, to.size(), swapped(to));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(payload + QCryptographicHash::hash(payload, QCryptographicHash::Md5));
    }
};

// The kept texts are what a later start shows, entry by entry, and the
// file written for the same table is taken whole.
TEST_F(DecodedTextsTest, KeptTextsAreTakenForTheSameBytes)
{
    TextTable first = HungarianTable();
    EXPECT_FALSE(UseDecodedTexts(first, path)); // nothing kept yet
    ASSERT_TRUE(KeepDecodedTexts(first, path));

    TextTable later = HungarianTable();
    EXPECT_TRUE(UseDecodedTexts(later, path));
    for (int n = 0; n < kTextCount; ++n) {
        EXPECT_TRUE(later.decodesWithoutConverter(n)) << n;
        EXPECT_EQ(later.text(n), FromCp1250(later.raw(n))) << n;
    }
    EXPECT_EQ(later.text(kFirst), QStringLiteral("Hétfő"));
}

// A kept text stands for the bytes it was decoded from only: an entry with
// other bytes (a language file changed since), and an entry stored anew,
// are decoded from what they hold.
TEST_F(DecodedTextsTest, OtherBytesAreDecodedAnew)
{
    keepWithFirstShownAs(QStringLiteral("KEPT!"));
    TextTable same = HungarianTable();
    EXPECT_TRUE(UseDecodedTexts(same, path));
    EXPECT_EQ(same.text(kFirst), QStringLiteral("KEPT!")); // taken from the file, not decoded

    TextTable changed = HungarianTable();
    changed.store(kFirst, "H\xE9tf\xF5!");
    EXPECT_FALSE(UseDecodedTexts(changed, path));
    EXPECT_EQ(changed.text(kFirst), QStringLiteral("Hétfő!"));
    EXPECT_FALSE(changed.decodesWithoutConverter(kFirst));
    EXPECT_EQ(changed.text(kSecond), QStringLiteral("Árvíz"));

    same.store(kFirst, "H\xE9tf\xF5");
    EXPECT_EQ(same.text(kFirst), QStringLiteral("Hétfő"));
}

// A FIFO in the file's place is passed over at once; opening it for
// reading would wait for a writer that never comes.
TEST_F(DecodedTextsTest, AFifoInItsPlaceIsPassedOverWithoutWaiting)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    TextTable texts = HungarianTable();
    EXPECT_FALSE(UseDecodedTexts(texts, path));
    EXPECT_EQ(texts.text(kFirst), QStringLiteral("Hétfő"));
}

// A file that is damaged, cut short, of another program or empty is
// passed over: every text is decoded from its bytes.
TEST_F(DecodedTextsTest, DamagedFilesArePassedOver)
{
    keepWithFirstShownAs(QStringLiteral("KEPT!"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray kept = file.readAll();
    file.close();

    QByteArray flipped = kept;
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x01);
    const QByteArray damaged[] = {flipped, kept.chopped(1), kept.first(20), QByteArray(), QByteArray(64, 'x')};
    for (const QByteArray &bytes : damaged) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        TextTable texts = HungarianTable();
        EXPECT_FALSE(UseDecodedTexts(texts, path)) << bytes.size();
        EXPECT_EQ(texts.text(kFirst), QStringLiteral("Hétfő")) << bytes.size();
    }
}

// The start-up load takes the kept texts and keeps what it decoded, so a
// second start needs no converter; the language's own texts are the same
// either way.
TEST_F(DecodedTextsTest, StartupLoadKeepsAndTakesThem)
{
    test::WorkingFolder cwd;
    test::RecordingUi ui;
    AppState first;
    first.LanguagePath = QStringLiteral(VV_LANGUAGE_DATA_DIR "/qrvllnghun.lng");
    ASSERT_TRUE(LoadStartupLanguage(first, ui, path));
    ASSERT_FALSE(first.Texts.decodesWithoutConverter(txt::MenuSettings)); // "Beállítások"
    EXPECT_TRUE(QFile::exists(path));

    AppState second;
    second.LanguagePath = first.LanguagePath;
    ASSERT_TRUE(LoadStartupLanguage(second, ui, path));
    for (int n = 0; n < kTextCount; ++n) {
        EXPECT_TRUE(second.Texts.decodesWithoutConverter(n)) << n;
        EXPECT_EQ(second.Texts.text(n), FromCp1250(first.Texts.raw(n))) << n;
    }
}

} // namespace
} // namespace vv
