// SPDX-License-Identifier: GPL-3.0-or-later
#include "lang/texttable.h"

#include "commandfixture.h"

namespace vv {
namespace {

using test::Ack;
using test::Bytes;

// Checks the command that sets the device's clock from the PC's. AskClock shows a prompt line and
// gives back values only on OK, and SendClock then sends two command bytes and, once these are
// acknowledged, eight bytes of data. The tests replace port, operator and time with a scripted
// backend, a recording ui and a virtual clock, so that bytes, messages and waiting times can be
// compared exactly. Further tests cover the prompt line alone, both how it is built and how an
// edited one is read back.
class ClockTest : public test::CommandTest {};

// The clock menu command as the window runs it: the question, then on OK
// the values sent.
bool AskAndSendClock(DeviceContext &ctx)
{
    // An empty result means cancelled or unreadable; the && then keeps SendClock from running, so
    // the port is not touched.
    const std::optional<ClockValues> values = AskClock(ctx);
    return values && SendClock(ctx, *values);
}

TEST_F(ClockTest, OkSendsTheValuesOfThePrompt)
{
    // Each step pairs a number of written bytes with the reply they get: two for the command,
    // eight for the data.
    backend.script = {{2, Ack()}, {8, Ack()}};
    ui.waitAnswers = {WaitEnd::Ok};
    EXPECT_TRUE(AskAndSendClock(ctx));
    EXPECT_EQ(ui.events, QStringList({QStringLiteral("question-panel:T99: T100 03/14    T101 09:05    T32"),
                                      QStringLiteral("wait"), QStringLiteral("message:T54")}));
    // After the two command bytes come month 3, day 14, weekday 2, then 9:05:30. The last byte is
    // the sum of these six values: 3 + 14 + 2 + 9 + 5 + 30 = 63, or 0x3F.
    EXPECT_EQ(backend.written, Bytes({0xAA, 0xED, 0x03, 0x0E, 0x02, 0x09, 0x05, 0x1E, 0x00, 0x3F}));
    EXPECT_EQ(clock.elapsedMs, 20 + 20) << "the read after opening and the pause before the data";
}

// An operator who takes two minutes over the question.
class SlowUi : public test::RecordingUi {
public:
    explicit SlowUi(test::VirtualClock &clock)
        : m_clock(clock)
    {
    }
    WaitEnd modalWait() override
    {
        // The time has to pass before the answer is returned, so that it falls between the opening
        // of the prompt and OK.
        m_clock.elapsedMs += 120000;
        return test::RecordingUi::modalWait();
    }

private:
    test::VirtualClock &m_clock;
};

// The device's clock is set to the PC's time of the moment of OK, not that
// of the moment the prompt opened.
TEST_F(ClockTest, ValuesAreThoseOfThePcClockAtOk)
{
    // The fixture's link and context are tied to its own ui, so the slow one needs its own pair.
    // They share the backend and clock, which lets the checks below read the same records.
    SlowUi slow(clock);
    slow.waitAnswers = {WaitEnd::Ok};
    SerialLink slowLink(backend, slow);
    slowLink.setPortsFile(dir.path("none.ports"));
    DeviceContext slowCtx{state, slowLink, slow, clock};
    backend.script = {{2, Ack()}, {8, Ack()}};
    EXPECT_TRUE(AskAndSendClock(slowCtx));
    // mid(2, 6) skips the command bytes. The prompt opened at 9:05:30, and two minutes later the
    // time sent is 9:07:30.
    EXPECT_EQ(backend.written.mid(2, 6), Bytes({3, 14, 2, 9, 7, 30}));
}

// A line the operator typed in is sent as typed; one that does not read as
// a time sends nothing and says so.
TEST_F(ClockTest, EditedLineIsSentAsTyped)
{
    backend.script = {{2, Ack()}, {8, Ack()}};
    ui.waitAnswers = {WaitEnd::Ok, WaitEnd::Ok};
    ui.editedLine = QStringLiteral("17:45");
    EXPECT_TRUE(AskAndSendClock(ctx));
    // A bare time keeps the PC's date and weekday. The seconds are 0 and not the PC's 30, since
    // none were typed.
    EXPECT_EQ(backend.written.mid(2, 6), Bytes({3, 14, 2, 17, 45, 0}));

    // Clearing the bytes of the first run makes the empty check below speak for the second run
    // alone. That run needs no script, as nothing is sent.
    backend.written.clear();
    ui.messages.clear();
    ui.editedLine = QStringLiteral("17h45");
    EXPECT_FALSE(AskAndSendClock(ctx));
    EXPECT_TRUE(backend.written.isEmpty());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].contains(QStringLiteral("17h45")));
}

