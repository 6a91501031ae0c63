// SPDX-License-Identifier: GPL-3.0-or-later
#include "lang/texttable.h"

#include "commandfixture.h"

namespace vv {
namespace {

using test::Ack;
using test::Bytes;

class ClockTest : public test::CommandTest {};

TEST_F(ClockTest, OkSendsTheValuesOfThePrompt)
{
    backend.script = {{2, Ack()}, {8, Ack()}};
    ui.waitAnswers = {WaitEnd::Ok};
    EXPECT_TRUE(PrepareClock(ctx));
    EXPECT_EQ(state.WaitCode, WaitEnd::Ok);
    EXPECT_EQ(ui.events, QStringList({QStringLiteral("question-panel:T99: T100 03/14    T101 09:05    T32"),
                                      QStringLiteral("wait"), QStringLiteral("message:T54")}));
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
        m_clock.elapsedMs += 120000;
        return test::RecordingUi::modalWait();
    }

private:
    test::VirtualClock &m_clock;
};

TEST_F(ClockTest, ValuesAreThoseReadWhenThePromptWasPrepared)
{
    SlowUi slow(clock);
    slow.waitAnswers = {WaitEnd::Ok};
    SerialLink slowLink(backend, slow);
    slowLink.setPortsFile(dir.path("none.ports"));
    DeviceContext slowCtx{state, slowLink, slow, clock};
    backend.script = {{2, Ack()}, {8, Ack()}};
    EXPECT_TRUE(PrepareClock(slowCtx));
    EXPECT_EQ(backend.written.mid(2, 6), Bytes({3, 14, 2, 9, 5, 30}));
}

TEST_F(ClockTest, AnyAnswerButOkSendsNothingAndLeavesThePort)
{
    for (WaitEnd answer : {WaitEnd::Cancel, WaitEnd::Exit}) {
        ui.waitAnswers = {answer};
        EXPECT_FALSE(PrepareClock(ctx));
        EXPECT_EQ(state.WaitCode, answer);
    }
    EXPECT_TRUE(backend.calls.isEmpty());
    EXPECT_TRUE(backend.written.isEmpty());
    EXPECT_TRUE(ui.messages.isEmpty());
}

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
    EXPECT_EQ(ClockPromptLine(none, v), QStringLiteral("  07/05     08:07    ")) << "no language loaded";
}

} // namespace
} // namespace vv
