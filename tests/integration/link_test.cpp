// SPDX-License-Identifier: GPL-3.0-or-later
// The device commands on the real serial link and port, against the
// emulator program on a pseudo-terminal, in real time.

#include "fixtures.h"

#include "core/appstate.h"
#include "device/devicecommands.h"
#include "device/frame.h"
#include "device/qtserialbackend.h"
#include "device/seriallink.h"

#include "support/clocks.h"
#include "support/emulatorprocess.h"
#include "support/recordingui.h"
#include "support/slothelpers.h"
#include "support/tempdir.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace vv {
namespace {

using test::EmulatorProcess;

// Runs upload, download, clock and text commands through a DeviceContext and checks them from two
// sides: what the recording UI and clock saw, and what the emulator saved in its state file. A
// test first calls startEmulator, which also gives the link its port name, then a command on ctx,
// then reads deviceMemory(). Expected messages are looked up by number in the shipped English
// texts. Members are built in declaration order, so link and ctx must stay below the objects they
// refer to, and dir, declared first, outlives the emulator using its paths.
class LinkWithEmulator : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip or a failed assertion in SetUp keeps the test body from running, so the tests
        // need no check of their own.
        if (!test::ptyAvailable())
            GTEST_SKIP() << "no pseudo-terminal available";
        std::optional<test::LanguageTexts> english = test::ReadShippedLanguage("english.lng");
        ASSERT_TRUE(english);
        state.Texts = english->texts;
        state.Blocks = english->blocks;
        // Message checks compare against text(n); with an empty table they could match empty
        // strings and prove nothing.
        ASSERT_FALSE(text(54).isEmpty());
        test::ResetAll(state.Programs);
    }

    // Starts the emulator with the given device memory (none: as shipped,
    // never written) and points the link at it.
    void startEmulator(const std::vector<std::string> &options,
                       const std::optional<emu::DeviceMemory> &memory = std::nullopt)
    {
        // A failed ASSERT leaves only this helper, not the calling test, so callers wrap the call
        // in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(test::StartEmulator(emulator, stateFile(), linkPath().toStdString(), options, memory));
        link.setPortName(linkPath());
    }

    std::string stateFile() const { return dir.path("device.state").toStdString(); }
    QString linkPath() const { return dir.path("timeswitch"); }
    std::optional<emu::DeviceMemory> deviceMemory() const { return test::ReadDeviceMemory(stateFile()); }
    QString text(int n) const { return state.Texts.text(n); }
    // Counts the recorded events containing "transfer:", which the tests use as the number of
    // attempts: 2 means one retry.
    qsizetype transferStarts() const { return ui.events.filter(QStringLiteral("transfer:")).size(); }

    test::TempDir dir;
    EmulatorProcess emulator;
    QtSerialBackend backend;
    test::RecordingClock clock;
    test::RecordingUi ui;
    AppState state;
    SerialLink link{backend, ui};
    DeviceContext ctx{state, link, ui, clock};
};

// Uses EXPECT for the slots, so one run reports every slot that differs instead of stopping at the
// first.
void ExpectSameTable(const ProgramTable &actual, const ProgramTable &expected)
{
    for (int s = 0; s < kSlotCount; ++s)
        EXPECT_EQ(actual[size_t(s)], expected[size_t(s)]) << "slot " << s;
}

TEST_F(LinkWithEmulator, UploadThenDownloadGivesBackEveryNumber)
{
    ASSERT_NO_FATAL_FAILURE(startEmulator({}));
    const ProgramTable uploaded = test::WideRangeTable();
    state.Programs = uploaded;

    EXPECT_TRUE(UploadPrograms(ctx));
    EXPECT_EQ(ui.messages, QStringList{text(54)});
    EXPECT_TRUE(ui.events.contains(QStringLiteral("line:") + text(62)));
    EXPECT_EQ(ui.events.last(), QStringLiteral("end"));
    const std::optional<emu::DeviceMemory> memory = deviceMemory();
    ASSERT_TRUE(memory);
    // Checked against the emulator's own memory, so an encoding error that the download would undo
    // again still shows.
    EXPECT_EQ(memory->image, test::ImageOf(uploaded)) << "records in the device's byte layout";

    // Clears the table and the record, so that what is checked below can come only from the
    // download.
    test::ResetAll(state.Programs);
    ui.events.clear();
    ui.messages.clear();
    ASSERT_TRUE(DownloadPrograms(ctx));
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(ui.events.last(), QStringLiteral("end"));
    // The expected value is the uploaded slot passed through AsDownloaded, not the slot as it was
    // typed in.
    for (int s = 0; s < kSlotCount; ++s)
        EXPECT_EQ(state.Programs[size_t(s)], test::AsDownloaded(uploaded[size_t(s)])) << "slot " << s;
    // 65535 and 255 are the largest values of 16 and 8 bits, so a narrower or signed conversion on
    // the way would change them.
    EXPECT_EQ(state.Programs[3].DurationText, "999");
    EXPECT_EQ(state.Programs[4].DurationText, "65535");
    EXPECT_EQ(state.Programs[7].OnDaysText, "255");
}

