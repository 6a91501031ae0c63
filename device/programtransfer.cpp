#include "device/devicecommands.h"

#include "core/appstate.h"
#include "base/operatorui.h"
#include "base/systemclock.h"
#include "device/frame.h"
#include "device/seriallink.h"
#include "lang/texttable.h"
#include "lang/textids.h"

namespace vv {

namespace {

constexpr int kBlockSlots = kBankSize;                  // slots per upload block
constexpr int kImageWithChecksum = kProgramImageSize + 2; // what the download reads
constexpr int kDownloadProgressStep = 40;

// Sends the records of slots first .. first+49 and their checksum, counting
// the records in the transfer progress.
void SendProgramBlock(DeviceContext &ctx, int first)
{
    ctx.clock.pauseMs(kProgramBlockPauseMs);
    ctx.link.RunningSum = 0;
    for (int slot = first; slot < first + kBlockSlots; ++slot) {
        for (uint8_t byte : EncodeSlotRecord(ctx.state.Programs[size_t(slot)]))
            ctx.link.SendByte(byte);
        ctx.ui.transferProgress((slot + 1) * kSlotRecordSize, kProgramImageSize);
    }
    SendChecksum(ctx.link);
}

void ShowTransferStart(DeviceContext &ctx, bool hideList)
{
    ctx.ui.showInfoTransfer(hideList, ctx.state.Texts.text(txt::TransferTitle), ctx.state.Texts.text(txt::TransferStarted));
}

// Puts a final line into the edit box and shows the message that goes with it.
void Finish(DeviceContext &ctx, int line, int message)
{
    ctx.ui.setInfoLine(ctx.state.Texts.text(line));
    ctx.ui.showMessage(ctx.state.Texts.text(message));
}

} // namespace

bool UploadPrograms(DeviceContext &ctx)
{
    const DeviceWork work(ctx.ui);
    AttemptCounter attempts(ctx.clock);
    bool sent = false;
    for (;;) {
        ctx.ui.transferAttempt(attempts.attempt(), kMaxAttempts);
        if (!StartCommand(ctx.link, CmdWritePrograms)) {
            ctx.ui.showMessage(ctx.state.Texts.text(txt::CommandNotAcknowledged));
            break;
        }
        ShowTransferStart(ctx, true);

        SendProgramBlock(ctx, 0);
        if (ctx.link.ReceiveByte() != AckByte) {
            if (attempts.retry())
                continue;
            Finish(ctx, txt::UploadFirstHalfFailedLine, txt::ExchangeFailed);
            break;
        }
        ctx.ui.setInfoLine(ctx.state.Texts.text(txt::UploadHalfDoneLine));

        SendProgramBlock(ctx, kBlockSlots);
        const int answer = ctx.link.ReceiveByte();
        if (answer == AckByte) {
            Finish(ctx, txt::TransferDoneLine, txt::DeviceAcknowledged);
            sent = true;
            break;
        }
        if (answer == NoByte && attempts.retry())
            continue;
        // Silence after the last attempt, or a wrong answer at once: the
        // device did not take the second half, and the operator is told.
        Finish(ctx, txt::TransferSecondPartFailedLine, txt::DataNotAcknowledged);
        break;
    }
    ctx.ui.showInfoEnd();
    return sent;
}

bool DownloadPrograms(DeviceContext &ctx)
{
    const DeviceWork work(ctx.ui);
    AttemptCounter attempts(ctx.clock);
    bool loaded = false;
    std::array<uint8_t, kImageWithChecksum> image{};
    for (;;) {
        ctx.ui.transferAttempt(attempts.attempt(), kMaxAttempts);
        if (!StartCommand(ctx.link, CmdReadPrograms)) {
            ctx.ui.showMessage(ctx.state.Texts.text(txt::CommandNotAcknowledged));
            break;
        }
        ShowTransferStart(ctx, false);

        int received = 0;
        while (received < kImageWithChecksum) {
            const int byte = ctx.link.ReceiveByte();
            if (byte == NoByte)
                break;
            image[size_t(received++)] = uint8_t(byte);
            if (received % kDownloadProgressStep == 0 || received == kImageWithChecksum)
                ctx.ui.transferProgress(received, kImageWithChecksum);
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

        // A device without programs answers with 0xFF in the first hour.
        if (image[2] == 0xFF)
            break;

        // Decoded into a copy and assigned at once: the table is either
        // wholly the device's or wholly as it was.
        ProgramTable decoded = ctx.state.Programs;
        for (int slot = 0; slot < kSlotCount; ++slot)
            DecodeSlotRecord(image.data() + slot * kSlotRecordSize, decoded[size_t(slot)]);
        ctx.state.Programs = std::move(decoded);
        loaded = true;
        break;
    }
    ctx.ui.showInfoEnd();
    return loaded;
}

} // namespace vv
