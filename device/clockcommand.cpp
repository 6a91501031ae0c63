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

#include <QCoreApplication>
#include <QRegularExpression>

namespace vv {

namespace {

// Turns a clock reading into numbers, the numbers into a prompt line, an edited line back into
// numbers, and the numbers into six bytes and a checksum for the device. AskClock runs the
// question and yields values only after OK, and SendClock sends what it is given without checking
// it again. The prompt and the parser use the same language texts and the same MM/DD and HH:MM
// order, so a change to the layout has to be made in both.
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

std::optional<ClockValues> ParseClockPromptLine(const TextTable &texts, const QString &line, const QDateTime &now)
{
    // The words of the language come out first: they may hold digits.
    QString rest = line;
    int namedWeekday = -1;
    int namedLength = 0;
    for (int day = 0; day < 7; ++day) {
        const QString name = texts.text(txt::FirstWeekday + day).trimmed();
        // The longest name found wins, so a weekday name that is part of another one cannot be
        // taken in its place. Names of equal length leave the first one found standing.
        if (!name.isEmpty() && int(name.size()) > namedLength && rest.contains(name)) {
            namedWeekday = day;
            namedLength = int(name.size());
        }
    }
    if (namedWeekday >= 0)
        rest.remove(texts.text(txt::FirstWeekday + namedWeekday).trimmed());
    for (int word : {txt::ClockDateWord, txt::ClockTimeWord}) {
        const QString text = texts.text(word).trimmed();
        if (!text.isEmpty())
            rest.remove(text);
    }
    // Spaces around the separators and single digits are accepted, so "3 / 4" reads as month 3,
    // day 4. Both patterns are built once, at the first call.
    static const QRegularExpression datePattern(QStringLiteral("(\\d{1,2})\\s*/\\s*(\\d{1,2})"));
    static const QRegularExpression timePattern(
        QStringLiteral("(\\d{1,2})\\s*:\\s*(\\d{1,2})(?:\\s*:\\s*(\\d{1,2}))?"));
    const QRegularExpressionMatch date = datePattern.match(rest);
    const QRegularExpressionMatch time = timePattern.match(rest);
    if (!time.hasMatch())
        return std::nullopt;
    // The line takes five typed characters: a time alone keeps today's date.
    const QDate day =
        date.hasMatch() ? QDate(now.date().year(), date.captured(1).toInt(), date.captured(2).toInt()) : now.date();
    const QTime clock(time.captured(1).toInt(), time.captured(2).toInt(),
                      time.captured(3).isEmpty() ? 0 : time.captured(3).toInt());
    // The patterns check only the shape; the ranges are checked here. "02/30" or "24:00" matches
    // but gives an invalid QDate or QTime, and the line is refused.
    if (!day.isValid() || !clock.isValid())
        return std::nullopt;
    ClockValues values = ReadClockValues(QDateTime(day, clock));
    const int nowWeekday = now.date().dayOfWeek() - 1;
    // The line still carries the prompt's weekday when only the date was edited, so today's name
    // does not count as a choice. On Saturday 03/14, changing the date to 03/16 gives Monday (0),
    // although the line still says Saturday (5); typing Friday (4) over it gives 4.
    if (namedWeekday >= 0 && namedWeekday != nowWeekday)
        values.weekday = namedWeekday;
    return values;
}

std::optional<ClockValues> AskClock(DeviceContext &ctx)
{
    const auto currentLine = [&ctx] { return ClockPromptLine(ctx.state.Texts, ReadClockValues(ctx.clock.now())); };
    ctx.display.showInfoQuestion(ctx.state.Texts.text(txt::ClockPromptTitle), currentLine());
    ctx.display.keepInfoLineCurrent(currentLine);
    const WaitEnd answer = ctx.wait.modalWait();
    // Done before the answer is looked at, so that both ways out drop the callback, which holds a
    // reference to ctx.
    ctx.display.keepInfoLineCurrent({});
    if (answer != WaitEnd::Ok)
        return std::nullopt;
    // One reading at the moment of OK: the device gets the PC's time as it
    // is when the operator answers, not as it was when the prompt opened.
    const QDateTime now = ctx.clock.now();
    const std::optional<QString> edited = ctx.display.editedInfoLine();
    if (!edited)
        return ReadClockValues(now);
    // Gets the same reading that an unedited prompt would send, so a missing date and the weekday
    // comparison rest on one moment.
    std::optional<ClockValues> typed = ParseClockPromptLine(ctx.state.Texts, *edited, now);
    if (!typed)
        ctx.prompts.showMessage(
            QCoreApplication::translate("ClockCommand",
                                        "The date and time cannot be read from \"%1\": the device's clock was not set.")
                .arg(edited->trimmed()));
    return typed;
}

bool SendClock(DeviceContext &ctx, const ClockValues &values)
{
    // Needs its name: a temporary without one would end on this line instead of at the function's
    // return.
    const DeviceWork work(ctx.display);
    const TextTable &texts = ctx.state.Texts;
    if (!StartCommand(ctx.link, CmdSetClock)) {
        ctx.prompts.showMessage(texts.text(txt::ExchangeFailed));
        return false;
    }
    ctx.clock.pauseMs(kClockBlockPauseMs);
    // Cleared after StartCommand, so that the checksum starts with the month and leaves out the
    // start byte and the command byte.
    ctx.link.RunningSum = 0;
    SerialLink::Burst block(ctx.link);
    for (int value : {values.month, values.day, values.weekday, values.hour, values.minute, values.second})
        ctx.link.SendByte(uint8_t(value));
    // Goes into the same burst as the six values, so it has to stand before send(), and send()
    // before the wait for the answer.
    SendChecksum(ctx.link);
    block.send();

    // One attempt only: silence and a wrong byte end alike here, unlike in UploadDeviceTexts.
    if (ctx.link.ReceiveByte() == AckByte) {
        ctx.prompts.showMessage(texts.text(txt::DeviceAcknowledged));
        return true;
    }
    ctx.prompts.showMessage(texts.text(txt::DataNotAcknowledged));
    return false;
}

} // namespace vv
