// SPDX-License-Identifier: GPL-3.0-or-later
// The sun command of the command line: a week's sun rows written into a
// copy of a program file, the refusals that write nothing, and the table
// of the sun's times.
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace vv {
namespace {

// What one run of the program left behind. The exit code starts at -1, which no normal exit on a
// Unix system reports, so a run that timed out or crashed cannot match an expected code.
struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// Seven rows, 2-44 to 2-50, one for each day of a week, because the sun's times shift from day to
// day. The refusal cases reuse this rule as the valid part of a bad command line.
const QString kYardLight =
    QStringLiteral("outputs=2;place=47.4979,19.0402;on=sunset+15m;off=sunrise-10m;rows=2-44..2-50");

// Each test gets a fixture of its own, so in.dat is a fresh copy and no output file of another
// test is in the folder.
class SunCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs without its
        // input.
        QFile example(QStringLiteral(VV_EXAMPLES_DIR "/school-bells.dat"));
        ASSERT_TRUE(example.open(QIODevice::ReadOnly));
        work.write("in.dat", example.readAll().toStdString());
    }

    // Runs the program to its end in the scratch folder, so file names in the arguments can be
    // relative. It blocks until the program finishes or 25 seconds have passed.
    Outcome run(QStringList arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // LC_ALL takes precedence over LANG and the other LC_ variables, so the locale of the
        // machine running the tests does not decide the output.
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(work.path(QString()));
        process.start(QStringLiteral(VV_APP_PATH), arguments);
        Outcome outcome;
        // This is also false when the program could not be started. The failure is recorded
        // without ending the test, since the fatal assertions cannot be used in a function that
        // returns a value; the caller then sees exit code -1.
        if (!process.waitForFinished(25000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "did not end: " << arguments.join(QLatin1Char(' ')).toStdString();
            return outcome;
        }
        // After a crash exitCode() is not meaningful, so it is replaced by -1.
        outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        outcome.out = QString::fromUtf8(process.readAllStandardOutput());
        outcome.err = QString::fromUtf8(process.readAllStandardError());
        return outcome;
    }

    test::TempDir work;
};

TEST_F(SunCommand, WritesTheWeekIntoTheRuleRowsAndNothingElse)
{
    // The date is a Wednesday, yet Monday is expected in the first rule row below. The zone is
    // given so that the local times do not depend on the machine's own.
    const Outcome written = run({QStringLiteral("sun"), QStringLiteral("in.dat"), QStringLiteral("december"),
                                 QStringLiteral("--rule"), kYardLight, QStringLiteral("--week=2027-12-15"),
                                 QStringLiteral("--zone"), QStringLiteral("Europe/Budapest")});
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
    ASSERT_TRUE(work.exists(QStringLiteral("december.dat")));

    // Only the rule's rows differ from the file it started from.
    const Outcome diff = run({QStringLiteral("diff"), QStringLiteral("in.dat"), QStringLiteral("december.dat"),
                              QStringLiteral("--csv")});
    // Exit code 3 is what diff gives here for two files that differ.
    EXPECT_EQ(diff.exitCode, 3);
    // The first column counts rows across banks of 50, so 2-44 is 50 + 44 = 94. The header is
    // skipped; a line that does not start with a number gives 0 and fails.
    for (const QString &line : diff.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).mid(1))
        EXPECT_GE(line.section(QLatin1Char(','), 0, 0).toInt(), 94) << line.toStdString();

    // Monday's lights: on at sunset and a quarter (16:08), off before the
    // next sunrise (about 7:15), on output 2.
    const Outcome listed = run({QStringLiteral("list"), QStringLiteral("december.dat"), QStringLiteral("--bank"),
                                QStringLiteral("2"), QStringLiteral("--csv")});
    ASSERT_EQ(listed.exitCode, 0);
    const QStringList rows = listed.out.split(QStringLiteral("\r\n"));
    // value(0) gives an empty string when no row matches, so the check below fails instead of
    // reading past the list.
    const QString monday = rows.filter(QRegularExpression(QStringLiteral("^94,2,44,"))).value(0);
    EXPECT_TRUE(monday.startsWith(QStringLiteral("94,2,44,16:08:00,Mo,2,"))) << monday.toStdString();
    // Field 6, counted from zero, is the duration in seconds.
    const int duration = monday.section(QLatin1Char(','), 6, 6).toInt();
    // From 16:08 to about 7:15 is 15 h 7 min, or 54420 s, between the bounds of 54000 and 54900.
    // The margin accepts an off time from just after 7:08 to just before 7:23.
    EXPECT_GT(duration, 15 * 3600);
    EXPECT_LT(duration, 15 * 3600 + 15 * 60);
}