TEST_F(LinkWithEmulator, ClockExampleIsStoredByTheDevice)
{
    ASSERT_NO_FATAL_FAILURE(startEmulator({}));
    // A Wednesday: the device checks the sum 0x00 0x3F of the six bytes and
    // refuses the block when it is wrong.
    const ClockValues values = ReadClockValues(QDateTime(QDate(2029, 3, 14), QTime(9, 5, 30)));
    EXPECT_TRUE(SendClock(ctx, values));
    EXPECT_EQ(ui.messages, QStringList{text(54)});
    const std::optional<emu::DeviceMemory> memory = deviceMemory();
    ASSERT_TRUE(memory);
    // March 14 gives 03 0E, Wednesday gives 02 (Monday being 0), and 09:05:30 gives 09 05 1E.
    // Their sum is 3+14+2+9+5+30 = 63, the 0x3F named above.
    EXPECT_EQ(memory->clock, (std::array<uint8_t, 6>{0x03, 0x0E, 0x02, 0x09, 0x05, 0x1E}));
}

TEST_F(LinkWithEmulator, DeviceTextsSendTheFirst64BytesOfEachBlock)
{
    ASSERT_NO_FATAL_FAILURE(startEmulator({}));
    // Bytes 64 and 65 of every block are read from the file but not sent.
    for (auto &block : state.Blocks)
        block[64] = block[65] = 0xA5;
    EXPECT_TRUE(UploadDeviceTexts(ctx));
    EXPECT_EQ(ui.messages, QStringList{text(54)});
    EXPECT_TRUE(ui.events.contains(QStringLiteral("line:") + text(62)));
    const std::optional<emu::DeviceMemory> memory = deviceMemory();
    ASSERT_TRUE(memory);
    // The device keeps the blocks back to back, 64 bytes apart: block 1 starts at byte 64. If the
    // 0xA5 markers were sent too, they would land there and shift what follows.
    for (int b = 0; b < kDeviceBlockCount; ++b) {
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ(memory->texts[size_t(b * 64 + i)], state.Blocks[size_t(b)][size_t(i)])
                << "block " << b << " byte " << i;
    }
}

TEST_F(LinkWithEmulator, RefusedFirstHalfIsSentAgainAfterThePause)
{
    // Answers the first half with 0x00 once; the second attempt is then accepted, which makes two
    // transfers and one retry pause.
    ASSERT_NO_FATAL_FAILURE(startEmulator({"--block-answer=upload1:0x00:1"}));
    state.Programs = test::WideRangeTable();
    EXPECT_TRUE(UploadPrograms(ctx));
    EXPECT_EQ(ui.messages, QStringList{text(54)});
    EXPECT_EQ(transferStarts(), 2) << ui.events.join(QLatin1Char('\n')).toStdString();
    const std::optional<emu::DeviceMemory> memory = deviceMemory();
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory->image, test::ImageOf(state.Programs));
    // Counts only pauses of the retry length, so pauses of other lengths do not matter here.
    EXPECT_EQ(std::count(clock.pauses.begin(), clock.pauses.end(), kRetryPauseMs), 1);
}

TEST_F(LinkWithEmulator, ImageThatStopsIsReadAgainAfterTheReadTimeOut)
{
    // The first read stops after 500 bytes; the port's read time-out ends
    // the attempt, and the second read brings the whole image. The pause
    // between the attempts is only recorded.
    clock.skipPauses = true;
    const ProgramTable onDevice = test::WideRangeTable();
    ASSERT_NO_FATAL_FAILURE(startEmulator({"--cut-image=500:1"}, test::MemoryWith(onDevice)));
    ASSERT_TRUE(DownloadPrograms(ctx));
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(transferStarts(), 2);
    // Compares the whole list: the retry pause must be the sole pause asked for.
    EXPECT_EQ(clock.pauses, std::vector<int>{kRetryPauseMs});
    for (int s = 0; s < kSlotCount; ++s)
        EXPECT_EQ(state.Programs[size_t(s)].Duration, onDevice[size_t(s)].Duration) << "slot " << s;
}

