// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/devicecommands.h"

#include "base/operatorprompts.h"
#include "base/transferdisplay.h"
#include "base/systemclock.h"
#include "core/appstate.h"
#include "device/frame.h"
#include "device/seriallink.h"
#include "lang/textids.h"
#include "lang/texttable.h"

#include <QCoreApplication>
#include <algorithm>

namespace vv {

namespace {

constexpr int kBlockSlots = kBankSize;                    // slots per upload block
constexpr int kImageWithChecksum = kProgramImageSize + 2; // what the download reads
constexpr int kDownloadProgressStep = 40;
// The image takes 836 ms on the line (802 bytes of 10 bits at 9600 baud).
// Its read as a whole is given twice that and the time-out of one byte (the
// device's pause before it answers): a device, or a server in front of it,
// that drips the bytes one by one within each byte's time-out cannot hold
// an attempt longer than this.
constexpr int kImageLineMs = (kImageWithChecksum * 10 * 1000 + 9599) / 9600;
constexpr int kImageReadLimitMs = 2 * kImageLineMs + kReadTimeoutMs;

// Sends the records of slots first .. first+49 and their checksum, counting
// the records in the transfer progress. True when every byte went out.
bool SendProgramBlock(DeviceContext &ctx, int first)
{
    ctx.clock.pauseMs(kProgramBlockPauseMs);
    ctx.link.RunningSum = 0;
    SerialLink::Burst block(ctx.link);
    bool whole = true;
    for (int slot = first; slot < first + kBlockSlots; ++slot) {
        for (uint8_t byte : EncodeSlotRecord(ctx.state.Programs[size_t(slot)]))
            whole = ctx.link.SendByte(byte) && whole;
        ctx.display.transferProgress((slot + 1) * kSlotRecordSize, kProgramImageSize);
    }
    whole = SendChecksum(ctx.link) && whole;
    return block.send() && whole;
}

void ShowTransferStart(DeviceContext &ctx, bool hideList)
{
    ctx.display.showInfoTransfer(hideList, ctx.state.Texts.text(txt::TransferTitle),
                                 ctx.state.Texts.text(txt::TransferStarted));
}

// Puts a final line into the edit box and shows the message that goes with it.
void Finish(DeviceContext &ctx, int line, int message)
{
    ctx.display.setInfoLine(ctx.state.Texts.text(line));
    ctx.prompts.showMessage(ctx.state.Texts.text(message));
}

} // namespace

bool CheckProgramsFitDevice(const AppState &state, OperatorPrompts &ui)
{
    QStringList names;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!FitsDeviceAt(state.Programs[size_t(slot)], slot))
            names << QString::fromStdString(BankRowName(slot));
    }
    if (names.isEmpty())
        return true;
    //: followed by the programs, "1-03, 2-10"
    ui.showMessage(QCoreApplication::translate("ProgramTransfer", "The time switch cannot store these programs:")
                   + QLatin1Char(' ') + names.join(QStringLiteral(", ")));
    return false;
}

bool UploadPrograms(DeviceContext &ctx, bool tellSuccess)
{
    return UploadProgramsEnd(ctx, tellSuccess) == UploadEnd::Sent;
}

