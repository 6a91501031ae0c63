// SPDX-License-Identifier: GPL-3.0-or-later
// The verify, the backup and the upload with both around it, on the fake
// port: what is sent, in which order, and what the table and the backup
// folder hold afterwards.

#include "device/backup.h"
#include "device/checkedupload.h"
#include "device/verify.h"
#include "programs/programfile.h"

#include "commandfixture.h"
#include "support/deviceanswers.h"
#include "support/slothelpers.h"

#include <QDir>
#include <QFile>

namespace vv {
namespace {

using test::Ack;
using test::BadReadAnswer;
using test::Bytes;
using test::ReadAnswer;

// The same table as a download leaves it, for comparing file contents.
ProgramTable AsRead(const ProgramTable &table)
{
    ProgramTable read = table;
    for (int s = 0; s < kSlotCount; ++s)
        DecodeSlotRecord(EncodeSlotRecord(table[size_t(s)]).data(), read[size_t(s)]);
    return read;
}

const QString kDownloadStart = QStringLiteral("transfer:0:T57:T58");
const std::deque<test::DeviceStep> kUploadAccepted = {{2, Ack()}, {402, Ack()}, {402, Ack()}};

class TrustTest : public test::CommandTest {
protected:
    TrustTest()
    {
        test::ResetAll(state.Programs);
        test::StoreUsed(state.Programs, 4, 7, 30, 0, 3, 31, 10);
        test::StoreUsed(state.Programs, 77, 22, 0, 5, 128, 96, 999);
        test::ResetAll(onDevice);
        test::StoreUsed(onDevice, 12, 6, 15, 0, 1, 127, 60);
    }

    void script(std::initializer_list<std::deque<test::DeviceStep>> parts)
    {
        for (const auto &part : parts)
            backend.script.insert(backend.script.end(), part.begin(), part.end());
    }

    QStringList backups() const { return QDir(dir.path("backups")).entryList(QDir::Files); }