TEST(ClockPromptTest, EditedLinesRead)
{
    TextTable texts;
    // The label "Time 1" and the day names contain digits on purpose: the reader must not take
    // them for part of the time or date.
    texts.store(100, "Date");
    texts.store(101, "Time 1");
    for (int day = 0; day < 7; ++day)
        texts.store(30 + day, "Nap" + std::to_string(day + 1));
    const QDateTime now(QDate(2018, 3, 14), QTime(9, 5, 30)); // a Wednesday, weekday 2
    const struct {
        const char *line;
        std::optional<std::array<int, 6>> values; // month, day, weekday, hour, minute, second
    } cases[] = {
        {" Date 03/14    Time 1 09:40    Nap3", std::array{3, 14, 2, 9, 40, 0}},
        {" Date 03/14    Time 1 09:40:15    Nap3", std::array{3, 14, 2, 9, 40, 15}},
        {"23:59", std::array{3, 14, 2, 23, 59, 0}},
        // Another date: its own weekday, unless another name was typed.
        {" Date 03/17    Time 1 08:00    Nap3", std::array{3, 17, 5, 8, 0, 0}},
        {" Date 03/14    Time 1 08:00    Nap7", std::array{3, 14, 6, 8, 0, 0}},
        {" Date 02/30    Time 1 08:00    Nap3", std::nullopt},
        {" Date 03/14    Time 1 24:00    Nap3", std::nullopt},
        {" Date 03/14    Time 1 9.40    Nap3", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases) {
        const std::optional<ClockValues> v = ParseClockPromptLine(texts, QString::fromUtf8(c.line), now);
        ASSERT_EQ(v.has_value(), c.values.has_value()) << c.line;
        if (v) {
            EXPECT_EQ((std::array{v->month, v->day, v->weekday, v->hour, v->minute, v->second}), *c.values) << c.line;
        }
    }
}

TEST_F(ClockTest, AnyAnswerButOkSendsNothingAndLeavesThePort)
{
    for (WaitEnd answer : {WaitEnd::Cancel, WaitEnd::Exit}) {
        ui.waitAnswers = {answer};
        EXPECT_FALSE(AskAndSendClock(ctx));
    }
    // No calls at all means that the port was not even opened, not just that no data went out.
    EXPECT_TRUE(backend.calls.isEmpty());
    EXPECT_TRUE(backend.written.isEmpty());
    EXPECT_TRUE(ui.messages.isEmpty());
}

// T53 covers every failure up to the command's reply, T55 a failure after the data and T54
// success. An unanswered step adds 4520 ms, so silence after the data takes 20 + 20 + 4520 = 4560
// ms, while a refusal ends the wait at once.
TEST_F(ClockTest, SendOutcomes)
{
    const ClockValues values = ReadClockValues(clock.start);
    const struct {
        const char *what;
        bool portMissing;
        std::deque<test::DeviceStep> script;
        const char *message;
        qint64 elapsedMs;
        int bytesWritten;
    } cases[] = {
        {"no port", true, {}, "T53", 0, 0},
        {"no device", false, {}, "T53", 20 + 4520, 2},
        {"command refused", false, {{2, Bytes({0x00})}}, "T53", 20, 2},
        {"data refused", false, {{2, Ack()}, {8, Bytes({0x00})}}, "T55", 20 + 20, 10},
        {"no answer to the data", false, {{2, Ack()}}, "T55", 20 + 20 + 4520, 10},
        {"acknowledged", false, {{2, Ack()}, {8, Ack()}}, "T54", 20 + 20, 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one backend and clock, so bytes, input, events and elapsed time are
        // reset, or one case's leftovers would count in the next.
        backend.written.clear();
        backend.input.clear();
        backend.failOpen = c.portMissing;
        backend.script = c.script;
        ui.events.clear();
        clock.elapsedMs = 0;
        EXPECT_EQ(SendClock(ctx, values), QString::fromUtf8(c.message) == QLatin1String("T54"));
        EXPECT_EQ(ui.events, QStringList({QStringLiteral("message:") + QString::fromUtf8(c.message)}));
        EXPECT_EQ(clock.elapsedMs, c.elapsedMs);
        EXPECT_EQ(backend.written.size(), c.bytesWritten);
    }
}

// Qt numbers the days 1 to 7 from Monday, the device's values 0 to 6, so Sunday must give 6 and
// not 0 or 7.
TEST(ClockValuesTest, WeekdayRunsFromMondayToSunday)
{
    const struct {
        QDate date;
        int weekday;
    } cases[] = {
        {QDate(2018, 3, 12), 0}, // Monday
        {QDate(2018, 3, 14), 2},
        {QDate(2018, 3, 17), 5},
        {QDate(2018, 3, 18), 6}, // Sunday
    };
    for (const auto &c : cases) {
        const ClockValues v = ReadClockValues(QDateTime(c.date, QTime(23, 59, 59)));
        EXPECT_EQ(v.weekday, c.weekday) << c.date.toString().toStdString();
        EXPECT_EQ(v.month, 3);
        EXPECT_EQ(v.day, c.date.day());
        EXPECT_EQ(v.hour, 23);
        EXPECT_EQ(v.minute, 59);
        EXPECT_EQ(v.second, 59);
    }
}

// Texts come from a language file and may hold "%s", "%1" or "%d". They must appear unchanged and
// not act as placeholders, and a text of 79 characters must not be cut.
TEST(ClockPromptTest, TextsAreInsertedAsValues)
{
    TextTable texts;
    texts.store(100, "Date %s %1");
    texts.store(101, std::string(79, 'x'));
    texts.store(36, "Sunday %d");
    ClockValues v;
    v.month = 7;
    v.day = 5;
    v.weekday = 6;
    v.hour = 8;
    v.minute = 7;
    EXPECT_EQ(ClockPromptLine(texts, v), QStringLiteral(" Date %s %1 07/05    ") + QString(79, QLatin1Char('x'))
                                             + QStringLiteral(" 08:07    Sunday %d"));

    TextTable none;
    // Missing texts count as empty, so the separators and the zero-padded numbers still appear in
    // their places.
    EXPECT_EQ(ClockPromptLine(none, v), QStringLiteral("  07/05     08:07    ")) << "no language loaded";
}

} // namespace
} // namespace vv
