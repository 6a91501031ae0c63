// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/statefile.h"

#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <QDir>

namespace vv::emu {
namespace {

// Fills clock, image and texts with values that depend on their position, so that comparing whole
// objects shows a byte that was lost, moved or put in the wrong member.
DeviceMemory sampleMemory()
{
    DeviceMemory m;
    m.clock = {3, 14, 2, 9, 5, 30};
    for (std::size_t i = 0; i < ImageBytes; ++i)
        m.image[i] = uint8_t(i * 3);
    for (std::size_t i = 0; i < TextBytes; ++i)
        m.texts[i] = uint8_t(255 - i);
    return m;
}

TEST(DeviceStateFile, SavedMemoryLoadsBack)
{
    test::TempDir dir;
    const std::string path = dir.path("state.bin").toStdString();
    std::string error;
    // The first save holds default memory, so finding the sample values later proves that the
    // second save replaced it.
    ASSERT_TRUE(SaveDeviceMemory(path, DeviceMemory(), error)) << error;
    ASSERT_TRUE(SaveDeviceMemory(path, sampleMemory(), error)) << error; // over an older file

    DeviceMemory loaded;
    ASSERT_EQ(LoadDeviceMemory(path, loaded, error), StateLoad::Loaded) << error;
    EXPECT_EQ(loaded, sampleMemory());
    EXPECT_EQ(dir.read("state.bin").size(), qsizetype(StateFileBytes));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path("")).entryList(QDir::Files), QStringList{QStringLiteral("state.bin")});
}

TEST(DeviceStateFile, MissingAndForeignFiles)
{
    test::TempDir dir;
    // Starts out unlike the default memory in good.bin, so that a load which fails halfway but has
    // already copied something shows up in the comparison below.
    DeviceMemory memory = sampleMemory();
    std::string error;
    EXPECT_EQ(LoadDeviceMemory(dir.path("none.bin").toStdString(), memory, error), StateLoad::Missing);

    const QByteArray good = [&] {
        SaveDeviceMemory(dir.path("good.bin").toStdString(), DeviceMemory(), error);
        return dir.read("good.bin");
    }();
    ASSERT_EQ(good.size(), qsizetype(StateFileBytes));
    // Each case spoils a really saved file in one way: empty, one byte short, one byte long, or
    // with its first eight bytes replaced at the right size.
    const QByteArray foreign[] = {
        QByteArray(),
        good.left(good.size() - 1),
        good + 'x',
        QByteArray("XXXXXXXX") + good.mid(8),
    };
    for (const QByteArray &bytes : foreign) {
        const std::string path = dir.write("bad.bin", bytes.toStdString()).toStdString();
        // The string is reused in each round; without clearing it, an old message could pass for a
        // new one.
        error.clear();
        EXPECT_EQ(LoadDeviceMemory(path, memory, error), StateLoad::Invalid) << bytes.size();
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(memory, sampleMemory()) << "left untouched";
    }
}

TEST(DeviceStateFile, FailedSaveKeepsTheOldFile)
{
    test::TempDir dir;
    std::string error;
    EXPECT_FALSE(SaveDeviceMemory(dir.path("no/such/dir/state.bin").toStdString(), DeviceMemory(), error));
    EXPECT_FALSE(error.empty());

    // A folder in the way of the rename: the write succeeds, the replace fails.
    const std::string path = dir.path("state.bin").toStdString();
    ASSERT_TRUE(QDir().mkpath(dir.path("state.bin")));
    error.clear();
    EXPECT_FALSE(SaveDeviceMemory(path, sampleMemory(), error));
    EXPECT_FALSE(error.empty());
    // The folder state.bin is not listed under QDir::Files, so an empty list means that no file at
    // all was left behind.
    EXPECT_EQ(QDir(dir.path("")).entryList(QDir::Files), QStringList()) << "temporary file removed";
}

} // namespace
} // namespace vv::emu