    ProgramTable onDevice{};
};

TEST_F(TrustTest, VerifyComparesACopyAndLeavesTheTable)
{
    const ProgramTable before = state.Programs;
    script({{{2, ReadAnswer(state.Programs)}}});
    VerifyResult result = VerifyPrograms(ctx, state.Programs);
    EXPECT_EQ(result.outcome, VerifyOutcome::Identical);
    EXPECT_EQ(backend.written, Bytes({0xAA, 0xEE}));
    EXPECT_EQ(ui.events, QStringList({kDownloadStart, QStringLiteral("end")}));

    ProgramTable changed = state.Programs;
    changed[77].OnHour = 23;
    script({{{2, ReadAnswer(changed)}}});
    result = VerifyPrograms(ctx, state.Programs);
    EXPECT_EQ(result.outcome, VerifyOutcome::Different);
    ASSERT_EQ(result.differences.size(), 1u);
    EXPECT_EQ(result.differences[0].slot, 77);
    EXPECT_EQ(test::DifferingSlots(state.Programs, before), std::vector<int>{});
}

TEST_F(TrustTest, EmptyDeviceDiffersOnlyFromATableWithPrograms)
{
    script({{{2, ReadAnswer(onDevice, true)}}});
    const VerifyResult used = VerifyPrograms(ctx, state.Programs);
    EXPECT_EQ(used.outcome, VerifyOutcome::Different);
    ASSERT_EQ(used.differences.size(), 2u);
    EXPECT_EQ(used.differences[0].slot, 4);

    ProgramTable empty{};
    test::ResetAll(empty);
    script({{{2, ReadAnswer(onDevice, true)}}});
    EXPECT_EQ(VerifyPrograms(ctx, empty).outcome, VerifyOutcome::Identical);
}

TEST_F(TrustTest, VerifyThatCannotReadSaysSo)
{
    script({{{2, BadReadAnswer(state.Programs)}}});
    EXPECT_EQ(VerifyPrograms(ctx, state.Programs).outcome, VerifyOutcome::DownloadFailed);
    EXPECT_EQ(ui.messages, QStringList({QStringLiteral("T53")}));
}

TEST_F(TrustTest, BackupReadsTheDeviceFirstThenTheUploadRunsUnchanged)
{
    clock.start = QDateTime(QDate(2029, 3, 4), QTime(12, 5, 9));
    script({{{2, ReadAnswer(onDevice)}}, kUploadAccepted});
    const CheckedUploadResult result =
        CheckedUpload(ctx, {true, dir.path("backups"), BackupFailurePolicy::Stop, false});
    ASSERT_TRUE(result.backup);
    EXPECT_EQ(result.backup->outcome, BackupOutcome::Saved);
    EXPECT_TRUE(result.uploaded);
    EXPECT_FALSE(result.verify);

    // The read's frame, then the upload's bytes exactly as alone.
    EXPECT_TRUE(backend.written.startsWith(Bytes({0xAA, 0xEE, 0xAA, 0xEF})));
    EXPECT_EQ(backend.written.size(), 2 + 806);
    EXPECT_EQ(ui.events.mid(0, 3),
              QStringList({kDownloadStart, QStringLiteral("end"), QStringLiteral("transfer:1:T57:T58")}));

    EXPECT_EQ(backups(), QStringList({QStringLiteral("backup-20290304-120509.dat")}));
    QFile file(result.backup->path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::string expected;
    for (char c : ComposeProgramFile(AsRead(onDevice)))
        expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(file.readAll().toStdString(), expected);
}

TEST_F(TrustTest, EmptyDeviceNeedsNoBackup)
{
    script({{{2, ReadAnswer(onDevice, true)}}, kUploadAccepted});
    const CheckedUploadResult result =
        CheckedUpload(ctx, {true, dir.path("backups"), BackupFailurePolicy::Stop, false});
    EXPECT_EQ(result.backup->outcome, BackupOutcome::DeviceEmpty);
    EXPECT_TRUE(result.uploaded);
    EXPECT_TRUE(backups().isEmpty());
}

TEST_F(TrustTest, FailedBackupStopsOrAsksAsTold)
{
    const QByteArray badRead = BadReadAnswer(onDevice);
    const struct {
        const char *name;
        BackupFailurePolicy policy;
        std::deque<bool> answers;
        bool asked;
        bool uploaded;
    } cases[] = {
        {"stop", BackupFailurePolicy::Stop, {}, false, false},
        {"ask, no", BackupFailurePolicy::Ask, {false}, true, false},
        {"ask, yes", BackupFailurePolicy::Ask, {true}, true, true},
        {"upload anyway", BackupFailurePolicy::UploadAnyway, {}, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        backend.written.clear();
        backend.script.clear();
        ui.events.clear();
        ui.yesNoAnswers = c.answers;
        script({{{2, badRead}}, kUploadAccepted});
        const CheckedUploadResult result = CheckedUpload(ctx, {true, dir.path("backups"), c.policy, false});
        EXPECT_EQ(result.backup->outcome, BackupOutcome::DownloadFailed);
        EXPECT_EQ(result.stoppedForBackup, !c.uploaded);
        EXPECT_EQ(result.uploaded, c.uploaded);
        EXPECT_EQ(
            ui.events.filter(QStringLiteral("question:A készülék programjairól nem készült mentés. Feltölti mégis?:T9"))
                .size(),
            c.asked ? 1 : 0);
        EXPECT_EQ(frames(CmdWritePrograms), c.uploaded ? 1 : 0) << "no upload byte without a backup";
        EXPECT_TRUE(backups().isEmpty());
    }
}

TEST_F(TrustTest, VerifyAfterUploadFindsWhatTheDeviceKeptWrongly)
{
    ProgramTable kept = state.Programs;
    kept[4].OnHour ^= 1;
    script({kUploadAccepted, {{2, ReadAnswer(kept)}}});
    const CheckedUploadResult result = CheckedUpload(ctx, {false, {}, BackupFailurePolicy::Stop, true});
    EXPECT_TRUE(result.uploaded);
    ASSERT_TRUE(result.verify);
    EXPECT_EQ(result.verify->outcome, VerifyOutcome::Different);
    ASSERT_EQ(result.verify->differences.size(), 1u);
    EXPECT_EQ(result.verify->differences[0].slot, 4);
    EXPECT_TRUE(backend.written.endsWith(Bytes({0xAA, 0xEE})));
}

TEST_F(TrustTest, WithoutSafeguardsOnlyTheUploadRuns)
{
    script({kUploadAccepted});
    const CheckedUploadResult result = CheckedUpload(ctx, {false, {}, BackupFailurePolicy::Ask, false});
    EXPECT_TRUE(result.uploaded);
    EXPECT_FALSE(result.backup);
    EXPECT_FALSE(result.verify);
    EXPECT_TRUE(backend.written.startsWith(Bytes({0xAA, 0xEF})));
    EXPECT_EQ(backend.written.size(), 806);

    // A failed upload is not read back.
    backend.written.clear();
    script({{{2, Bytes({0x00})}}});
    EXPECT_FALSE(CheckedUpload(ctx, {false, {}, BackupFailurePolicy::Ask, true}).verify);
    EXPECT_EQ(frames(CmdReadPrograms), 0);
}

// How far an upload got: silence after a whole first half may hide a bank 1
// that the device stored (its answer lost on the way), so the result says
// the device may hold a mix; a refusal, or a first half that never went out
// whole, leaves the device as it was.
TEST_F(TrustTest, UploadResultTellsWhatTheDeviceMayHold)
{
    const test::DeviceStep command{2, Ack()};
    const test::DeviceStep firstSilent{402, QByteArray()};
    const test::DeviceStep firstRefused{402, Bytes({0x00})};
    struct Case {
        const char *name;
        std::deque<test::DeviceStep> script;
        int writable; // bytes before the connection is gone; -1: never
        bool uploaded, mixed, mayBeMixed;
    };
    const Case cases[] = {
        {"both halves acknowledged", kUploadAccepted, -1, true, false, false},
        {"first half refused every time",
         {command, firstRefused, command, firstRefused, command, firstRefused, command, firstRefused},
         -1,
         false,
         false,
         false},
        {"first half never answered",
         {command, firstSilent, command, firstSilent, command, firstSilent, command, firstSilent},
         -1,
         false,
         false,
         true},
        {"first half never answered, then the device is gone", {command, firstSilent}, -1, false, false, true},
        {"first half never answered, then refused",
         {command, firstSilent, command, firstRefused, command, firstRefused, command, firstRefused},
         -1,
         false,
         false,
         true},
        {"connection gone within the first half", {command}, 2 + 200, false, false, false},
        {"connection gone right after the first half", {command}, 2 + 402, false, false, true},
        {"second half refused", {command, {402, Ack()}, {402, Bytes({0x00})}}, -1, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        backend.script = c.script;
        backend.input.clear();
        backend.writesLeft = c.writable;
        const CheckedUploadResult result = CheckedUpload(ctx, {false, {}, BackupFailurePolicy::Stop, false});
        EXPECT_EQ(result.uploaded, c.uploaded);
        EXPECT_EQ(result.mixed, c.mixed);
        EXPECT_EQ(result.mayBeMixed, c.mayBeMixed);
    }
}

// The device marks an empty memory by 0xFF in the first record's hour
// byte. A table that would send it is refused, and a device image that
// carries it with programs elsewhere is never taken for an empty device.
TEST_F(TrustTest, FirstHourMarkIsNeverSentAndNeverTakenForAnEmptyDevice)
{
    ProgramTable marked = onDevice;
    marked[0].OnHour = 255; // slot 1-01 empty (no outputs): passed every check before
    ASSERT_EQ(marked[0].Outputs, 0);
    state.Programs = marked;

    // The upload refuses it, naming the program, before any byte.
    EXPECT_FALSE(CheckedUpload(ctx, {true, dir.path("backups"), BackupFailurePolicy::Stop, false}).uploaded);
    EXPECT_TRUE(backend.written.isEmpty());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].endsWith(QStringLiteral(" 1-01"))) << ui.messages[0].toStdString();

    // A device that holds such an image (written by another tool) holds
    // programs: verify differs from an empty table, and the backup keeps them.
    ProgramTable empty{};
    test::ResetAll(empty);
    script({{{2, ReadAnswer(marked)}}});
    const VerifyResult verify = VerifyPrograms(ctx, empty);
    EXPECT_EQ(verify.outcome, VerifyOutcome::Different);
    script({{{2, ReadAnswer(marked)}}});
    const BackupResult backup = BackupDevicePrograms(ctx, dir.path("backups"));
    EXPECT_EQ(backup.outcome, BackupOutcome::Saved);
    EXPECT_EQ(backups().size(), 1);

    // The menu's download keeps loading nothing for it.
    state.Programs = empty;
    script({{{2, ReadAnswer(marked)}}});
    EXPECT_FALSE(DownloadPrograms(ctx));
    EXPECT_EQ(test::DifferingSlots(state.Programs, empty), std::vector<int>{});
}

// Only the image of a device never programmed, 0xFF throughout, is empty:
// any one byte of any record that differs makes it a device with programs.
TEST(NeverProgrammedImage, OnlyTheImageOfAllFfIsEmpty)
{
    std::array<uint8_t, kProgramImageSize> image;
    image.fill(0xFF);
    EXPECT_TRUE(NeverProgrammedImage(image.data()));
    for (size_t i = 0; i < image.size(); ++i) {
        for (uint8_t value : {uint8_t(0x00), uint8_t(0xFE)}) {
            image[i] = value;
            EXPECT_FALSE(NeverProgrammedImage(image.data())) << "byte " << i;
        }
        image[i] = 0xFF;
    }
}

} // namespace
} // namespace vv
