// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/devicecommands.h"

#include "base/operatorprompts.h"
#include "base/operatorwait.h"
#include "base/transferdisplay.h"
#include "base/systemclock.h"
#include "core/appstate.h"
#include "device/frame.h"
#include "device/seriallink.h"
#include "lang/textids.h"
#include "lang/texttable.h"

namespace vv {

namespace {

QString TwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

ClockValues ReadClockValues(const QDateTime &now)
{
    // One reading for date and time, so that a prompt prepared at midnight
    // cannot pair one day's date with the next day's time.
    const QDate date = now.date();
    const QTime time = now.time();
    ClockValues values;
    values.month = date.month();
    values.day = date.day();
    values.weekday = date.dayOfWeek() - 1; // Qt counts Monday 1 .. Sunday 7
    values.hour = time.hour();
    values.minute = time.minute();
    values.second = time.second();
    return values;
}

QString ClockPromptLine(const TextTable &texts, const ClockValues &values)
{
    const QString gap = QStringLiteral("    ");
    return QLatin1Char(' ') + texts.text(txt::ClockDateWord) + QLatin1Char(' ') + TwoDigits(values.month)
           + QLatin1Char('/') + TwoDigits(values.day) + gap + texts.text(txt::ClockTimeWord) + QLatin1Char(' ')
           + TwoDigits(values.hour) + QLatin1Char(':') + TwoDigits(values.minute) + gap
           + texts.text(txt::FirstWeekday + values.weekday);
}

std::optional<ClockValues> AskClock(DeviceContext &ctx)
{
    const ClockValues values = ReadClockValues(ctx.clock.now());
    ctx.display.showInfoQuestion(ctx.state.Texts.text(txt::ClockPromptTitle), ClockPromptLine(ctx.state.Texts, values));
    ctx.state.WaitCode = ctx.wait.modalWait();
    if (ctx.state.WaitCode != WaitEnd::Ok)
        return std::nullopt;
    return values;
}

bool PrepareClock(DeviceContext &ctx)
{
    const std::optional<ClockValues> values = AskClock(ctx);
    return values && SendClock(ctx, *values);
}

bool SendClock(DeviceContext &ctx, const ClockValues &values)
{
    const DeviceWork work(ctx.display);
    const TextTable &texts = ctx.state.Texts;
    if (!StartCommand(ctx.link, CmdSetClock)) {
        ctx.prompts.showMessage(texts.text(txt::ExchangeFailed));
        return false;
    }
    ctx.clock.pauseMs(kClockBlockPauseMs);
    ctx.link.RunningSum = 0;
    for (int value : {values.month, values.day, values.weekday, values.hour, values.minute, values.second})
        ctx.link.SendByte(uint8_t(value));
    SendChecksum(ctx.link);

    if (ctx.link.ReceiveByte() == AckByte) {
        ctx.prompts.showMessage(texts.text(txt::DeviceAcknowledged));
        return true;
    }
    ctx.prompts.showMessage(texts.text(txt::DataNotAcknowledged));
    return false;
}

} // namespace vv