UploadEnd UploadProgramsEnd(DeviceContext &ctx, bool tellSuccess)
{
    const DeviceWork work(ctx.display);
    // The device keeps only the low bits of a value too wide for it; such a
    // table is refused before the first byte rather than stored altered.
    if (!CheckProgramsFitDevice(ctx.state, ctx.prompts))
        return UploadEnd::NothingTaken;
    AttemptCounter attempts(ctx.clock);
    // A first half taken in any attempt stays in the device's bank 1.
    UploadEnd end = UploadEnd::NothingTaken;
    for (;;) {
        ctx.display.transferAttempt(attempts.attempt(), kMaxAttempts);
        if (!StartCommand(ctx.link, CmdWritePrograms)) {
            ctx.prompts.showMessage(ctx.state.Texts.text(txt::CommandNotAcknowledged));
            break;
        }
        ShowTransferStart(ctx, true);

        const bool firstHalfWhole = SendProgramBlock(ctx, 0);
        if (firstHalfWhole)
            ctx.display.firstHalfInDoubt(true);
        if (const int answer = ctx.link.ReceiveByte(); answer != AckByte) {
            // Silence after a whole first half is no refusal: the device may
            // have stored it and its answer been lost on the way.
            if (answer == NoByte && firstHalfWhole && end == UploadEnd::NothingTaken)
                end = UploadEnd::FirstHalfUnconfirmed;
            ctx.display.firstHalfInDoubt(end == UploadEnd::FirstHalfUnconfirmed);
            if (attempts.retry())
                continue;
            Finish(ctx, txt::UploadFirstHalfFailedLine, txt::ExchangeFailed);
            break;
        }
        end = UploadEnd::FirstHalfOnly;
        ctx.display.firstHalfAcknowledged();
        ctx.display.setInfoLine(ctx.state.Texts.text(txt::UploadHalfDoneLine));

        SendProgramBlock(ctx, kBlockSlots);
        const int answer = ctx.link.ReceiveByte();
        if (answer == AckByte) {
            if (tellSuccess)
                Finish(ctx, txt::TransferDoneLine, txt::DeviceAcknowledged);
            else
                ctx.display.setInfoLine(ctx.state.Texts.text(txt::TransferDoneLine));
            end = UploadEnd::Sent;
            break;
        }
        if (answer == NoByte && attempts.retry())
            continue;
        // Silence after the last attempt, or a wrong answer at once: the
        // device did not take the second half, and the operator is told.
        Finish(ctx, txt::TransferSecondPartFailedLine, txt::DataNotAcknowledged);
        break;
    }
    ctx.display.showInfoEnd();
    return end;
}

DownloadResult DownloadProgramsInto(DeviceContext &ctx, ProgramTable &target)
{
    const DeviceWork work(ctx.display);
    AttemptCounter attempts(ctx.clock);
    DownloadResult result = DownloadResult::Failed;
    std::array<uint8_t, kImageWithChecksum> image{};
    for (;;) {
        ctx.display.transferAttempt(attempts.attempt(), kMaxAttempts);
        if (!StartCommand(ctx.link, CmdReadPrograms)) {
            ctx.prompts.showMessage(ctx.state.Texts.text(txt::CommandNotAcknowledged));
            break;
        }
        ShowTransferStart(ctx, false);

        int received = 0;
        const QDeadlineTimer imageDeadline(kImageReadLimitMs);
        while (received < kImageWithChecksum) {
            const int byte = ctx.link.ReceiveByteBefore(imageDeadline);
            if (byte == NoByte)
                break;
            image[size_t(received++)] = uint8_t(byte);
            if (received % kDownloadProgressStep == 0 || received == kImageWithChecksum)
                ctx.display.transferProgress(received, kImageWithChecksum);
        }
        if (received < kImageWithChecksum) {
            if (attempts.retry())
                continue;
            Finish(ctx, txt::DownloadFailedLine, txt::ExchangeFailed);
            break;
        }

        uint32_t sum = 0;
        for (int i = 0; i < kProgramImageSize; ++i)
            sum += image[size_t(i)];
        const uint32_t expected = uint32_t(image[kProgramImageSize]) * 256u + image[kProgramImageSize + 1];
        if ((sum & 0xFFFFu) != expected) {
            Finish(ctx, txt::DownloadFailedLine, txt::ExchangeFailed);
            break;
        }

        // A device that was never programmed answers with 0xFF throughout;
        // the first hour byte alone does not make a device empty.
        if (NeverProgrammedImage(image.data())) {
            result = DownloadResult::DeviceEmpty;
            break;
        }

        // Decoded into a copy and assigned at once: the table is either
        // wholly the device's or wholly as it was.
        ProgramTable decoded = target;
        for (int slot = 0; slot < kSlotCount; ++slot)
            DecodeSlotRecord(image.data() + slot * kSlotRecordSize, decoded[size_t(slot)]);
        target = std::move(decoded);
        result = DownloadResult::Loaded;
        break;
    }
    ctx.display.showInfoEnd();
    return result;
}

bool NeverProgrammedImage(const uint8_t *image)
{
    return std::all_of(image, image + kProgramImageSize, [](uint8_t byte) { return byte == 0xFF; });
}

bool DownloadPrograms(DeviceContext &ctx)
{
    // The menu's download loads nothing when the first hour byte is 0xFF,
    // whatever the rest of the image holds.
    ProgramTable received = ctx.state.Programs;
    if (DownloadProgramsInto(ctx, received) != DownloadResult::Loaded || received[0].OnHour == 0xFF)
        return false;
    ctx.state.Programs = std::move(received);
    return true;
}

} // namespace vv