TEST_F(SunCommand, RefusesAndWritesNothing)
{
    // In order: two rules that both claim row 2-50, a word that is no time, an unknown zone, a
    // date that does not exist, six rows for the seven days of a week, and no rule at all.
    const QStringList cases[] = {
        {QStringLiteral("--rule"), kYardLight, QStringLiteral("--rule"),
         QStringLiteral("outputs=3;place=47.5,19;on=22:00;off=23:00;rows=2-50")},
        {QStringLiteral("--rule"), QStringLiteral("outputs=2;place=47.5,19;on=dusk;off=23:00;rows=2-50")},
        {QStringLiteral("--rule"), kYardLight, QStringLiteral("--zone"), QStringLiteral("Mars/Olympus")},
        {QStringLiteral("--rule"), kYardLight, QStringLiteral("--week"), QStringLiteral("2027-02-30")},
        {QStringLiteral("--rule"), QStringLiteral("outputs=2;place=47.5,19;on=sunset;off=sunrise;rows=2-45..2-50"),
         QStringLiteral("--week"), QStringLiteral("2027-11-10")},
        {},
    };
    for (const QStringList &options : cases) {
        const Outcome o = run(QStringList{QStringLiteral("sun"), QStringLiteral("in.dat"), QStringLiteral("out.dat")}
                              + options);
        EXPECT_EQ(o.exitCode, 2) << options.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(o.err.isEmpty());
        // All cases share one folder and one output name, so a file left by one case also fails
        // those after it.
        EXPECT_FALSE(work.exists(QStringLiteral("out.dat"))) << options.join(QLatin1Char(' ')).toStdString();
    }
    // The rule is valid here; the input file is what is missing.
    EXPECT_EQ(run({QStringLiteral("sun"), QStringLiteral("none.dat"), QStringLiteral("out.dat"),
                   QStringLiteral("--rule"), kYardLight})
                  .exitCode,
              2);
    EXPECT_FALSE(work.exists(QStringLiteral("out.dat")));
}

TEST_F(SunCommand, TimesAsCsvWithEmptyFieldsWhereTheSunDoesNotSet)
{
    const Outcome budapest = run({QStringLiteral("sun"), QStringLiteral("--times"), QStringLiteral("--place"),
                                  QStringLiteral("47.4979,19.0402"), QStringLiteral("--zone"),
                                  QStringLiteral("Europe/Budapest"), QStringLiteral("--from"),
                                  QStringLiteral("2027-03-27"), QStringLiteral("--days"), QStringLiteral("2"),
                                  QStringLiteral("--csv")});
    ASSERT_EQ(budapest.exitCode, 0) << budapest.err.toStdString();
    const QStringList lines = budapest.out.split(QStringLiteral("\r\n"));
    // Header, two days, and the empty piece after the last line end.
    ASSERT_EQ(lines.size(), 4) << budapest.out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("date,sunrise,sunset,civil_dawn,civil_dusk"));
    // The clocks go forward in the night: the times move by an hour.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("2027-03-27,05:3"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("2027-03-28,06:3"))) << lines[2].toStdString();
    // All four times must be filled in, each with seconds.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^2027-03-28(,\\d\\d:\\d\\d:\\d\\d){4}$")).match(lines[2]).hasMatch());
    EXPECT_TRUE(lines[3].isEmpty());
    // No line feed may stand without a carriage return before it.
    EXPECT_FALSE(budapest.out.contains(QRegularExpression(QStringLiteral("[^\\r]\\n"))));

    const Outcome north = run({QStringLiteral("sun"), QStringLiteral("--times"), QStringLiteral("--place=69.6492,18.9553"),
                               QStringLiteral("--zone=Europe/Oslo"), QStringLiteral("--from=2027-06-21"),
                               QStringLiteral("--days=1"), QStringLiteral("--csv")});
    ASSERT_EQ(north.exitCode, 0);
    // At this latitude in June the sun stays up all day: the run still succeeds, and the day keeps
    // its row with four empty fields.
    EXPECT_EQ(north.out, QStringLiteral("date,sunrise,sunset,civil_dawn,civil_dusk\r\n2027-06-21,,,,\r\n"));

    // No place, a longitude beyond 180, zero days, and a place without --times. Output must stay
    // empty, so not even the header may appear before the refusal.
    for (const QStringList &bad : {QStringList{QStringLiteral("--times")},
                                   QStringList{QStringLiteral("--times"), QStringLiteral("--place=47,200")},
                                   QStringList{QStringLiteral("--times"), QStringLiteral("--place=47,19"),
                                               QStringLiteral("--days=0")},
                                   QStringList{QStringLiteral("--place=47,19")}}) {
        const Outcome o = run(QStringList{QStringLiteral("sun")} + bad);
        EXPECT_EQ(o.exitCode, 2) << bad.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(o.out.isEmpty());
    }
}

} // namespace
} // namespace vv
