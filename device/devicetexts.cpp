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

namespace vv {

namespace {

// Sends the four text blocks to the device as one burst of 4 x 64 = 256 bytes, closed by a single
// checksum and answered by a single byte. Each pass of the loop is a whole attempt, from
// StartCommand to that answer, and only silence after the data leads to another pass.
// Acknowledgement, a refused command and a wrong byte all leave the loop for the common end.
constexpr int kSentBytesPerBlock = 64;
constexpr int kSentBytes = kDeviceBlockCount * kSentBytesPerBlock;

} // namespace

bool UploadDeviceTexts(DeviceContext &ctx)
{
    const DeviceWork work(ctx.display);
    const TextTable &texts = ctx.state.Texts;
    AttemptCounter attempts(ctx.clock);
    bool sent = false;
    for (;;) {
        ctx.display.transferAttempt(attempts.attempt(), kMaxAttempts);
        if (!StartCommand(ctx.link, CmdWriteTexts)) {
            ctx.prompts.showMessage(texts.text(txt::CommandNotAcknowledged));
            break;
        }
        ctx.display.showInfoTransfer(true, texts.text(txt::TransferTitle), texts.text(txt::TransferStarted));

        ctx.clock.pauseMs(kTextBlockPauseMs);
        // Reset on every attempt, or a retry would carry the sum of the attempt before it.
        ctx.link.RunningSum = 0;
        SerialLink::Burst blocks(ctx.link);
        for (int block = 0; block < kDeviceBlockCount; ++block) {
            for (int i = 0; i < kSentBytesPerBlock; ++i)
                ctx.link.SendByte(ctx.state.Blocks[size_t(block)][size_t(i)]);
            // Counts whole blocks handed to the link: 64, 128, 192, 256.
            ctx.display.transferProgress((block + 1) * kSentBytesPerBlock, kSentBytes);
        }
        SendChecksum(ctx.link);
        blocks.send();

        const int answer = ctx.link.ReceiveByte();
        if (answer == AckByte) {
            ctx.display.setInfoLine(texts.text(txt::TransferDoneLine));
            ctx.prompts.showMessage(texts.text(txt::DeviceAcknowledged));
            sent = true;
            break;
        }
        // The order matters: retry() uses up an attempt and pauses, so it is asked only after
        // silence.
        if (answer == NoByte && attempts.retry())
            continue;
        // Silence after the last attempt, or a wrong answer at once.
        ctx.display.setInfoLine(texts.text(txt::TransferSecondPartFailedLine));
        ctx.prompts.showMessage(texts.text(txt::DataNotAcknowledged));
        break;
    }
    ctx.display.showInfoEnd();
    return sent;
}

} // namespace vv