TEST_F(LinkWithEmulator, PortNamedCom1IsFoundThroughThePortsFileInTheWorkingFolder)
{
    ASSERT_NO_FATAL_FAILURE(startEmulator({}));
    bool sent = false;
    {
        // The command has to run inside this block, while the folder holding the ports file is
        // current; the result is kept in a variable outside it.
        const test::WorkingFolder here; // where the ports file is read from
        ASSERT_TRUE(here.entered());
        // The entry wanted comes after a comment and another port's mapping, and has spaces around
        // its equals sign, so the lookup must cope with all three.
        here.write("vorevudoder.ports", "# the emulator stands in for the time switch\n"
                                        "COM2=/dev/ttyUSB7\n"
                                        "COM1 = "
                                            + linkPath().toStdString() + "\n");
        link.setPortName(QStringLiteral("COM1"));
        sent = SendClock(ctx, ReadClockValues(QDateTime(QDate(2029, 3, 14), QTime(9, 5, 30))));
    }

    EXPECT_TRUE(sent);
    EXPECT_TRUE(link.isOpen()) << link.openErrorText().toStdString();
    EXPECT_EQ(ui.messages, QStringList{text(54)});
}

// Device misbehaviour that ends a command without retries: what the
// operator is told, and that a failed download leaves the table alone.
enum class Command { Upload, Download, Clock, Texts };

// One row of the table below. An empty message list means that the command must fail without
// telling the operator anything.
struct FailureCase {
    const char *name;
    std::vector<std::string> emulatorOptions;
    Command command;
    std::vector<int> messages; // text numbers, in order
    int lastLine;              // text number of the final edit-box line, 0: none set
    bool programmed = true;    // the device holds programs; else as never written
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class DeviceFailure : public LinkWithEmulator, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DeviceFailure, EndsWithItsMessage)
{
    const FailureCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startEmulator(
        c.emulatorOptions, c.programmed ? std::optional(test::MemoryWith(test::WideRangeTable())) : std::nullopt));
    // The table is still blank from SetUp while a programmed device holds the wide-range programs,
    // so a failed download that stored even part of them would show in the final comparison.
    const ProgramTable before = state.Programs;

    // Starts as true so that a command without a case in the switch fails the test instead of
    // passing unnoticed.
    bool ok = true;
    switch (c.command) {
    case Command::Upload:
        ok = UploadPrograms(ctx);
        break;
    case Command::Download:
        ok = DownloadPrograms(ctx);
        break;
    case Command::Clock:
        ok = SendClock(ctx, ReadClockValues(QDateTime(QDate(2029, 3, 14), QTime(9, 5, 30))));
        break;
    case Command::Texts:
        ok = UploadDeviceTexts(ctx);
        break;
    }

    EXPECT_FALSE(ok);
    QStringList expected;
    for (int n : c.messages)
        expected << text(n);
    EXPECT_EQ(ui.messages, expected) << ui.events.join(QLatin1Char('\n')).toStdString();
    QStringList lines;
    for (const QString &event : ui.events) {
        if (event.startsWith(QStringLiteral("line:")))
            lines << event;
    }
    // Earlier lines may be anything, as only the last one is compared; with 0, no line at all may
    // have been set.
    if (c.lastLine != 0) {
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.last(), QStringLiteral("line:") + text(c.lastLine));
    } else {
        EXPECT_TRUE(lines.isEmpty()) << lines.join(QLatin1Char('\n')).toStdString();
    }
    // Zero is allowed too, since a refused command may end before a transfer starts.
    EXPECT_LE(transferStarts(), 1) << "not retried";
    if (c.command != Command::Clock) {
        EXPECT_EQ(ui.events.last(), QStringLiteral("end"));
    }
    ExpectSameTable(state.Programs, before);
}

// A wrong answer to the second half ends the upload at once with message 55, whereas the same 0x00
// to the first half is retried in the test above. A refused clock command reports 53, the other
// refused commands 56. The lambda makes each name part of the test's name, so names must be unique
// and use only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    RealTime, DeviceFailure,
    ::testing::Values(FailureCase{"UploadRefused", {"--refuse-command=0x00"}, Command::Upload, {56}, 0},
                      FailureCase{"DownloadRefused", {"--refuse-command=0x00"}, Command::Download, {56}, 0},
                      FailureCase{"ClockRefused", {"--refuse-command=0x00"}, Command::Clock, {53}, 0},
                      FailureCase{"TextsRefused", {"--refuse-command=0x00"}, Command::Texts, {56}, 0},
                      FailureCase{
                          "SecondHalfAnsweredWrongly", {"--block-answer=upload2:0x00"}, Command::Upload, {55}, 63},
                      FailureCase{"ClockDataAnsweredWrongly", {"--block-answer=clock:0x00"}, Command::Clock, {55}, 0},
                      FailureCase{"TextsAnsweredWrongly", {"--block-answer=texts:0x00"}, Command::Texts, {55}, 63},
                      FailureCase{"ImageChecksumWrong", {"--bad-image-checksum"}, Command::Download, {53}, 59},
                      FailureCase{"EmptyDevice", {}, Command::Download, {}, 0, false}),
    [](const ::testing::TestParamInfo<FailureCase> &test) { return std::string(test.param.name); });

} // namespace
} // namespace vv
