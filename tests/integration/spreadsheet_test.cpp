// SPDX-License-Identifier: GPL-3.0-or-later
// A table exported, opened and saved again by a spreadsheet (LibreOffice
// Calc, headless) in the locales of the operators, and imported back: the
// programs come back as they were, whatever form of time the spreadsheet
// wrote.

#include "base/textwriter.h"
#include "programs/programfile.h"
#include "programs/programimport.h"

#include "support/slothelpers.h"
#include "support/tempdir.h"
#include "support/textfiles.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>

namespace vv {
namespace {

constexpr int Mo = 1, Tu = 2, We = 4, Fr = 16, Sa = 32, Su = 64;

// Times on both sides of noon and midnight, the last second of the day, a
// mode other than 'i', several outputs and days.
ProgramTable SpreadsheetTable()
{
    ProgramTable table = EmptyProgramTable();
    test::StoreUsed(table, 0, 7, 30, 0, 0b101, Mo | Tu | We | Fr, 5);
    test::StoreUsed(table, 1, 0, 0, 0, 0b1, Sa | Su, 1);
    test::StoreUsed(table, 2, 12, 0, 0, 0b10, Mo, 999);
    test::StoreUsed(table, 3, 12, 5, 9, 0xFF, 127, 65535);
    test::StoreUsed(table, 4, 0, 59, 1, 0b100, Su, 60);
    test::StoreUsed(table, 50, 23, 59, 59, 0b10000000, We, 120);
    table[50].Mode = 'n';
    test::StoreUsed(table, 99, 13, 0, 0, 0b1000000, Fr, 3);
    return table;
}

struct ProgramRun {
    int exitCode = -1;
    QString err;
};

ProgramRun RunProgram(const QString &program, const QStringList &arguments, const QString &folder,
                      const QProcessEnvironment &environment, int timeoutMs)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProgramRun run;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        run.err = QStringLiteral("did not end: ") + arguments.join(QLatin1Char(' '));
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

class SpreadsheetRoundTrip : public ::testing::TestWithParam<const char *> {};

TEST_P(SpreadsheetRoundTrip, GivesBackTheProgramFile)
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        GTEST_SKIP() << "soffice is not installed (Debian package libreoffice-calc, installed by scripts/setup.sh): "
                        "the spreadsheet round trip cannot be tried";
    test::TempDir work;
    ASSERT_TRUE(test::WriteTextFile(work.path("week.dat"), ComposeProgramFile(SpreadsheetTable())));
    const QProcessEnvironment plain = QProcessEnvironment::systemEnvironment();
    const ProgramRun exported = RunProgram(
        QStringLiteral(VV_APP_PATH),
        {QStringLiteral("export"), QStringLiteral("week.dat"), QStringLiteral("--csv"), QStringLiteral("week.csv")},
        work.path(QString()), plain, 25000);
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();

    // The spreadsheet in the locale under test, with a profile and a home of
    // its own so that runs side by side never share one.
    QProcessEnvironment officeEnv = plain;
    const QString locale = QString::fromLatin1(GetParam()) + QStringLiteral(".UTF-8");
    officeEnv.insert(QStringLiteral("LC_ALL"), locale);
    officeEnv.insert(QStringLiteral("LANG"), locale);
    officeEnv.insert(QStringLiteral("HOME"), work.path("home"));
    const QString profile =
        QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(work.path("profile")).toString();
    // Comma, double quote, UTF-8, from line 1; the cells as they are shown.
    const QString csvOptions = QStringLiteral("44,34,76,1");
    const ProgramRun toOds =
        RunProgram(office,
                   {profile, QStringLiteral("--headless"), QStringLiteral("--infilter=CSV:") + csvOptions,
                    QStringLiteral("--convert-to"), QStringLiteral("ods"), QStringLiteral("--outdir"), work.path("ods"),
                    work.path("week.csv")},
                   work.path(QString()), officeEnv, 400000);
    ASSERT_EQ(toOds.exitCode, 0) << toOds.err.toStdString();
    ASSERT_TRUE(work.exists(QStringLiteral("ods/week.ods"))) << toOds.err.toStdString();
    const ProgramRun toCsv = RunProgram(office,
                                        {profile, QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                         QStringLiteral("csv:Text - txt - csv (StarCalc):") + csvOptions,
                                         QStringLiteral("--outdir"), work.path("saved"), work.path("ods/week.ods")},
                                        work.path(QString()), officeEnv, 400000);
    ASSERT_EQ(toCsv.exitCode, 0) << toCsv.err.toStdString();
    const QByteArray saved = work.read(QStringLiteral("saved/week.csv"));
    ASSERT_FALSE(saved.isEmpty()) << toCsv.err.toStdString();

    const ProgramRun imported =
        RunProgram(QStringLiteral(VV_APP_PATH),
                   {QStringLiteral("import"), QStringLiteral("saved/week.csv"), QStringLiteral("back.dat")},
                   work.path(QString()), plain, 25000);
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString() << "\n" << saved.toStdString();
    ProgramTable back = EmptyProgramTable();
    ASSERT_EQ(ReadProgramFile(work.path("back.dat"), back).result, ProgramFileResult::Read);
    EXPECT_EQ(test::DifferingSlots(back, SpreadsheetTable()), std::vector<int>{}) << saved.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Locales, SpreadsheetRoundTrip, ::testing::Values("en_US", "hu_HU", "de_DE"));

} // namespace
} // namespace vv
