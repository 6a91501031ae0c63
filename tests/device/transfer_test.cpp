// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/programtable.h"

#include "device/cancel.h"

#include "commandfixture.h"

#include "support/slothelpers.h"

#include <functional>
#include <ostream>
#include <vector>

namespace vv {
namespace {

using test::Ack;
using test::Bytes;
using test::DeviceStep;
using test::WithSum;

// Runs the program upload, the program download and the device text upload against a scripted
// port, then compares the bytes written, the operator's events, the virtual time and the program
// table. A script step pairs a number of written bytes with the answer that follows them; an empty
// answer stands for a device that took the bytes and stayed silent. The tables spell out which
// failures are retried and which end the command at once. The last part runs the same commands on
// a port that takes bursts whole and expects no difference beyond the size of the pieces.
QByteArray Silent()
{
    return {};
}

// Covers the events of the attempts; the callers append the closing events to the returned list,
// because those appear once however many attempts were made.
QStringList Repeat(const QStringList &events, int times)
{
    QStringList all;
    for (int i = 0; i < times; ++i)
        all << events;
    return all;
}

// Repeats the whole sequence, not its parts one by one: parts a and b taken twice give a, b, a, b.
// That is the order in which a retried command, starting again from its two-byte frame, uses up
// the steps.
std::deque<DeviceStep> Join(std::initializer_list<std::deque<DeviceStep>> parts, int times = 1)
{
    std::deque<DeviceStep> all;
    for (int i = 0; i < times; ++i)
        for (const auto &part : parts)
            all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A device behaviour and what the operator and the clock see of it.
struct TransferCase {
    const char *name;
    std::deque<DeviceStep> script;
    QStringList events;
    // How often the command's frame went out, which is the number of attempts.
    int frames;
    // Virtual time, so the long waits cost the test nothing. The cases write it as a sum per
    // attempt plus the pauses between attempts.
    qint64 elapsedMs;
    bool result;
};

// Without this, a failing case would be reported with its raw contents instead of its name.
void PrintTo(const TransferCase &c, std::ostream *os)
{
    *os << c.name;
}

// ---- upload ---------------------------------------------------------------

class UploadTest : public test::CommandTest {
protected:
    // The checksums worked out below rest on this state: a reset slot is sent as 0, 0, 12, 0, 0,
    // 0, 1, 0xFF, which adds up to 268.
    UploadTest() { test::ResetAll(state.Programs); }
};

const QString kUploadStart = QStringLiteral("transfer:1:T57:T58");
constexpr int kBlock = 402; // 400 record bytes and the checksum

TEST_F(UploadTest, WireBytesOfAFullAttempt)
{
    state.Programs[0].Duration = 999;
    state.Programs[49].Outputs = 0x81;
    state.Programs[50].Outputs = 0x42;
    state.Programs[50].OnHour = 6;
    backend.script = {{2, Ack()}, {kBlock, Ack()}, {kBlock, Ack()}};
    EXPECT_TRUE(UploadPrograms(ctx));

    const QByteArray &w = backend.written;
    // The two command bytes, then two blocks of 400 record bytes with a two-byte checksum each: 2
    // + 402 + 402.
    ASSERT_EQ(w.size(), 806);
    EXPECT_EQ(w.left(2), Bytes({0xAA, 0xEF}));
    EXPECT_EQ(w.mid(2, 8), Bytes({0, 0, 12, 0, 0, 0x03, 0xE7, 0xFF})) << "slot 0, duration 999";
    EXPECT_EQ(w.mid(2 + 8, 8), Bytes({0, 0, 12, 0, 0, 0x00, 0x01, 0xFF})) << "a reset slot";
    EXPECT_EQ(w.mid(2 + 49 * 8, 8), Bytes({0x81, 0, 12, 0, 0, 0, 1, 0xFF})) << "slot 49 ends block 1";
    // 49 reset records of 268 plus 501 and slot 49's extra 0x81: 13633 + 129.
    EXPECT_EQ(w.mid(402, 2), Bytes({0x35, 0xC2}));
    // Block 2 begins at 404 and not at 402, because the checksum of block 1 lies between slots 49
    // and 50. A slot in the second half is therefore two bytes further on than its number times
    // eight suggests.
    EXPECT_EQ(w.mid(404, 8), Bytes({0x42, 0, 6, 0, 0, 0, 1, 0xFF})) << "slot 50 starts block 2";
    // 50 reset records of 268, slot 50 with 0x42 more and 6 hours fewer.
    EXPECT_EQ(w.mid(804, 2), Bytes({0x34, 0x94}));
    EXPECT_EQ(ui.events, QStringList({kUploadStart, QStringLiteral("line:T60"), QStringLiteral("line:T62"),
                                      QStringLiteral("message:T54"), QStringLiteral("end")}));
}

// The device keeps one byte of an hour and two of a duration: a table with a
// wider value is refused, naming its programs, before anything is sent.
TEST_F(UploadTest, ValuesTheDeviceCannotStoreAreRefusedBeforeAnythingIsSent)
{
    state.Programs[4].OnHour = 300;      // program 1-05
    state.Programs[66].Duration = 70000; // 2-17
    state.Programs[99].Outputs = -1;     // 2-50
    state.Programs[7].OnHour = 99;       // fits its byte, though it can never fire
    // A device that would accept everything, so the refusal can only come from the check of the
    // values. As nothing is written, these steps stay unused and serve the second upload below.
    backend.script = {{2, Ack()}, {kBlock, Ack()}, {kBlock, Ack()}};
    EXPECT_FALSE(UploadPrograms(ctx));
    EXPECT_TRUE(backend.written.isEmpty());
    // Programs are named by half and by place counted from one: slot 66 is 66 - 50 + 1 = 17 in the
    // second half, so 2-17. Slot 7 must be missing from the list, since 99 fits in a byte.
    EXPECT_EQ(ui.events, QStringList{QStringLiteral(
                             "message:A készülék nem tudja tárolni ezeket a programokat: 1-05, 2-17, 2-50")});

    // The limits themselves must pass: 255 for a one-byte field, 65535 for the duration and 0 at
    // the lower end.
    state.Programs[4].OnHour = 255;
    state.Programs[66].Duration = 65535;
    state.Programs[99].Outputs = 0;
    ui.events.clear();
    EXPECT_TRUE(UploadPrograms(ctx)) << "the largest values that fit are sent";
    // Two command bytes, four records of eight, then the third byte of slot 4's record, its hour:
    // offset 36. The first call wrote nothing, so offsets still count from the start of this
    // upload.
    EXPECT_EQ(backend.written.mid(2 + 4 * 8 + 2, 1), Bytes({255}));
}

class UploadTable : public UploadTest, public ::testing::WithParamInterface<TransferCase> {};

TEST_P(UploadTable, DeviceBehaviour)
{
    const TransferCase &c = GetParam();
    // Kept to show that an upload, successful or not, changes no slot of the table it sends.
    const ProgramTable before = state.Programs;
    backend.script = c.script;
    EXPECT_EQ(UploadPrograms(ctx), c.result);
    EXPECT_EQ(ui.events, c.events);
    EXPECT_EQ(frames(CmdWritePrograms), c.frames);
    EXPECT_EQ(clock.elapsedMs, c.elapsedMs);
    EXPECT_EQ(test::DifferingSlots(state.Programs, before), std::vector<int>{});
    EXPECT_TRUE(link.isOpen() || backend.failOpen) << "the link stays open";
}

const std::deque<DeviceStep> kCommandAck{{2, Ack()}};
const std::deque<DeviceStep> kFirstBlockAck{{2, Ack()}, {kBlock, Ack()}};

// An acknowledged or refused step costs 20 ms here, a missing answer 4520 more, and 2000 pass
// between attempts. Four attempts have three pauses, so a first half that is never answered takes
// 4 * (20 + 20 + 4520) + 3 * 2000 = 24240 ms. A failure of the command frame ends the upload at
// once, even on a later attempt. A refused first half is tried again, but a refused second half is
// not; silence after either half starts over from the command frame, up to four attempts in all.
INSTANTIATE_TEST_SUITE_P(
    Upload, UploadTable,
    ::testing::Values(
        TransferCase{"both halves acknowledged",
                     {{2, Ack()}, {kBlock, Ack()}, {kBlock, Ack()}},
                     {kUploadStart, QStringLiteral("line:T60"), QStringLiteral("line:T62"),
                      QStringLiteral("message:T54"), QStringLiteral("end")},
                     1,
                     20 + 20 + 20,
                     true},
        TransferCase{"no device", {}, {QStringLiteral("message:T56"), QStringLiteral("end")}, 1, 20 + 4520, false},
        TransferCase{"command refused",
                     {{2, Bytes({0x00})}},
                     {QStringLiteral("message:T56"), QStringLiteral("end")},
                     1,
                     20,
                     false},
        TransferCase{"first half refused four times", Join({kCommandAck, {{kBlock, Bytes({0x00})}}}, 4),
                     Repeat({kUploadStart}, 4)
                         << QStringLiteral("line:T61") << QStringLiteral("message:T53") << QStringLiteral("end"),
                     4, 4 * (20 + 20) + 3 * 2000, false},
        TransferCase{"first half never answered", Join({kCommandAck, {{kBlock, Silent()}}}, 4),
                     Repeat({kUploadStart}, 4)
                         << QStringLiteral("line:T61") << QStringLiteral("message:T53") << QStringLiteral("end"),
                     4, 4 * (20 + 20 + 4520) + 3 * 2000, false},
        TransferCase{"second half refused: no retry, reported",
                     {{2, Ack()}, {kBlock, Ack()}, {kBlock, Bytes({0x00})}},
                     {kUploadStart, QStringLiteral("line:T60"), QStringLiteral("line:T63"),
                      QStringLiteral("message:T55"), QStringLiteral("end")},
                     1,
                     20 + 20 + 20,
                     false},
        TransferCase{"second half never answered", Join({kFirstBlockAck, {{kBlock, Silent()}}}, 4),
                     Repeat({kUploadStart, QStringLiteral("line:T60")}, 4)
                         << QStringLiteral("line:T63") << QStringLiteral("message:T55") << QStringLiteral("end"),
                     4, 4 * (20 + 20 + 20 + 4520) + 3 * 2000, false},
        TransferCase{"silent once, then acknowledged",
                     Join({kFirstBlockAck, {{kBlock, Silent()}}, kFirstBlockAck, {{kBlock, Ack()}}}),
                     {kUploadStart, QStringLiteral("line:T60"), kUploadStart, QStringLiteral("line:T60"),
                      QStringLiteral("line:T62"), QStringLiteral("message:T54"), QStringLiteral("end")},
                     2,
                     (20 + 20 + 20 + 4520) + 2000 + (20 + 20 + 20),
                     true},
        TransferCase{"command refused on the last attempt",
                     Join({Join({kCommandAck, {{kBlock, Bytes({0x00})}}}, 3), {{2, Bytes({0x41})}}}),
                     Repeat({kUploadStart}, 3) << QStringLiteral("message:T56") << QStringLiteral("end"), 4,
                     3 * (20 + 20) + 3 * 2000 + 20, false}));

// ---- download -------------------------------------------------------------

// 800 image bytes of records and their checksum, high byte first.
QByteArray Image(const std::array<std::array<uint8_t, 8>, kSlotCount> &records, int checksumDelta = 0)
{
    QByteArray image;
    for (const auto &record : records)
        image.append(reinterpret_cast<const char *>(record.data()), qsizetype(record.size()));
    // A nonzero delta yields an image with intact records and a checksum that does not match them,
    // so the checksum is the sole reason to reject it.
    return WithSum(image, checksumDelta);
}

// Records that differ from slot to slot, so a shifted or swapped slot shows. Every third one has
// no outputs and decodes as empty. The duration takes p / 10 as its high byte and p as its low
// byte: slot 98 gets 9 * 256 + 98 = 2402. The first hour is 0, which keeps the image clear of the
// 0xFF case tested further down.
std::array<std::array<uint8_t, 8>, kSlotCount> DeviceRecords()
{
    std::array<std::array<uint8_t, 8>, kSlotCount> records{};
    for (int p = 0; p < kSlotCount; ++p)
        records[size_t(p)] = {
            uint8_t(p % 3 == 0 ? 0 : p), 5, uint8_t(p % 24), 30, 15, uint8_t(p / 10), uint8_t(p), 0xFF};
    return records;
}

class DownloadTest : public test::CommandTest {
protected:
    // Leaves marks of two kinds. Slot 7 must be overwritten by a good download, while the scratch
    // slot, the modified flag and the current slot lie outside the device's image and must survive
    // it.
    DownloadTest()
    {
        test::ResetAll(state.Programs);
        state.Programs[7].Outputs = 3;
        state.Programs[7].OnDaysText = "31";
        state.Programs[kScratchSlot].Duration = 77;
        state.ModifiedFlag = 1;
        state.CurrentSlot = 42;
    }
};

TEST_F(DownloadTest, GoodImageReplacesAllHundredSlots)
{
    // The image follows the acknowledgement in the same step, because the host sends nothing more
    // after the two command bytes.
    backend.script = {{2, Ack() + Image(DeviceRecords())}};
    EXPECT_TRUE(DownloadPrograms(ctx));
    EXPECT_EQ(ui.events, QStringList({QStringLiteral("transfer:0:T57:T58"), QStringLiteral("end")}));
    EXPECT_EQ(backend.written, Bytes({0xAA, 0xEE}));

    // 3 is divisible by three, so this record came with zero outputs, while 98 below is not and
    // keeps its number as outputs.
    const ProgramSlot &empty = state.Programs[3];
    EXPECT_EQ(empty.Outputs, 0);
    EXPECT_EQ(empty.Mode, 'n');
    const ProgramSlot &timed = state.Programs[98];
    EXPECT_EQ(timed.Outputs, 98);
    EXPECT_EQ(timed.Mode, 'i');
    EXPECT_EQ(timed.OnHour, 98 % 24);
    EXPECT_EQ(timed.OffHour, timed.OnHour);
    EXPECT_EQ(timed.OffMinute, 30);
    EXPECT_EQ(timed.OffSecond, 15);
    EXPECT_EQ(timed.OffDays, 5);
    EXPECT_EQ(timed.OnDaysText, "05");
    EXPECT_EQ(timed.OutputsText, "098");
    EXPECT_EQ(timed.Duration, 9 * 256 + 98);
    EXPECT_EQ(timed.DurationText, "2402");
    EXPECT_EQ(state.Programs[7].OnDaysText, "05");
    EXPECT_EQ(state.Programs[kScratchSlot].Duration, 77) << "the scratch slot is not the device's";
    EXPECT_EQ(state.ModifiedFlag, 1);
    EXPECT_EQ(state.CurrentSlot, 42);
}

TEST_F(DownloadTest, BytesAfterTheImageAreNotRead)
{
    backend.script = {{2, Ack() + Image(DeviceRecords()) + Bytes({1, 2, 3})}};
    EXPECT_TRUE(DownloadPrograms(ctx));
    // The read must stop after the 802 bytes of image and checksum; the three extra bytes are
    // still waiting in the port.
    EXPECT_EQ(backend.input.size(), 3u);
}

class DownloadTable : public DownloadTest, public ::testing::WithParamInterface<TransferCase> {};

TEST_P(DownloadTable, FailuresLeaveTheTable)
{
    const TransferCase &c = GetParam();
    // The image may be used only once it has arrived whole and passed its checks. Records stored
    // as they come in would show up as differing slots after the cut-off images.
    const ProgramTable before = state.Programs;
    backend.script = c.script;
    // The case's own result is not consulted, so a case that succeeds does not belong in this
    // table.
    EXPECT_FALSE(DownloadPrograms(ctx));
    EXPECT_EQ(ui.events, c.events);
    EXPECT_EQ(frames(CmdReadPrograms), c.frames);
    EXPECT_EQ(clock.elapsedMs, c.elapsedMs);
    EXPECT_EQ(test::DifferingSlots(state.Programs, before), std::vector<int>{});
}

const QString kDownloadStart = QStringLiteral("transfer:0:T57:T58");
// 802 bytes long, so left(801) lacks just the last checksum byte and left(500) stops among the
// records.
const QByteArray kGoodImage = Image(DeviceRecords());

std::array<std::array<uint8_t, 8>, kSlotCount> NoProgramsRecords()
{
    auto records = DeviceRecords();
    // Byte 2 is the hour of the first slot. It is changed before the image is built, so the
    // checksum matches and the download returns false because of this mark, not because of a
    // damaged transfer.
    records[0][2] = 0xFF;
    return records;
}

// An incomplete image is asked for again after the 4520 ms wait, up to four times: 4 * (20 + 4520)
// + 3 * 2000 = 24160 ms. A complete image with a wrong checksum is not asked for again. With 0xFF
// as the first hour the download also returns false, but the operator sees just the start and the
// end.
INSTANTIATE_TEST_SUITE_P(
    Download, DownloadTable,
    ::testing::Values(
        TransferCase{"no device", {}, {QStringLiteral("message:T56"), QStringLiteral("end")}, 1, 20 + 4520, false},
        TransferCase{"checksum differs: no retry",
                     {{2, Ack() + Image(DeviceRecords(), 1)}},
                     {kDownloadStart, QStringLiteral("line:T59"), QStringLiteral("message:T53"), QStringLiteral("end")},
                     1,
                     20,
                     false},
        TransferCase{"stops after 500 bytes every time", Join({{{2, Ack() + kGoodImage.left(500)}}}, 4),
                     Repeat({kDownloadStart}, 4)
                         << QStringLiteral("line:T59") << QStringLiteral("message:T53") << QStringLiteral("end"),
                     4, 4 * (20 + 4520) + 3 * 2000, false},
        TransferCase{"checksum byte missing", Join({{{2, Ack() + kGoodImage.left(801)}}}, 4),
                     Repeat({kDownloadStart}, 4)
                         << QStringLiteral("line:T59") << QStringLiteral("message:T53") << QStringLiteral("end"),
                     4, 4 * (20 + 4520) + 3 * 2000, false},
        TransferCase{"first hour 0xFF: nothing loaded, nothing said",
                     {{2, Ack() + Image(NoProgramsRecords())}},
                     {kDownloadStart, QStringLiteral("end")},
                     1,
                     20,
                     false}));

TEST_F(DownloadTest, RetryAfterAStoppedImageLoadsTheNextOne)
{
    const ProgramTable before = state.Programs;
    // The second answer must be read as a fresh image. If the 500 bytes of the first attempt were
    // kept and continued, the records would be shifted and the checksum would fail.
    backend.script = {{2, Ack() + kGoodImage.left(500)}, {2, Ack() + kGoodImage}};
    EXPECT_TRUE(DownloadPrograms(ctx));
    EXPECT_EQ(frames(CmdReadPrograms), 2);
    EXPECT_EQ(clock.elapsedMs, (20 + 4520) + 2000 + 20);
    EXPECT_NE(state.Programs, before);
    EXPECT_EQ(state.Programs[1].Outputs, 1);
}

// ---- device texts ---------------------------------------------------------

class DeviceTextsTest : public test::CommandTest {
protected:
    // The first 64 bytes of each block encode block and position, all of them 0xC0 or above. The
    // rest is filled with 0x01, which occurs nowhere in the expected frame, so a single byte sent
    // from beyond the first 64 is noticed.
    DeviceTextsTest()
    {
        for (int block = 0; block < kDeviceBlockCount; ++block)
            for (int i = 0; i < kDeviceBlockSize; ++i)
                state.Blocks[size_t(block)][size_t(i)] = uint8_t(i < 64 ? 0xC0 + block * 16 + i % 16 : 0x01);
    }
};

TEST_F(DeviceTextsTest, SendsBytesZeroToSixtyThreeOfEachBlock)
{
    backend.script = {{2, Ack()}, {258, Ack()}};
    EXPECT_TRUE(UploadDeviceTexts(ctx));
    const QByteArray &w = backend.written;
    ASSERT_EQ(w.size(), 2 + 256 + 2);
    EXPECT_EQ(w.left(2), Bytes({0xAA, 0xEC}));
    // Added up again from the expected bytes to back the fixed checksum: the values 0xC0 to 0xFF
    // occur four times each, which makes 4 * 14304 = 57216, or 0xDF80.
    unsigned sum = 0;
    for (int block = 0; block < kDeviceBlockCount; ++block)
        for (int i = 0; i < 64; ++i) {
            const uint8_t expected = uint8_t(0xC0 + block * 16 + i % 16);
            ASSERT_EQ(uint8_t(w[2 + block * 64 + i]), expected) << block << ' ' << i;
            sum += expected;
        }
    EXPECT_EQ(sum, 0xDF80u);
    EXPECT_EQ(w.right(2), Bytes({0xDF, 0x80}));
    EXPECT_FALSE(w.contains(char(0x01))) << "bytes 64 and beyond are not sent";
    EXPECT_EQ(clock.elapsedMs, 20 + 10);
}

class DeviceTextsTable : public DeviceTextsTest, public ::testing::WithParamInterface<TransferCase> {};

TEST_P(DeviceTextsTable, DeviceBehaviour)
{
    const TransferCase &c = GetParam();
    backend.script = c.script;
    EXPECT_EQ(UploadDeviceTexts(ctx), c.result);
    EXPECT_EQ(ui.events, c.events);
    EXPECT_EQ(frames(CmdWriteTexts), c.frames);
    EXPECT_EQ(clock.elapsedMs, c.elapsedMs);
}

const QString kTextsStart = QStringLiteral("transfer:1:T57:T58");

// The texts go out as one block of 256 bytes and a two-byte checksum, so there is no halfway state
// to report. Silence repeats the whole command, up to four attempts: 4 * (20 + 10 + 4520) + 3 *
// 2000 = 24200 ms. A refusal is final at the first attempt.
INSTANTIATE_TEST_SUITE_P(
    DeviceTexts, DeviceTextsTable,
    ::testing::Values(
        TransferCase{"acknowledged",
                     {{2, Ack()}, {258, Ack()}},
                     {kTextsStart, QStringLiteral("line:T62"), QStringLiteral("message:T54"), QStringLiteral("end")},
                     1,
                     20 + 10,
                     true},
        TransferCase{"no device", {}, {QStringLiteral("message:T56"), QStringLiteral("end")}, 1, 20 + 4520, false},
        TransferCase{"never answered", Join({{{2, Ack()}, {258, Silent()}}}, 4),
                     Repeat({kTextsStart}, 4)
                         << QStringLiteral("line:T63") << QStringLiteral("message:T55") << QStringLiteral("end"),
                     4, 4 * (20 + 10 + 4520) + 3 * 2000, false},
        TransferCase{"refused: no retry, reported",
                     {{2, Ack()}, {258, Bytes({0x00})}},
                     {kTextsStart, QStringLiteral("line:T63"), QStringLiteral("message:T55"), QStringLiteral("end")},
                     1,
                     20 + 10,
                     false},
        TransferCase{"silent once, then acknowledged",
                     {{2, Ack()}, {258, Silent()}, {2, Ack()}, {258, Ack()}},
                     {kTextsStart, kTextsStart, QStringLiteral("line:T62"), QStringLiteral("message:T54"),
                      QStringLiteral("end")},
                     2,
                     (20 + 10 + 4520) + 2000 + (20 + 10),
                     true}));

// ---- bursts on a port that writes them whole ------------------------------

// A port that writes bursts in one piece, as a network port does.
class BurstingBackend : public test::FakeBackend {
public:
    using FakeBackend::FakeBackend;
    bool writesBursts() const override { return true; }
    bool writeBytes(const QByteArray &bytes) override
    {
        // Notes the size before handing the bytes on; the base class still records them and plays
        // the script, so both ports can be compared on equal terms.
        pieces.push_back(bytes.size());
        return FakeBackend::writeBytes(bytes);
    }
    std::vector<qsizetype> pieces;
};

// The same command on the fixture's port, written byte by byte, and on a
// port that writes bursts.
class BurstTest : public test::CommandTest {
protected:
    BurstTest()
    {
        test::ResetAll(state.Programs);
        burstLink.setPortsFile(dir.path("none.ports"));
    }

    // A second set of clock, port, operator and link, so the two runs do not mix their events or
    // times; the state alone is shared. The order of these members matters, as each is built from
    // ones declared above it.
    test::VirtualClock burstClock;
    BurstingBackend bursting{burstClock};
    test::RecordingUi burstUi;
    SerialLink burstLink{bursting, burstUi};
    DeviceContext burstCtx{state, burstLink, burstUi, burstClock};
};

struct BurstCase {
    const char *name;
    std::function<bool(DeviceContext &)> command;
    std::deque<DeviceStep> script;
    // The sizes of the writes in the order they are made, one entry for each frame or block,
    // repeated attempts included.
    std::vector<qsizetype> pieces;
};

void PrintTo(const BurstCase &c, std::ostream *os)
{
    *os << c.name;
}

class BurstTable : public BurstTest, public ::testing::WithParamInterface<BurstCase> {};

// Each command's frame, and each block with its checksum, reaches a port
// that writes bursts in one piece; the bytes and their order, the pauses
// and what the operator sees are those of the byte-by-byte writes.
TEST_P(BurstTable, EachFrameAndBlockGoesInOnePiece)
{
    const BurstCase &c = GetParam();
    state.Programs[7].Outputs = 0xFF;
    backend.script = c.script;
    // Both runs must succeed before the comparison means anything, hence ASSERT. They follow one
    // another on the same state, which works because these commands leave the programs as they
    // are.
    ASSERT_TRUE(c.command(ctx));
    bursting.script = c.script;
    ASSERT_TRUE(c.command(burstCtx));
    EXPECT_EQ(bursting.written, backend.written);
    EXPECT_EQ(bursting.pieces, c.pieces);
    EXPECT_EQ(burstUi.events, ui.events);
    EXPECT_EQ(burstClock.elapsedMs, clock.elapsedMs);
}

// A retried first half shows as 2, 402, 2, 402, 402: the frame goes out again as a piece of its
// own and is not joined to the block. The function at the end turns the case names into test
// names, which may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Commands, BurstTable,
    ::testing::Values(BurstCase{"upload",
                                [](DeviceContext &ctx) { return UploadPrograms(ctx); },
                                {{2, Ack()}, {kBlock, Ack()}, {kBlock, Ack()}},
                                {2, kBlock, kBlock}},
                      BurstCase{"upload_retried_first_half",
                                [](DeviceContext &ctx) { return UploadPrograms(ctx); },
                                {{2, Ack()}, {kBlock, Silent()}, {2, Ack()}, {kBlock, Ack()}, {kBlock, Ack()}},
                                {2, kBlock, 2, kBlock, kBlock}},
                      BurstCase{"texts",
                                [](DeviceContext &ctx) { return UploadDeviceTexts(ctx); },
                                {{2, Ack()}, {258, Ack()}},
                                {2, 258}},
                      BurstCase{"clock",
                                [](DeviceContext &ctx) {
                                    return SendClock(ctx, ClockValues{12, 24, 3, 18, 30, 5});
                                },
                                {{2, Ack()}, {8, Ack()}},
                                {2, 8}}),
    [](const ::testing::TestParamInfo<BurstCase> &test) { return std::string(test.param.name); });

// A stop raised while a burst is gathered: nothing of it reaches the port,
// whether the stop comes before its last byte or before it is sent.
TEST_F(BurstTest, AStopWhileABurstIsGatheredSendsNothingOfIt)
{
    CancelSignal stop;
    burstLink.setCancelSignal(&stop);
    // No command runs here to open the port, so the test does it before gathering bytes.
    burstLink.OpenPort();
    {
        SerialLink::Burst burst(burstLink);
        // Success means that the byte was gathered, not that it was written. Leaving the scope
        // without send() must drop it.
        EXPECT_TRUE(burstLink.SendByte(0x12));
        stop.raise();
        EXPECT_THROW(burstLink.SendByte(0x34), TransferCancelled);
    }
    // Lowered again so that the second burst can gather its byte; otherwise the first SendByte
    // would throw and send() would never be tried.
    stop.reset();
    {
        SerialLink::Burst burst(burstLink);
        EXPECT_TRUE(burstLink.SendByte(0x12));
        stop.raise();
        // With the byte already gathered, send() has to look at the stop itself before it writes.
        EXPECT_THROW(burst.send(), TransferCancelled);
    }
    EXPECT_TRUE(bursting.written.isEmpty());
    EXPECT_TRUE(bursting.pieces.empty());
}

} // namespace
} // namespace vv
