// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line mode of the built program, run in a scratch working
// folder whose ports file puts the emulator behind COM1.

#include "fixtures.h"

#include "base/codepage.h"
#include "base/textwriter.h"
#include "core/appstate.h"
#include "core/journal.h"
#include "core/languageload.h"
#include "core/programfilecommands.h"
#include "device/portmap.h"
#include "programs/listrow.h"
#include "programs/programimport.h"
#include "programs/programfile.h"

#include "support/bytes.h"
#include "support/emulatorprocess.h"
#include "support/recordingui.h"
#include "support/tempdir.h"
#include "support/textfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace vv {
namespace {

using test::WithCrLf;

using test::EmulatorProcess;

// What one run of the program left behind. The exit code starts at -1 and keeps that value when
// the run is killed or crashes, so a comparison with any of the expected codes fails instead of
// passing by chance.
struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// The table of WideRangeTable with the text copies a program file carries.
ProgramTable FileTable()
{
    // The numbers stay those of WideRangeTable, which is why tests can write a file from this
    // table and then compare the device's bytes with ImageOf(WideRangeTable()).
    ProgramTable table = test::WideRangeTable();
    for (int s = 0; s < kSlotCount; ++s)
        table[size_t(s)] = test::AsDownloaded(table[size_t(s)]);
    return table;
}

// Base of all tests here. Each test gets its own working folder and state folder, and run() starts
// the real program inside the first, so relative names such as week.dat and the ports, devices and
// settings files are all found there. Tests then judge the exit code, the two output streams, the
// files left behind and, with an emulator, the bytes the device stored.
class CommandLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests look messages up by number in the shipped Hungarian file, text 54 being the
        // success message, so rewording that text does not break them. Messages quoted literally
        // in the tests must be changed together with the program.
        std::optional<test::LanguageTexts> hungarian = test::ReadShippedLanguage("qrvllnghun.lng");
        ASSERT_TRUE(hungarian);
        texts = hungarian->texts;
        ASSERT_TRUE(test::WriteTextFile(work.path("week.dat"), ComposeProgramFile(FileTable())));
        // Until an emulator is started COM1 leads nowhere.
        writePorts(work.path("no-such-port").toStdString());
    }

    void writePorts(const std::string &com1)
    {
        // The whole file is replaced, so COM1 is the only mapping after each call. The other names
        // fall back to their system devices, for example COM2 to /dev/ttyS1.
        work.write("vorevudoder.ports", "# scratch folder of the command-line tests\nCOM1=" + com1 + "\n");
    }

    // Starts the emulator with the given device memory (none: never
    // written) and maps COM1 to it.
    void startEmulator(const std::vector<std::string> &options,
                       const std::optional<emu::DeviceMemory> &memory = std::nullopt)
    {
        // The old emulator object is destroyed before its state file is removed, and before the
        // new one is given the same link and state path. A test may therefore call this several
        // times, once for each device behaviour it wants.
        emulator.reset();
        // Without a state file deviceMemory() returns nothing, and the tests read that as "the
        // device was not written". A file left from an earlier emulator would spoil that check.
        QFile::remove(state.path("device.state"));
        emulator = std::make_unique<EmulatorProcess>();
        // An ASSERT in a helper only leaves the helper, not the test that called it. That is why
        // callers wrap startEmulator in ASSERT_NO_FATAL_FAILURE: without it a test would go on
        // with no device behind COM1.
        ASSERT_TRUE(test::StartEmulator(*emulator, stateFile(), emulatorLink().toStdString(), options, memory));
        writePorts(emulatorLink().toStdString());
    }

    // The test's environment with the user's folders (the journal's among
    // them) in the scratch folder, so that no test appends to the real journal.
    QProcessEnvironment userFolders() const
    {
        // Starts from the real environment so that the program still finds its libraries and
        // locale, then redirects only the two folders for the user's configuration and data. The
        // journal then lands in user-data/vorevudoder below the working folder.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), work.path("user-config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), work.path("user-data"));
        return environment;
    }

    // The environment of the test, with the changes given (an empty value
    // removes the variable).
    Outcome run(const QStringList &arguments, const QList<QPair<QString, QString>> &environment = {})
    {
        QProcess process;
        QProcessEnvironment changed = userFolders();
        // The changes go on top of the redirected folders. An empty value takes the variable away
        // rather than setting it to nothing, so a test can shield a run from whatever the caller's
        // own environment holds.
        for (const auto &[name, value] : environment) {
            if (value.isEmpty())
                changed.remove(name);
            else
                changed.insert(name, value);
        }
        process.setProcessEnvironment(changed);
        process.setWorkingDirectory(work.path(QString()));
        process.start(QStringLiteral(VV_APP_PATH), arguments);
        Outcome outcome;
        // A run that hangs is killed after 25 seconds and waited for, so that no live process is
        // left when the QProcess object goes away. The outcome returned then still has exit code
        // -1 and no text.
        if (!process.waitForFinished(25000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "did not end: " << arguments.join(QLatin1Char(' ')).toStdString();
            return outcome;
        }
        // After a crash QProcess gives no meaningful exit code, so -1 stands for it and a crash
        // can't be taken for one of the codes the program chooses.
        outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        outcome.out = QString::fromUtf8(process.readAllStandardOutput());
        outcome.err = QString::fromUtf8(process.readAllStandardError());
        // Checked after every run, not in one test alone: no command may create a settings file on
        // its own. Tests that put one there set settingsFileKept first, or this would fail.
        if (!settingsFileKept) {
            EXPECT_FALSE(work.exists(QStringLiteral("vorevudoder.cfg"))) << "no settings file is created";
        }
        return outcome;
    }

    std::string stateFile() const { return state.path("device.state").toStdString(); }
    QString emulatorLink() const { return state.path("timeswitch"); }
    // Reads the emulator's state file afresh at each call. An empty result means that no state was
    // stored, so dereference it only where a write, or a memory given at the start, is certain.
    std::optional<emu::DeviceMemory> deviceMemory() const { return test::ReadDeviceMemory(stateFile()); }

    test::TempDir work;
    test::TempDir state; // the emulator's files, apart from the working folder
    // Declared after the two folders on purpose: members are destroyed in reverse order, so the
    // emulator goes before the folders that hold its link and its state file.
    std::unique_ptr<EmulatorProcess> emulator;
    TextTable texts;               // the language the program loads when no settings file names one
    bool settingsFileKept = false; // the folder holds a settings file of its own
};

// The commands that talk to the device.
class CommandLineWithDevice : public CommandLine {
protected:
    void SetUp() override
    {
        // Checked before the base set-up does any work. A skip in SetUp also keeps the test body
        // from running, so on a system without pseudo-terminals these tests are reported as
        // skipped, not failed.
        if (!test::ptyAvailable())
            GTEST_SKIP() << "no pseudo-terminal available";
        CommandLine::SetUp();
    }
};

TEST_F(CommandLineWithDevice, UploadSendsTheProgramFile)
{
    ASSERT_NO_FATAL_FAILURE(startEmulator({}));
    const Outcome o = run({QStringLiteral("upload"), QStringLiteral("week.dat")});
    // Exit codes used throughout: 0 success, 1 the device or its port failed, 2 wrong arguments or
    // files, 3 a difference or a finding. A script tells the cases apart by them, so the tests
    // check the exact number.
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(texts.text(54))) << o.err.toStdString();
    const std::optional<emu::DeviceMemory> memory = deviceMemory();
    ASSERT_TRUE(memory);
    // The comparison is on the stored bytes, not on the program's own report, so a wrong encoding
    // can't hide behind a success message.
    EXPECT_EQ(memory->image, test::ImageOf(test::WideRangeTable()));
}

TEST_F(CommandLineWithDevice, UploadRefusesValuesTheDeviceCannotStore)
{
    ASSERT_NO_FATAL_FAILURE(startEmulator({}));
    ProgramTable table = FileTable();
    // 300 does not fit in one byte, whose largest value is 255. Slot 52 is the third of the second
    // bank (52 - 50 = 2, counted from 0), which is why the message must name it as 2-03. The
    // number and its text copy are changed together so that they agree.
    table[52].OnHour = 300;
    table[52].OnHourText = "300";
    ASSERT_TRUE(test::WriteTextFile(work.path("wide.dat"), ComposeProgramFile(table)));
    const Outcome o = run({QStringLiteral("upload"), QStringLiteral("wide.dat")});
    EXPECT_EQ(o.exitCode, 2) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QStringLiteral("A készülék nem tudja tárolni ezeket a programokat: 2-03")))
        << o.err.toStdString();
    // No state file at all shows that the table is checked before the first byte is sent, not
    // after part of it went out.
    EXPECT_FALSE(deviceMemory()) << "the device was not written";
}

TEST_F(CommandLineWithDevice, DownloadWritesWhatSavingTheReadTableGives)
{
    ASSERT_NO_FATAL_FAILURE(startEmulator({}, test::MemoryWith(test::WideRangeTable())));
    // The name is given without an extension; the program adds ".dat", so a file called just
    // "fetched" must not appear.
    const Outcome o = run({QStringLiteral("download"), QStringLiteral("fetched")});
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_FALSE(work.exists(QStringLiteral("fetched")));
    const QByteArray written = work.read(QStringLiteral("fetched.dat"));
    // The file must equal, byte for byte, what saving the same table writes, with CR LF line ends.
    // Downloading and saving can then never drift into two formats.
    EXPECT_EQ(written.toStdString(), WithCrLf(ComposeProgramFile(FileTable())));

    // Here the exchange with the device works and only the writing fails, so the code is 2 for a
    // file problem and not 1 for a device problem.
    EXPECT_EQ(run({QStringLiteral("download"), QStringLiteral("no-such-folder/fetched.dat")}).exitCode, 2)
        << "read, but cannot be written";
}

TEST_F(CommandLineWithDevice, FailedDownloadWritesNoFile)
{
    // Three ways for a read to give no table: the device holds nothing, the image arrives with a
    // wrong checksum, or the command is refused. Each case starts its own emulator, and
    // `programmed` says whether that one begins with a stored table.
    const struct {
        const char *name;
        std::vector<std::string> emulatorOptions;
        bool programmed;
    } cases[] = {
        {"device never programmed", {}, false},
        {"image checksum wrong", {"--bad-image-checksum"}, true},
        {"command refused", {"--refuse-command=0x00"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(startEmulator(
            c.emulatorOptions, c.programmed ? std::optional(test::MemoryWith(test::WideRangeTable())) : std::nullopt));
        // Both kinds of target are tried: a name that does not exist must not appear, and a file
        // already there must keep its content. The second would break if the target were emptied
        // before the read had succeeded.
        work.write("kept.dat", "an older file");
        EXPECT_EQ(run({QStringLiteral("download"), QStringLiteral("fresh.dat")}).exitCode, 1);
        EXPECT_EQ(run({QStringLiteral("download"), QStringLiteral("kept.dat")}).exitCode, 1);
        EXPECT_FALSE(work.exists(QStringLiteral("fresh.dat")));
        EXPECT_EQ(work.read(QStringLiteral("kept.dat")), QByteArray("an older file"));
    }
}

TEST_F(CommandLineWithDevice, SetClockSendsTheGivenLocalTime)
{
    ASSERT_NO_FATAL_FAILURE(startEmulator({}));
    const Outcome o = run({QStringLiteral("set-clock"), QStringLiteral("--at"), QStringLiteral("2029-03-14 09:05:30")});
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(texts.text(54))) << o.err.toStdString();
    const std::optional<emu::DeviceMemory> memory = deviceMemory();
    ASSERT_TRUE(memory);
    // The fixed time makes the stored bytes predictable: 0x03 and 0x0E are March 14, and the last
    // three, 0x09, 0x05 and 0x1E, are 09:05:30.
    EXPECT_EQ(memory->clock, (std::array<uint8_t, 6>{0x03, 0x0E, 0x02, 0x09, 0x05, 0x1E}));
}

TEST_F(CommandLineWithDevice, SendTextsSendsTheBlocksAndReportsInTheirLanguage)
{
    ASSERT_NO_FATAL_FAILURE(startEmulator({}));
    // An explicit port, given as a path, while COM1 leads nowhere.
    writePorts(work.path("no-such-port").toStdString());
    const Outcome o =
        run({QStringLiteral("send-texts"), test::DataFile("english.lng"), QStringLiteral("--port"), emulatorLink()});
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
    const std::optional<test::LanguageTexts> english = test::ReadShippedLanguage("english.lng");
    ASSERT_TRUE(english);
    // The program itself runs in Hungarian here, as no settings file names a language. The success
    // message must nevertheless be text 54 of the file that was sent, not that of the language in
    // use.
    EXPECT_TRUE(o.err.contains(english->texts.text(54))) << o.err.toStdString();
    const std::optional<emu::DeviceMemory> memory = deviceMemory();
    ASSERT_TRUE(memory);
    // The device keeps the blocks one after the other, 64 bytes each, so block 2 lies at bytes 128
    // to 191. Only the first 64 bytes of each block read from the file are compared.
    for (int b = 0; b < kDeviceBlockCount; ++b) {
        EXPECT_TRUE(std::equal(english->blocks[size_t(b)].begin(), english->blocks[size_t(b)].begin() + 64,
                               memory->texts.begin() + b * 64))
            << "block " << b;
    }
}

// Each command on one port leaves one journal line with its result.
TEST_F(CommandLineWithDevice, DeviceCommandsAreJournalled)
{
    ASSERT_NO_FATAL_FAILURE(startEmulator({}, test::MemoryWith(test::WideRangeTable())));
    // The device already holds a table, so this upload has something to back up and its journal
    // line gets a path in the last column. An empty device would leave no backup to name.
    EXPECT_EQ(run({QStringLiteral("upload"), QStringLiteral("week.dat"), QStringLiteral("--verify"),
                   QStringLiteral("--backup"), QStringLiteral("kept")})
                  .exitCode,
              0);
    EXPECT_EQ(run({QStringLiteral("verify"), QStringLiteral("week.dat")}).exitCode, 0);
    EXPECT_EQ(run({QStringLiteral("download"), QStringLiteral("back.dat")}).exitCode, 0);
    EXPECT_EQ(run({QStringLiteral("set-clock")}).exitCode, 0);
    EXPECT_EQ(
        run({QStringLiteral("set-clock"), QStringLiteral("--at"), QStringLiteral("2029-03-14 09:05:30")}).exitCode, 0);
    // A run that never reached a device is journalled as well, as failed, and under the path given
    // with --port instead of a COM name.
    EXPECT_EQ(
        run({QStringLiteral("verify"), QStringLiteral("week.dat"), QStringLiteral("--port"), work.path("no-such-port")})
            .exitCode,
        1);

    const Outcome journal = run({QStringLiteral("fleet"), QStringLiteral("journal"), QStringLiteral("--csv")});
    EXPECT_EQ(journal.exitCode, 0) << journal.err.toStdString();
    QStringList lines = journal.out.split(QStringLiteral("\r\n"));
    // Eight pieces: the header, six lines for the six runs above, and the empty string after the
    // last CR LF. The journal query itself adds no line.
    ASSERT_EQ(lines.size(), 8) << journal.out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("time,device,port,command,result,differing,backup"));
    // Each line after its time: the port, the command, the result, the differing programs, the backup.
    const QStringList wanted{
        QStringLiteral(",,COM1,upload,verified,0,"),
        QStringLiteral(",,COM1,verify,agree,0,"),
        QStringLiteral(",,COM1,download,read,,"),
        QStringLiteral(",,COM1,set-clock,set,,"),
        QStringLiteral(",,COM1,set-clock --at,set,,"),
        QStringLiteral(",,%1,verify,failed,,").arg(work.path("no-such-port")),
    };
    // The time differs from run to run, so it is only checked to be a valid ISO date, and the rest
    // of the line is compared from its first comma on. Index i + 1 skips the header; the entries
    // come in the order in which the commands ran.
    for (int i = 0; i < wanted.size(); ++i) {
        const QString &line = lines[i + 1];
        EXPECT_TRUE(QDateTime::fromString(line.section(QLatin1Char(','), 0, 0), Qt::ISODate).isValid())
            << line.toStdString();
        const QString rest = line.mid(line.indexOf(QLatin1Char(',')));
        if (i == 0) { // the upload names its backup, by its absolute path
            EXPECT_TRUE(rest.startsWith(wanted[i] + work.path("kept/backup-"))) << rest.toStdString();
        } else {
            EXPECT_EQ(rest, wanted[i]);
        }
    }
    EXPECT_TRUE(lines[7].isEmpty());
}

// Verify, upload with its safeguards, and the backups they leave.

TEST_F(CommandLineWithDevice, VerifyOfTheSameProgramsIsIdentical)
{
    ASSERT_NO_FATAL_FAILURE(startEmulator({}, test::MemoryWith(test::WideRangeTable())));
    const Outcome o = run({QStringLiteral("verify"), QStringLiteral("week.dat")});
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
    // The verdict goes to standard error and the differences to standard output. A script that
    // reads standard output therefore sees nothing when the programs agree.
    EXPECT_TRUE(o.out.isEmpty()) << o.out.toStdString();
    EXPECT_TRUE(o.err.contains(QStringLiteral("A készülék programjai azonosak a PC programjaival.")))
        << o.err.toStdString();

    const Outcome csv = run({QStringLiteral("verify"), QStringLiteral("week.dat"), QStringLiteral("--csv")});
    EXPECT_EQ(csv.exitCode, 0);
    // With --csv the header is printed even when there are no rows, so a reader of the output
    // always finds the column names.
    EXPECT_EQ(csv.out, QStringLiteral("program,bank,row,field,pc,device\r\n"));
}

TEST_F(CommandLineWithDevice, VerifyNamesTheProgramTheDeviceKeptWrongly)
{
    // Slot 57 is program 58, bank 2 row 8: hour 57 % 24 = 9 is kept as 8.
    ASSERT_NO_FATAL_FAILURE(startEmulator({"--corrupt-slot=57"}));
    // A plain upload trusts the device's answer, so it ends with 0 although one slot was stored
    // wrongly. Only a later verify, or --verify with the upload, can notice.
    ASSERT_EQ(run({QStringLiteral("upload"), QStringLiteral("week.dat")}).exitCode, 0)
        << "the device acknowledges all the same";
    const std::optional<emu::DeviceMemory> memory = deviceMemory();
    ASSERT_TRUE(memory);

    const Outcome o = run({QStringLiteral("verify"), QStringLiteral("week.dat")});
    EXPECT_EQ(o.exitCode, 3) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QStringLiteral("Ezek a programok eltérnek a készüléken:"))) << o.err.toStdString();
    // The lines for people name the place as bank and row, 2-08, while the CSV below gives the
    // running number as well: 50 + 8 = 58.
    EXPECT_EQ(o.out, QStringLiteral("2-08: óra PC 9, Készülék 8\n"));

    const Outcome csv = run({QStringLiteral("verify"), QStringLiteral("week.dat"), QStringLiteral("--csv")});
    EXPECT_EQ(csv.exitCode, 3);
    EXPECT_EQ(csv.out, QStringLiteral("program,bank,row,field,pc,device\r\n58,2,8,hour,9,8\r\n"));
    EXPECT_EQ(deviceMemory(), memory) << "a verify writes nothing to the device";
}

TEST_F(CommandLineWithDevice, VerifyOfAnEmptyDeviceDiffersAndAFailedReadIsNotAComparison)
{
    ASSERT_NO_FATAL_FAILURE(startEmulator({}));
    // An empty device counts as a table of empty slots, so the result is a comparison with
    // differences (3), not a failed read (1). The line checked is for program 2, whose outputs are
    // 53 on the PC and 0 on the device.
    const Outcome empty = run({QStringLiteral("verify"), QStringLiteral("week.dat"), QStringLiteral("--csv")});
    EXPECT_EQ(empty.exitCode, 3) << empty.err.toStdString();
    EXPECT_TRUE(empty.out.contains(QStringLiteral("\r\n2,1,2,outputs,53,0\r\n"))) << empty.out.toStdString();

    ASSERT_NO_FATAL_FAILURE(startEmulator({"--bad-image-checksum"}, test::MemoryWith(test::WideRangeTable())));
    // When the image can't be read there is nothing to compare, so the code must be 1. Reporting 3
    // would claim differences nobody saw. A missing file on the PC's side gives 2.
    EXPECT_EQ(run({QStringLiteral("verify"), QStringLiteral("week.dat")}).exitCode, 1);
    EXPECT_EQ(run({QStringLiteral("verify"), QStringLiteral("missing.dat")}).exitCode, 2);
}

TEST_F(CommandLineWithDevice, UploadWithVerifyCatchesTheCorruptedSlot)
{
    // Slot 3, counted from 0, is program 4 of the first bank, so the difference must be reported
    // as 1-04.
    ASSERT_NO_FATAL_FAILURE(startEmulator({"--corrupt-slot=3"}));
    const Outcome o = run({QStringLiteral("upload"), QStringLiteral("week.dat"), QStringLiteral("--verify")});
    EXPECT_EQ(o.exitCode, 3) << o.err.toStdString();
    // Text 54 is what a plain upload prints at its end. With --verify it has to wait for the
    // comparison, or the output would report success and then failure.
    EXPECT_FALSE(o.err.contains(texts.text(54))) << "nothing says success before the failure";
    EXPECT_TRUE(o.err.contains(QStringLiteral("Ellenőrzési hiba: a készülék nem azt tárolta, amit a PC küldött.")))
        << o.err.toStdString();
    EXPECT_TRUE(o.out.startsWith(QStringLiteral("1-04: "))) << o.out.toStdString();

    ASSERT_NO_FATAL_FAILURE(startEmulator({}));
    const Outcome good = run({QStringLiteral("upload"), QStringLiteral("week.dat"), QStringLiteral("--verify")});
    EXPECT_EQ(good.exitCode, 0) << good.err.toStdString();
    EXPECT_TRUE(good.out.isEmpty());
    // One line for the whole: sent and verified.
    EXPECT_EQ(good.err.trimmed().split(QLatin1Char('\n')).size(), 1) << good.err.toStdString();
    EXPECT_TRUE(good.err.contains(QStringLiteral("ellenőrizve"))) << good.err.toStdString();
}

TEST_F(CommandLineWithDevice, BackupKeepsWhatTheDeviceHeldBeforeTheUpload)
{
    ProgramTable before{};
    for (int s = 0; s < kSlotCount; ++s)
        ResetSlot(before, s);
    // Values in both banks: slot 0 lies in the first half of the image and slot 60 in the second.
    // The duration of 4000 needs more than one byte, so a backup that kept only a low byte would
    // be noticed.
    before[0].Outputs = 1;
    before[0].OnHour = 5;
    before[60].Outputs = 200;
    before[60].Duration = 4000;
    ASSERT_NO_FATAL_FAILURE(startEmulator({}, test::MemoryWith(before)));

    const Outcome o = run({QStringLiteral("upload"), QStringLiteral("week.dat"), QStringLiteral("--backup"),
                           QStringLiteral("kept"), QStringLiteral("--verify")});
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
    const QStringList files = QDir(work.path("kept")).entryList(QDir::Files);
    // Exactly one file, with the date and time in its name as eight and six digits. Later tests
    // rely on the same pattern to find the backup.
    ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^backup-\\d{8}-\\d{6}\\.dat$")).match(files[0]).hasMatch())
        << files[0].toStdString();

    AppState restored;
    test::RecordingUi ui;
    // The backup is read with the program's own loader, as a user restoring it would do. The
    // images are compared rather than the slots, since what matters is that the same bytes would
    // go back to the device.
    ASSERT_EQ(LoadProgramFileFrom(restored, ui, work.path(QStringLiteral("kept/") + files[0])), LoadOutcome::Loaded);
    EXPECT_EQ(test::ImageOf(restored.Programs), test::ImageOf(before));
    EXPECT_EQ(deviceMemory()->image, test::ImageOf(test::WideRangeTable())) << "and the upload went on";
}

TEST_F(CommandLineWithDevice, EmptyDeviceNeedsNoBackup)
{
    ASSERT_NO_FATAL_FAILURE(startEmulator({}));
    const Outcome o =
        run({QStringLiteral("upload"), QStringLiteral("week.dat"), QStringLiteral("--backup"), QStringLiteral("kept")});
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
    // No file may be written for a device without programs. The list is also empty when the folder
    // itself was never made, so the test accepts either.
    EXPECT_TRUE(QDir(work.path("kept")).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(deviceMemory()->image, test::ImageOf(test::WideRangeTable()));
}

TEST_F(CommandLineWithDevice, FailedBackupStopsTheUploadUnlessAllowed)
{
    ProgramTable held{};
    for (int s = 0; s < kSlotCount; ++s)
        ResetSlot(held, s);
    // One slot unlike the table to be uploaded is enough to tell afterwards whether the old or the
    // new programs are in the device.
    held[9].Outputs = 7;
    ASSERT_NO_FATAL_FAILURE(startEmulator({"--bad-image-checksum"}, test::MemoryWith(held)));

    // The wrong checksum spoils only reading from the device; the upload itself would work. The
    // upload therefore has to be stopped by the failed backup alone, which the unchanged image
    // then shows.
    const Outcome stopped =
        run({QStringLiteral("upload"), QStringLiteral("week.dat"), QStringLiteral("--backup"), QStringLiteral("kept")});
    EXPECT_EQ(stopped.exitCode, 1) << stopped.err.toStdString();
    EXPECT_EQ(deviceMemory()->image, test::ImageOf(held)) << "nothing was uploaded";
    EXPECT_TRUE(QDir(work.path("kept")).entryList(QDir::Files).isEmpty());

    // The same failure with --no-backup-ok: the backup still can't be made, yet the upload goes on
    // and the run ends with 0, because the user accepted the loss beforehand.
    const Outcome allowed = run({QStringLiteral("upload"), QStringLiteral("week.dat"), QStringLiteral("--backup"),
                                 QStringLiteral("kept"), QStringLiteral("--no-backup-ok")});
    EXPECT_EQ(allowed.exitCode, 0) << allowed.err.toStdString();
    EXPECT_EQ(deviceMemory()->image, test::ImageOf(test::WideRangeTable()));
}

// The device takes the first half and refuses the second: the command says
// what the device now holds and which backup holds what it held, and fails.
TEST_F(CommandLineWithDevice, RefusedSecondHalfNamesTheMixAndTheBackup)
{
    ProgramTable held{};
    for (int s = 0; s < kSlotCount; ++s)
        ResetSlot(held, s);
    // Slot 70 lies in the second bank, the half that the refusal leaves as it was. An image that
    // held the new second half would therefore not match the old one.
    held[70].Outputs = 4;
    ASSERT_NO_FATAL_FAILURE(startEmulator({"--block-answer=upload2:0x00"}, test::MemoryWith(held)));

    const Outcome o =
        run({QStringLiteral("upload"), QStringLiteral("week.dat"), QStringLiteral("--backup"), QStringLiteral("kept")});
    EXPECT_EQ(o.exitCode, 1) << o.err.toStdString();
    const QStringList files = QDir(work.path("kept")).entryList(QDir::Files);
    // Needed before files[0] is used below: an ASSERT leaves the test here, where an EXPECT would
    // go on to read from an empty list.
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(o.err.contains(QStringLiteral("az 1. bank most az új, a 2. bank a régi programokat tartalmazza")))
        << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QStringLiteral("kept/") + files[0])) << o.err.toStdString();
    // Which is what the device holds: bank 1 sent, bank 2 as it was.
    const auto image = deviceMemory()->image;
    const auto sent = test::ImageOf(test::WideRangeTable());
    const auto old = test::ImageOf(held);
    // The image is sent in two equal halves, one for each bank, so the middle of the image is
    // where the new programs end and the old ones begin.
    const auto half = long(image.size() / 2);
    EXPECT_TRUE(std::equal(sent.begin(), sent.begin() + half, image.begin()));
    EXPECT_TRUE(std::equal(old.begin() + half, old.end(), image.begin() + half));
}

// The device stores the first half but its answer never comes, and then
// the line is gone (the emulator ends): the command cannot know whether bank
// 1 was replaced, says that it may have been and names the backup, and
// fails.
TEST_F(CommandLineWithDevice, UnconfirmedFirstHalfSaysTheDeviceMayHoldTheMix)
{
    ProgramTable held{};
    for (int s = 0; s < kSlotCount; ++s)
        ResetSlot(held, s);
    // Again a mark in the second bank, so the table held before differs from the one sent in the
    // half that never arrives.
    held[70].Outputs = 4;
    ASSERT_NO_FATAL_FAILURE(startEmulator({"--block-answer=upload1:none:kept"}, test::MemoryWith(held)));
    // run() waits for the end of the program, but this test has to act in the middle of the
    // upload. It therefore starts the process itself, with the same folder and environment, and
    // must do its own waiting.
    QProcess upload;
    upload.setWorkingDirectory(work.path(QString()));
    upload.setProcessEnvironment(userFolders());
    upload.start(QStringLiteral(VV_APP_PATH), {QStringLiteral("upload"), QStringLiteral("week.dat"),
                                               QStringLiteral("--backup"), QStringLiteral("kept")});
    ASSERT_TRUE(upload.waitForStarted());
    const auto sent = test::ImageOf(test::WideRangeTable());
    const auto half = long(sent.size() / 2);
    // Looks at the emulator's state file every 20 ms until the first half matches what was sent.
    // It gives up after about 20 seconds, or at once if the upload has ended, and shows what the
    // program said in that case.
    for (int waited = 0;; waited += 20) {
        const std::optional<emu::DeviceMemory> m = deviceMemory();
        if (m && std::equal(sent.begin(), sent.begin() + half, m->image.begin()))
            break;
        ASSERT_LT(waited, 20000) << "the first half was not stored";
        ASSERT_EQ(upload.state(), QProcess::Running) << upload.readAllStandardError().toStdString();
        QThread::msleep(20);
    }
    // Only now is the line taken away. Stopped earlier, the device might not have stored the first
    // half, and the message expected below would not be the right one.
    EXPECT_EQ(emulator->stop(), 0);
    ASSERT_TRUE(upload.waitForFinished(25000));
    EXPECT_EQ(upload.exitCode(), 1);
    const QString err = QString::fromUtf8(upload.readAllStandardError());
    const QStringList files = QDir(work.path("kept")).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("az 1. bank most már az új, a 2. bank a régi programokat tartalmazhatja")))
        << err.toStdString();
    // The two messages differ by a few words: "most az új" states that bank 1 is new, "most már az
    // új ... tartalmazhatja" says that it may be. Without an answer from the device only the
    // second may be used.
    EXPECT_FALSE(err.contains(QStringLiteral("az 1. bank most az új"))) << "no confirmed mix: " << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("kept/") + files[0])) << err.toStdString();
    // The journal keeps it as the fleet does: the device may hold a mix.
    const JournalRead journal = ReadJournal(work.path("user-data/vorevudoder/journal.csv"));
    // The journal is read from the file in the redirected data folder, not through the command, so
    // this also shows where the program keeps it.
    ASSERT_EQ(journal.entries.size(), 1U);
    EXPECT_EQ(journal.entries[0].result, QStringLiteral("partial"));
    EXPECT_TRUE(journal.entries[0].backup.endsWith(QStringLiteral("kept/") + files[0]));
}

TEST_F(CommandLine, PortsListsWhatEachComMapsToNow)
{
    writePorts(work.path("ttyHere").toStdString());
    // An ordinary empty file is enough: a mapped path counts as present because it exists, and it
    // is not opened as a serial port here.
    work.write("ttyHere", "");
    const Outcome o = run({QStringLiteral("ports"), QStringLiteral("--csv")});
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
    // Each CR LF contains one line feed, so equal counts mean that no line feed stands alone.
    EXPECT_EQ(o.out.count(QStringLiteral("\r\n")), o.out.count(QLatin1Char('\n'))) << "CR LF line ends";
    const QStringList lines = o.out.split(QStringLiteral("\r\n"));
    // At least eleven pieces: the header, COM1 to COM9, and the empty string after the last line
    // end. There may be more, because the devices of the machine running the test can add lines of
    // their own.
    ASSERT_GE(lines.size(), 11) << o.out.toStdString();
    EXPECT_EQ(lines[0],
              QStringLiteral("port,path,present,description,manufacturer,serial_number,vendor_id,product_id,by_id"));
    EXPECT_EQ(lines[1], QStringLiteral("COM1,%1,yes,,,,,,").arg(work.path("ttyHere")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("COM2,/dev/ttyS1,"))) << lines[2].toStdString();

    const Outcome plain = run({QStringLiteral("ports")});
    EXPECT_EQ(plain.exitCode, 0);
    EXPECT_TRUE(plain.out.contains(QStringLiteral("COM1 = %1 (jelen van)").arg(work.path("ttyHere"))))
        << plain.out.toStdString();

    // A network port is not looked for: neither present nor missing.
    work.write("vorevudoder.ports", "COM1=rfc2217://127.0.0.1:9\nCOM2=socket://127.0.0.1:9\n");
    // The third column has a value of its own for network addresses. Nothing needs to listen on
    // port 9 for this to pass.
    const Outcome network = run({QStringLiteral("ports"), QStringLiteral("--csv")});
    EXPECT_TRUE(network.out.contains(QStringLiteral("\r\nCOM1,rfc2217://127.0.0.1:9,network,,,,,,\r\n")))
        << network.out.toStdString();
    EXPECT_TRUE(network.out.contains(QStringLiteral("\r\nCOM2,socket://127.0.0.1:9,network,")))
        << network.out.toStdString();
    EXPECT_TRUE(run({QStringLiteral("ports")}).out.contains(QStringLiteral("COM2 = socket://127.0.0.1:9 (hálózati)")));
}

TEST_F(CommandLine, ListCsvGivesTheBanksSlotsWithCrLf)
{
    for (int bank : {1, 2}) {
        const Outcome o = run({QStringLiteral("list"), QStringLiteral("week.dat"), QStringLiteral("--csv"),
                               QStringLiteral("--bank"), QString::number(bank)});
        EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
        QStringList lines = o.out.split(QStringLiteral("\r\n"));
        // The header, one line for each slot of the bank, and the empty string after the last CR
        // LF, hence kBankSize + 2.
        ASSERT_EQ(lines.size(), kBankSize + 2) << o.out.toStdString();
        EXPECT_EQ(lines.takeLast(), QString());
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("program,bank,row,"))) << lines[0].toStdString();
        for (int k = 1; k <= kBankSize; ++k) {
            // Program numbers run on over the banks while rows start again at 1: row 1 of bank 2
            // is program (2 - 1) * 50 + 1 = 51.
            const int program = (bank - 1) * kBankSize + k;
            EXPECT_TRUE(lines[k].startsWith(QStringLiteral("%1,%2,%3,").arg(program).arg(bank).arg(k)))
                << lines[k].toStdString();
        }
    }
}

// With no settings file the messages follow the locale: English for an
// English one, the default Hungarian for any other.
TEST_F(CommandLine, LanguageFollowsTheLocaleWithoutASettingsFile)
{
    // The cases fix the order of precedence: LC_ALL before LC_MESSAGES before LANG. In the third,
    // LC_ALL is Hungarian and LC_MESSAGES English, and Hungarian must win. An empty field removes
    // the variable from the run.
    const struct {
        QString lcAll, lcMessages, lang;
        bool english;
    } cases[] = {
        {{}, {}, QStringLiteral("en_GB.UTF-8"), true},
        {{}, QStringLiteral("en_US.UTF-8"), QStringLiteral("hu_HU.UTF-8"), true},
        {QStringLiteral("hu_HU.UTF-8"), QStringLiteral("en_US.UTF-8"), {}, false},
        {{}, {}, QStringLiteral("de_DE.UTF-8"), false},
        {{}, {}, QStringLiteral("C"), false},
    };
    for (const auto &c : cases) {
        // LANGUAGE is removed in every case, since a value in the environment of whoever runs the
        // tests could otherwise decide the outcome.
        const Outcome o = run({QStringLiteral("ports")}, {{QStringLiteral("LC_ALL"), c.lcAll},
                                                          {QStringLiteral("LC_MESSAGES"), c.lcMessages},
                                                          {QStringLiteral("LANG"), c.lang},
                                                          {QStringLiteral("LANGUAGE"), {}}});
        EXPECT_EQ(o.out.startsWith(QStringLiteral("Serial ports of this system:")), c.english)
            << c.lcAll.toStdString() << "/" << c.lcMessages.toStdString() << "/" << c.lang.toStdString() << ": "
            << o.out.toStdString();
    }
    settingsFileKept = true;
    work.write("vorevudoder.cfg", "SP:COM1\r\nqrvllnghun.lng");
    // The locale asks for English and the settings file names the Hungarian texts, so the English
    // first line must not appear.
    EXPECT_FALSE(run({QStringLiteral("ports")}, {{QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8")}})
                     .out.startsWith(QStringLiteral("Serial ports of this system:")))
        << "a settings file naming a language wins";
}

// Runs the program on arguments given as raw bytes, which QProcess cannot
// pass; returns its exit code and standard error.
std::pair<int, std::string> RunRaw(const QString &folder, const std::vector<std::string> &arguments)
{
    int err[2];
    // Without a pipe no process is started, and -1 fails any comparison with an expected exit
    // code.
    if (::pipe(err) != 0)
        return {-1, {}};
    const QByteArray dir = QFile::encodeName(folder);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Built in the child, which has its own copy of the arguments after the fork, so the
        // pointers stay valid until execv. The first entry is the program's path by convention,
        // and the null pointer added last marks the end of the list.
        std::vector<char *> argv{const_cast<char *>(VV_APP_PATH)};
        for (const std::string &a : arguments)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        ::dup2(err[1], STDERR_FILENO);
        // If the folder can't be entered or the program can't be started, the child falls through
        // to _exit(127). It must not return from here, or a second copy of the test program would
        // go on running the remaining tests.
        if (::chdir(dir.constData()) == 0)
            ::execv(VV_APP_PATH, argv.data());
        ::_exit(127);
    }
    ::close(err[1]);
    std::string text;
    char buf[512];
    // Reads until the child's end of the pipe is closed, which works only because the parent
    // closed its own copy of the write end first. Reading comes before waitpid, so a long message
    // can't fill the pipe and leave both sides waiting for each other.
    for (ssize_t n; (n = ::read(err[0], buf, sizeof buf)) > 0;)
        text.append(buf, size_t(n));
    ::close(err[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code, so it gives -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

// A run in Hungarian tells everything in Hungarian: usage errors (those
// found before the command is known too, and those the argument parser
// finds), file errors, a failed device command, the fleet's messages and
// the help. The same run in English is English: the language is loaded
// before the first text.
TEST_F(CommandLineWithDevice, MessagesComeInTheLanguageOfTheSettings)
{
    // The refusal is what makes the last device cases, set-clock and upload, fail with code 1 and
    // print a message whose language can be checked.
    ASSERT_NO_FATAL_FAILURE(startEmulator({"--refuse-command=0x00"}));
    settingsFileKept = true;
    // The line "what" is no key with a value, so reading the devices file fails and "fleet status"
    // ends with 2 before any port is used.
    work.write("vorevudoder.devices", "[hall]\nport=COM1\nprograms=week.dat\nwhat\n");
    // Words of English sentences that Hungarian never uses.
    const QRegularExpression english(QStringLiteral(
        "\\b(the|not|cannot|needs|takes|wants|failed|goes|with|unknown|could|was|of|to|and|expected|Try)\\b"));
    // Help goes to standard output (exit 0), every other text of these runs
    // to standard error.
    const struct {
        const char *what;
        QStringList arguments;
        int exitCode;
    } cases[] = {
        {"help", {QStringLiteral("--help")}, 0},
        {"a command's help", {QStringLiteral("upload"), QStringLiteral("--help")}, 0},
        {"the fleet's help", {QStringLiteral("fleet"), QStringLiteral("--help")}, 0},
        {"a fleet command's help", {QStringLiteral("fleet"), QStringLiteral("set-clock"), QStringLiteral("-h")}, 0},
        {"unknown option after the command",
         {QStringLiteral("list"), QStringLiteral("week.dat"), QStringLiteral("--bogus")},
         2},
        {"unknown options after the command",
         {QStringLiteral("list"), QStringLiteral("-x"), QStringLiteral("--bogus"), QStringLiteral("week.dat")},
         2},
        {"option without its value",
         {QStringLiteral("upload"), QStringLiteral("week.dat"), QStringLiteral("--port")},
         2},
        {"unknown command", {QStringLiteral("uplod"), QStringLiteral("week.dat")}, 2},
        {"unknown option before the command", {QStringLiteral("-x"), QStringLiteral("ports")}, 2},
        {"option of another command",
         {QStringLiteral("list"), QStringLiteral("week.dat"), QStringLiteral("--at=1")},
         2},
        {"missing file name", {QStringLiteral("download")}, 2},
        {"switch given a value", {QStringLiteral("check"), QStringLiteral("week.dat"), QStringLiteral("--csv=x")}, 2},
        {"bad date",
         {QStringLiteral("fleet"), QStringLiteral("journal"), QStringLiteral("--since"), QStringLiteral("tegnap")},
         2},
        {"missing language file", {QStringLiteral("send-texts"), QStringLiteral("hianyzik.lng")}, 2},
        {"unwritable export",
         {QStringLiteral("export"), QStringLiteral("week.dat"), QStringLiteral("--csv"),
          QStringLiteral("nincs/ilyen/mappa.csv")},
         2},
        {"refused clock", {QStringLiteral("set-clock")}, 1},
        {"refused upload", {QStringLiteral("upload"), QStringLiteral("week.dat")}, 1},
        {"devices file", {QStringLiteral("fleet"), QStringLiteral("status")}, 2},
    };
    for (const char *language : {"qrvllnghun.lng", "english.lng"}) {
        work.write("vorevudoder.cfg", "SP:COM1\r\n" + std::string(language));
        // Compared as a std::string, because == between two char pointers would compare addresses
        // and not the text.
        const bool hungarian = language == std::string("qrvllnghun.lng");
        for (const auto &c : cases) {
            const Outcome o = run(c.arguments);
            // Looks at the stream on which the text belongs: standard output for help, which ends
            // with 0, and standard error for everything else. A text on the wrong stream shows up
            // as empty two lines below.
            const QString &told = c.exitCode == 0 ? o.out : o.err;
            SCOPED_TRACE(std::string(language) + ", " + c.what + ":\n" + told.toStdString());
            EXPECT_EQ(o.exitCode, c.exitCode);
            EXPECT_FALSE(told.isEmpty());
            // Works in both directions: an English word in the Hungarian run fails, and so does an
            // English run in which none of the words is found.
            EXPECT_EQ(english.match(told).hasMatch(), !hungarian);
            if (c.exitCode == 0) {
                EXPECT_EQ(o.err, QString());
            }
        }
        // A file name in another encoding is refused before anything else.
        const auto [code, err] = RunRaw(work.path(QString()), {"list", "program_\xf5.dat"});
        SCOPED_TRACE(std::string(language) + ", file name not in UTF-8:\n" + err);
        EXPECT_EQ(code, 2);
        // "UTF-8" is the same in both languages, so it shows that the name was refused for its
        // encoding whatever the language of the message.
        EXPECT_NE(err.find("UTF-8"), std::string::npos);
        EXPECT_EQ(english.match(QString::fromUtf8(err)).hasMatch(), !hungarian);
    }
}

// -q leaves out the notes, -v (or the logging rules) adds every byte of the
// exchange on standard error; standard output stays the same.
TEST_F(CommandLineWithDevice, QuietAndVerboseChangeOnlyStandardError)
{
    ASSERT_NO_FATAL_FAILURE(startEmulator({}, test::MemoryWith(test::WideRangeTable())));
    const QStringList upload{QStringLiteral("upload"), QStringLiteral("week.dat"), QStringLiteral("--backup"),
                             QStringLiteral("kept")};
    const Outcome normal = run(upload);
    EXPECT_EQ(normal.exitCode, 0) << normal.err.toStdString();
    EXPECT_TRUE(normal.err.contains(QStringLiteral("a készülék programjai mentve ide"))) << normal.err.toStdString();
    // The bytes of the exchange must not be shown by default; the two spaced bytes are how the
    // trace would print them.
    EXPECT_FALSE(normal.err.contains(QStringLiteral("sent      aa ef")));

    // The option stands before the command here, and below it is tried both before and after,
    // since it belongs to the program and not to one command.
    const Outcome quiet = run(QStringList{QStringLiteral("-q")} + upload);
    EXPECT_EQ(quiet.exitCode, 0) << quiet.err.toStdString();
    EXPECT_FALSE(quiet.err.contains(QStringLiteral("mentve"))) << quiet.err.toStdString();

    // Three ways to the same trace: the long option before the command, the short one after it,
    // and Qt's logging rules with no option at all. All three have to pass the same checks.
    for (const auto &[arguments, environment] :
         {std::pair{QStringList{QStringLiteral("--verbose")} + upload, QList<QPair<QString, QString>>{}},
          std::pair{upload + QStringList{QStringLiteral("-v")}, QList<QPair<QString, QString>>{}},
          std::pair{upload, QList<QPair<QString, QString>>{{QStringLiteral("QT_LOGGING_RULES"),
                                                            QStringLiteral("vorevudoder.device.debug=true")}}}}) {
        const Outcome verbose = run(arguments, environment);
        EXPECT_EQ(verbose.exitCode, 0) << verbose.err.toStdString();
        // The trace must go to standard error only, so that a script reading standard output gets
        // the same text with or without it.
        EXPECT_EQ(verbose.out, normal.out);
        static const QRegularExpression sent(
            // The command's two bytes share a line when they leave within one
            // millisecond, and take one line each otherwise.
            QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}  COM1  sent      aa"
                           "(?: ef|\\n[^\\n]*  COM1  sent      ef)"));
        EXPECT_TRUE(verbose.err.contains(sent)) << arguments.join(QLatin1Char(' ')).toStdString() << "\n"
                                                << verbose.err.toStdString();
        EXPECT_TRUE(verbose.err.contains(QStringLiteral("  COM1  received  "))) << verbose.err.toStdString();
    }
    // Asking for less and for more at once contradicts itself, so the run is refused as a usage
    // error and nothing is sent.
    EXPECT_EQ(run(QStringList{QStringLiteral("-q"), QStringLiteral("-v")} + upload).exitCode, 2);
}

TEST_F(CommandLine, ListPrintsTheRowsOfABank)
{
    // The expected rows are made in the test process, with the same loader, language and ListRow
    // that the program has. The test thus checks that the command prints those rows, not how a row
    // looks.
    AppState expected;
    expected.LanguagePath = test::DataFile("qrvllnghun.lng");
    test::RecordingUi ui;
    ASSERT_TRUE(LoadStartupLanguage(expected, ui));
    ASSERT_EQ(LoadProgramFileFrom(expected, ui, work.path("week.dat")), LoadOutcome::Loaded);

    for (int bank : {1, 2}) {
        QStringList arguments{QStringLiteral("list"), QStringLiteral("week.dat")};
        // Bank 1 is asked for by leaving the option out, so the default is tested along with
        // --bank 2.
        if (bank == 2)
            arguments << QStringLiteral("--bank") << QStringLiteral("2");
        const Outcome o = run(arguments);
        EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
        QStringList rows = o.out.split(QLatin1Char('\n'));
        // The plain list has no header, unlike the CSV: one line for each slot and the empty
        // string after the last line feed.
        ASSERT_EQ(rows.size(), kBankSize + 1) << o.out.toStdString();
        EXPECT_EQ(rows.takeLast(), QString());
        for (int k = 0; k < kBankSize; ++k) {
            // Slots count from 0 over both banks, so the first row of bank 2 is slot 50.
            const int slot = (bank - 1) * kBankSize + k;
            EXPECT_EQ(rows[k],
                      FromCp1250(ListRow(expected.Programs[size_t(slot)], slot, expected.Display, expected.Texts)))
                << "slot " << slot;
        }
    }
}

TEST_F(CommandLine, SettingsFileThatCannotBeReadIsLeftAlone)
{
    settingsFileKept = true;
    const QString settings = work.write("vorevudoder.cfg", "SP:COM3\r\nenglish.lng");
    // Writable, so that nothing but the command line's own care keeps it.
    ASSERT_TRUE(QFile::setPermissions(settings, QFileDevice::WriteOwner));
    // Root may read the file whatever its permissions say, and the situation can't be produced
    // then. The test is skipped rather than passed without having tested anything.
    if (QFile file(settings); file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "permissions do not keep this user from reading";

    const Outcome o = run({QStringLiteral("list"), QStringLiteral("week.dat")});
    // Settings that can't be read are no reason to fail: the list is still printed and the run
    // ends with 0.
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
    // Reading is allowed again only so that the test itself can compare the content. The file had
    // to stay writable during the run, or a program that tried to replace it would have been
    // stopped by the system.
    QFile::setPermissions(settings, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(work.read(QStringLiteral("vorevudoder.cfg")), QByteArray("SP:COM3\r\nenglish.lng"));
}

TEST_F(CommandLineWithDevice, RefusingDeviceFailsEveryDeviceCommand)
{
    ASSERT_NO_FATAL_FAILURE(startEmulator({"--refuse-command=0x00"}));
    // One command for each kind of data sent to the device: programs, clock and texts. All share
    // the exit code 1 when the device refuses.
    const QStringList commands[] = {
        {QStringLiteral("upload"), QStringLiteral("week.dat")},
        {QStringLiteral("set-clock")},
        {QStringLiteral("send-texts"), test::DataFile("english.lng")},
    };
    for (const QStringList &arguments : commands) {
        const Outcome o = run(arguments);
        EXPECT_EQ(o.exitCode, 1) << arguments.join(QLatin1Char(' ')).toStdString() << "\n" << o.err.toStdString();
    }
    EXPECT_FALSE(deviceMemory()) << "nothing was stored";
}

// "program_\xf5.dat" is the name in ISO-8859-2; decoded as UTF-8 it would
// become another name, and another file.
TEST_F(CommandLineWithDevice, FileNameThatCannotBeDecodedIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(startEmulator({}, test::MemoryWith(test::WideRangeTable())));
    const std::string latin2Name = "program_\xf5.dat";
    // The list of files taken beforehand shows that the download did not save under a changed
    // name. Checking for one particular name would miss that.
    const QStringList before = QDir(work.path(QString())).entryList(QDir::Files);
    for (const char *command : {"download", "upload", "list"}) {
        const auto [code, err] = RunRaw(work.path(QString()), {command, latin2Name});
        EXPECT_EQ(code, 2) << command << ": " << err;
        EXPECT_NE(err.find("UTF-8"), std::string::npos) << err;
    }
    EXPECT_EQ(QDir(work.path(QString())).entryList(QDir::Files), before) << "no file was written";
    EXPECT_EQ(deviceMemory()->image, test::ImageOf(test::WideRangeTable())) << "nothing was uploaded";
}

// A stop signal in the middle of an exchange: the port gets back the
// settings it had (here 19200 baud with XON/XOFF, nothing like the link's),
// the run says why it ended and exits with 128 + the signal, and no file is
// written.
// The lock files that claim the device a port path leads to, in every folder
// a lock may be kept in.
QStringList LockFilesOf(const QString &port)
{
    QStringList found;
    // The lock is named after the device at the end of the link, not after the link itself, so the
    // path has to be resolved first. Looking for the link's own name would find nothing and the
    // check would always pass.
    const QString name = LockFileName(RealDevicePath(port));
    for (const char *folder : {"/var/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp", "/tmp", "/var/tmp",
                               "/var/lock/lockdev", "/run/lock"}) {
        const QString path = QLatin1String(folder) + QLatin1Char('/') + name;
        if (QFileInfo::exists(path))
            found.append(path);
    }
    return found;
}

// Files that look like the temporary file of a save: "NAME.XXXXXX".
QStringList TemporaryFilesIn(const QString &folder)
{
    // Exactly six characters after the last dot. The test's own files don't match: "dat" has
    // three, "ports" five and "devices" seven. Hidden files are listed too, in case a temporary
    // name starts with a dot.
    static const QRegularExpression temporary(QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    QStringList found;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        if (temporary.match(name).hasMatch())
            found.append(name);
    }
    return found;
}

TEST_F(CommandLineWithDevice, StopSignalPutsThePortBackAndWritesNothing)
{
    // The device gives no answer, so each command is still waiting in its exchange when the signal
    // arrives.
    ASSERT_NO_FATAL_FAILURE(startEmulator({"--silent"}));
    // Held open from before the run, so that the settings can be read while
    // the program has the port to itself.
    const int fd = ::open(QFile::encodeName(emulatorLink()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_NE(fd, -1);
    termios found{};
    ASSERT_EQ(::tcgetattr(fd, &found), 0);
    ::cfsetispeed(&found, B19200);
    ::cfsetospeed(&found, B19200);
    // XON/XOFF and 19200 baud are set so that the port differs clearly from what the program uses.
    // With settings equal to the link's own, a program that put nothing back would pass.
    found.c_iflag |= IXON;
    ASSERT_EQ(::tcsetattr(fd, TCSANOW, &found), 0);
    // Read back after setting, because tcsetattr may succeed with only part of the request
    // applied. The comparison at the end needs what the terminal really held.
    ASSERT_EQ(::tcgetattr(fd, &found), 0);

    // The exit codes are 128 plus the number of the signal: SIGTERM is 15 and gives 143, SIGINT is
    // 2 and gives 130, SIGHUP is 1 and gives 129. Upload, download, clock and a fleet command are
    // covered, since each of them opens the port.
    const struct {
        int signal;
        QStringList arguments;
        int exitCode;
        const char *says;
    } cases[] = {
        {SIGTERM, {QStringLiteral("upload"), QStringLiteral("week.dat")}, 143, "SIGTERM"},
        {SIGINT, {QStringLiteral("download"), QStringLiteral("fetched.dat")}, 130, "SIGINT"},
        {SIGHUP, {QStringLiteral("set-clock")}, 129, "SIGHUP"},
        // A fleet command follows every port it serves.
        {SIGINT, {QStringLiteral("fleet"), QStringLiteral("sync")}, 130, "(SIGINT)"},
    };
    work.write("vorevudoder.devices", "[hall]\nport=" + emulatorLink().toStdString() + "\nprograms=week.dat\n");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.says);
        QProcess process;
        process.setWorkingDirectory(work.path(QString()));
        process.setProcessEnvironment(userFolders());
        process.start(QStringLiteral(VV_APP_PATH), c.arguments);
        ASSERT_TRUE(process.waitForStarted());
        // The link's 9600 baud shows that the program has the port open.
        termios now{};
        // Waits up to about 10 seconds for the speed to change. Sending the signal before the port
        // is open would test only the end of an idle program, with nothing to put back.
        for (int waited = 0; waited < 10000; waited += 10) {
            ::tcgetattr(fd, &now);
            if (::cfgetospeed(&now) == B9600)
                break;
            ::usleep(10'000);
        }
        ASSERT_EQ(::cfgetospeed(&now), speed_t(B9600));
        ::kill(pid_t(process.processId()), c.signal);
        ASSERT_TRUE(process.waitForFinished(5000));
        // A normal exit shows that the program caught the signal and ended by itself. Killed by
        // the signal, it would have had no chance to restore the port.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), c.exitCode);
        const QByteArray err = process.readAllStandardError();
        EXPECT_TRUE(err.contains(c.says)) << err.toStdString();
        EXPECT_FALSE(err.contains("put back")) << "told in the run's language: " << err.toStdString();

        termios after{};
        ASSERT_EQ(::tcgetattr(fd, &after), 0);
        // The port must be as it was before the run, speed and all four groups of flags. As the
        // loop uses the same open terminal for every case, settings left behind by one case would
        // also show in the next.
        EXPECT_EQ(::cfgetospeed(&after), speed_t(B19200));
        EXPECT_EQ(after.c_iflag, found.c_iflag);
        EXPECT_EQ(after.c_oflag, found.c_oflag);
        EXPECT_EQ(after.c_cflag, found.c_cflag);
        EXPECT_EQ(after.c_lflag, found.c_lflag);

        // The process ended from its signal handler, past every destructor:
        // the lock on the port and any temporary file went with it.
        EXPECT_EQ(LockFilesOf(emulatorLink()), QStringList{});
        EXPECT_EQ(TemporaryFilesIn(work.path(QString())), QStringList{});
    }
    ::close(fd);
    EXPECT_FALSE(work.exists(QStringLiteral("fetched.dat")));
    EXPECT_FALSE(deviceMemory()) << "nothing was stored";
}

// A stop signal between the backup and the end of the upload: the backup
// is on disk whole, and the message says so instead of "no file was
// written".
TEST_F(CommandLineWithDevice, StopAfterTheBackupNamesTheCompleteBackup)
{
    ProgramTable held{};
    for (int s = 0; s < kSlotCount; ++s)
        ResetSlot(held, s);
    held[9].Outputs = 7;
    // Paced like the real line, so that the upload is still running when
    // the signal comes.
    ASSERT_NO_FATAL_FAILURE(startEmulator({"--pace"}, test::MemoryWith(held)));
    QProcess process;
    process.setWorkingDirectory(work.path(QString()));
    process.setProcessEnvironment(userFolders());
    process.start(QStringLiteral(VV_APP_PATH), {QStringLiteral("upload"), QStringLiteral("week.dat"),
                                                QStringLiteral("--backup"), QStringLiteral("kept")});
    ASSERT_TRUE(process.waitForStarted());
    // Matches the finished name only. A temporary name with more characters after ".dat" is passed
    // over, so the signal is not sent while the backup is still being written.
    const QRegularExpression backupName(QStringLiteral("^backup-\\d{8}-\\d{6}\\.dat$"));
    QString backup;
    // Looks every 5 ms, because the signal has to come between the appearance of the backup and
    // the end of the upload. If no backup is found after about 15 seconds of waiting, the test
    // stops below.
    for (int waited = 0; waited < 15000 && backup.isEmpty(); waited += 5) {
        for (const QString &name : QDir(work.path("kept")).entryList(QDir::Files))
            if (backupName.match(name).hasMatch())
                backup = name;
        if (backup.isEmpty())
            ::usleep(5'000);
    }
    ASSERT_FALSE(backup.isEmpty());
    ::usleep(50'000); // past the few instructions from the file's name to its note; the upload takes a second
    ::kill(pid_t(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitCode(), 130);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // The message must name the backup as complete, and the next check wants it to say that the
    // upload did not finish. Together they tell the user that the old programs are kept but the
    // device may not hold the new ones.
    EXPECT_TRUE(err.contains(QStringLiteral("teljes egészében elmentve ide: kept/") + backup)) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("a feltöltés nem fejeződött be"))) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("no file was written"))) << err.toStdString();

    AppState restored;
    test::RecordingUi ui;
    // The message is not taken at its word: the backup is loaded, and its image must equal what
    // the device held at the start.
    ASSERT_EQ(LoadProgramFileFrom(restored, ui, work.path(QStringLiteral("kept/") + backup)), LoadOutcome::Loaded);
    EXPECT_EQ(test::ImageOf(restored.Programs), test::ImageOf(held));
}

// Words of a program file and language texts may hold control characters:
// they reach the terminal escaped, never raw.
TEST_F(CommandLine, ControlCharactersOfFilesAreShownEscaped)
{
    // The sequences contain no white space, so they and the "08" behind them form one word where
    // the first hour is expected. The reader then quotes that whole word in its message, which is
    // the way such characters would reach a terminal.
    std::string bad = "ZentavoraVorevudoder\r\n\x1b]0;PWNED\x07\x1b[2J08 00 00 12 00 00 0 0 0 001 n\r\n";
    work.write("bad.dat", bad);
    const Outcome word = run({QStringLiteral("list"), QStringLiteral("bad.dat")});
    EXPECT_EQ(word.exitCode, 2);
    EXPECT_FALSE(word.err.contains(QChar(0x1b)) || word.err.contains(QChar(0x07))) << word.err.toStdString();
    // Each control character is shown as a backslash, an x and two hex digits, while the printable
    // characters between them stay readable.
    EXPECT_TRUE(word.err.contains(QStringLiteral("'\\x1B]0;PWNED\\x07\\x1B[2J08' is not a valid integer value")))
        << word.err.toStdString();

    // A language whose text 51 (a wrong header) carries an escape sequence.
    std::string language = "ZentavoraQuorvelmplng\r\n";
    // Builds a whole language file, 160 numbered texts and four blocks, because the program has to
    // accept it before it uses any of its texts. Only text 51 is special.
    for (int n = 0; n < 160; ++n)
        language += "K" + std::to_string(n) + " "
                    + (n == 51 ? std::string("wrong\x1b[31mheader") : "x" + std::to_string(n)) + "\r\n";
    for (int block = 0; block < 4; ++block)
        language += std::string(65, char('A' + block)) + "\r\n";
    work.write("escape.lng", language);
    settingsFileKept = true;
    work.write("vorevudoder.cfg", "SP:COM1\r\nescape.lng");
    // A file without the header line makes the program print text 51, the one with the escape
    // sequence in it.
    work.write("noheader.dat", "nothing here\r\n");
    const Outcome text = run({QStringLiteral("list"), QStringLiteral("noheader.dat")});
    EXPECT_EQ(text.exitCode, 2);
    EXPECT_FALSE(text.err.contains(QChar(0x1b))) << text.err.toStdString();
    EXPECT_TRUE(text.err.contains(QStringLiteral("wrong\\x1B[31mheader"))) << text.err.toStdString();
}

// The device's empty mark: a first slot with hour 255 is a finding of its
// own, and the upload refuses it.
TEST_F(CommandLineWithDevice, FirstSlotWithTheEmptyMarkIsUnsendable)
{
    ProgramTable table{};
    for (int s = 0; s < kSlotCount; ++s)
        ResetSlot(table, s);
    // 255 fits in a byte, so this is not the range error tested with 300 further up. It is refused
    // because in the first slot this hour is the mark by which the device is taken for empty.
    table[0].OnHour = 255;
    table[0].OnHourText = "255";
    ASSERT_TRUE(test::WriteTextFile(work.path("marked.dat"), ComposeProgramFile(table)));
    const Outcome check = run({QStringLiteral("check"), QStringLiteral("marked.dat"), QStringLiteral("--csv")});
    // "check" only reports, so it ends with 3 for a finding. The upload of the same file below is
    // refused with 2, and before anything is stored.
    EXPECT_EQ(check.exitCode, 3);
    EXPECT_TRUE(check.out.contains(QStringLiteral("unsendable"))) << check.out.toStdString();

    ASSERT_NO_FATAL_FAILURE(startEmulator({}));
    const Outcome upload = run({QStringLiteral("upload"), QStringLiteral("marked.dat")});
    EXPECT_EQ(upload.exitCode, 2) << upload.err.toStdString();
    EXPECT_TRUE(upload.err.contains(QStringLiteral("1-01"))) << upload.err.toStdString();
    EXPECT_FALSE(deviceMemory()) << "nothing was stored";
}

TEST_F(CommandLine, PortThatCannotBeOpenedIsNamedWithTheReason)
{
    const QString port = work.path(QStringLiteral("no-such-port"));
    const Outcome o = run({QStringLiteral("set-clock"), QStringLiteral("--port"), port});
    EXPECT_EQ(o.exitCode, 1);
    // The message is matched up to the colon and the space. The reason after it comes from the
    // system and may differ, so it is not compared.
    EXPECT_TRUE(o.err.contains(QStringLiteral("a(z) ") + port + QStringLiteral(" nem nyitható meg: ")))
        << o.err.toStdString();
}

// A network port written wrongly is a usage error that names the port and
// the form expected, whichever command it is given to; nothing is opened.
TEST_F(CommandLine, MalformedNetworkPortIsAUsageError)
{
    // One fault in each: no port number, a number one above 65535, text after the number, no host,
    // and a path after the number.
    for (const char *port : {"socket://127.0.0.1", "rfc2217://127.0.0.1:65536", "socket://127.0.0.1:2000 ; gym",
                             "socket://:2000", "rfc2217://host:2000/dev/ttyS0"}) {
        SCOPED_TRACE(port);
        for (const QStringList &command :
             {QStringList{QStringLiteral("set-clock")},
              QStringList{QStringLiteral("download"), work.path(QStringLiteral("d.dat"))}}) {
            const Outcome o = run(command + QStringList{QStringLiteral("--port"), QString::fromUtf8(port)});
            EXPECT_EQ(o.exitCode, 2) << o.err.toStdString();
            // In the loaded language: the port as given, and the form.
            EXPECT_TRUE(o.err.contains(QStringLiteral("vorevudoder: ") + QString::fromUtf8(port) + QLatin1Char(' ')))
                << o.err.toStdString();
            // The form expected is described with the same three pieces in every language, so they
            // can be checked without the wording around them.
            for (const char *form : {":PORT", "rfc2217://", "65535"})
                EXPECT_TRUE(o.err.contains(QLatin1String(form))) << o.err.toStdString();
            // A message about failed communication would mean that the address was tried. A wrong
            // address has to be refused before that.
            EXPECT_FALSE(o.err.contains(QStringLiteral("Communication"))) << o.err.toStdString();
        }
    }
    EXPECT_FALSE(QFileInfo::exists(work.path(QStringLiteral("d.dat"))));
}

// Arguments and files that end the run before the port is touched. COM1
// leads nowhere here, so a run that reached the device would end with 1.
TEST_F(CommandLine, HelpAndVersionAnswerOnStandardOutput)
{
    // The locale alone selects English here, which works because the folder has no settings file.
    // The checks below can then use the English help texts.
    const QList<QPair<QString, QString>> english{{QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8")}};
    const Outcome help = run({QStringLiteral("--help")}, english);
    EXPECT_EQ(help.exitCode, 0);
    for (const char *command : {"upload", "download", "set-clock", "send-texts", "list", "verify", "ports"})
        EXPECT_TRUE(help.out.contains(QStringLiteral("  ") + QString::fromUtf8(command))) << command;

    const Outcome commandHelp = run({QStringLiteral("set-clock"), QStringLiteral("--help")}, english);
    EXPECT_EQ(commandHelp.exitCode, 0);
    // After a command, --help must give that command's own page with its options, not the general
    // one.
    EXPECT_TRUE(commandHelp.out.startsWith(QStringLiteral("Usage: vorevudoder set-clock")))
        << commandHelp.out.toStdString();
    EXPECT_TRUE(commandHelp.out.contains(QStringLiteral("--at"))) << commandHelp.out.toStdString();

    for (const char *option : {"--version", "-V"}) {
        const Outcome version = run({QString::fromLatin1(option)});
        EXPECT_EQ(version.exitCode, 0) << option;
        EXPECT_EQ(version.out.trimmed(), QStringLiteral("vorevudoder ") + QStringLiteral(VV_VERSION)) << option;
    }
}

// A small table: two programs at the same time on a shared output, one
// The fleet's help and each fleet command's, as the others': exit 0 on
// standard output, and every exit code a script may meet listed.
TEST_F(CommandLine, FleetHelpAndEveryHelpListTheExitCodes)
{
    const QList<QPair<QString, QString>> english{{QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8")}};
    const Outcome fleet = run({QStringLiteral("fleet"), QStringLiteral("--help")}, english);
    EXPECT_EQ(fleet.exitCode, 0) << fleet.err.toStdString();
    for (const char *command : {"status", "sync", "set-clock", "journal"})
        EXPECT_TRUE(fleet.out.contains(QStringLiteral("  fleet ") + QString::fromUtf8(command))) << command;

    const Outcome sync = run({QStringLiteral("fleet"), QStringLiteral("sync"), QStringLiteral("--help")}, english);
    EXPECT_EQ(sync.exitCode, 0) << sync.err.toStdString();
    // simplified() turns line breaks and runs of spaces into single spaces, so the sentence is
    // found wherever the help wraps its lines.
    EXPECT_TRUE(sync.out.simplified().contains(QLatin1String("else 3 when --dry-run found devices that differ")))
        << sync.out.toStdString();

    const QStringList helps[] = {
        {QStringLiteral("--help")},
        {QStringLiteral("upload"), QStringLiteral("--help")},
        {QStringLiteral("verify"), QStringLiteral("--help")},
        {QStringLiteral("fleet"), QStringLiteral("--help")},
        {QStringLiteral("fleet"), QStringLiteral("status"), QStringLiteral("--help")},
        {QStringLiteral("fleet"), QStringLiteral("sync"), QStringLiteral("--help")},
        {QStringLiteral("fleet"), QStringLiteral("set-clock"), QStringLiteral("--help")},
        {QStringLiteral("fleet"), QStringLiteral("journal"), QStringLiteral("--help")},
    };
    for (const QStringList &arguments : helps) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const Outcome o = run(arguments, english);
        EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
        // Cuts the help down to the part that starts at "Exit codes:", so that a digit elsewhere
        // in the text can't satisfy the checks. If that heading were missing, the first string
        // looked for would not be found.
        const QString codes = o.out.mid(o.out.indexOf(QStringLiteral("Exit codes:"))).simplified();
        for (const char *code : {"Exit codes: 0 success;", "; 1 ", "; 2 ", "; 3 ", "128 + N"})
            EXPECT_TRUE(codes.contains(QLatin1String(code))) << code << "\n" << o.out.toStdString();
    }
}

// that runs from Sunday into Monday over a Monday program that is not timed.
std::string ScheduleFile()
{
    // Fields are on time, off time, on days, off days, outputs, duration and mode. Day code 31 is
    // Monday to Friday and 5 is Monday and Wednesday; masks 3 and 6 share output 2, so rows 1 and
    // 2 meet at 07:30. Row 3 starts on Sunday at 23:59:00 and lasts 120 seconds, until Monday
    // 00:01:00, so it covers row 4 at 00:00:30.
    std::string file = "ZentavoraVorevudoder\r\n"
                       "07 30 00 07 30 00 31 31 003 010 i\r\n"
                       "07 30 00 07 30 00 5 5 006 005 i\r\n"
                       "23 59 00 23 59 00 64 64 001 120 i\r\n"
                       "00 00 30 00 00 30 1 1 001 010 n\r\n";
    // The other 96 slots get no days and no outputs, so they add no finding, no agenda line and no
    // row to the plain export.
    for (int k = 4; k < kSlotCount; ++k)
        file += "12 00 00 12 00 00 0 0 0 001 n\r\n";
    return file;
}

TEST_F(CommandLine, CheckReportsFindingsWithExitCode3)
{
    work.write("schedule.dat", ScheduleFile());
    const Outcome lines = run({QStringLiteral("check"), QStringLiteral("schedule.dat")});
    EXPECT_EQ(lines.exitCode, 3) << lines.err.toStdString();
    // Each pair is reported once, at the later program, which names the earlier one. Program 4 has
    // two findings, as it is not timed and also overlaps program 3.
    EXPECT_EQ(lines.out, QStringLiteral("1-02: egy időben kapcsol ezzel: 1-01\n"
                                        "1-04: nem időzített (a lista vonalakat mutat), mégis kapcsol\n"
                                        "1-04: átfedésben van ezzel: 1-03\n"));

    const Outcome csv = run({QStringLiteral("check"), QStringLiteral("schedule.dat"), QStringLiteral("--csv")});
    EXPECT_EQ(csv.exitCode, 3);
    // The last column holds the other program of a pair and stays empty for a finding that
    // concerns one program alone.
    EXPECT_EQ(csv.out, QStringLiteral("program,bank,row,kind,other\r\n"
                                      "2,1,2,same-time,1\r\n"
                                      "4,1,4,not-timed,\r\n"
                                      "4,1,4,overlap,3\r\n"));

    // All slots are in mode n here, yet nothing is reported: a program that is not timed counts as
    // a finding only if it would switch something.
    std::string quiet = "ZentavoraVorevudoder\r\n";
    for (int k = 0; k < kSlotCount; ++k)
        quiet += "12 00 00 12 00 00 0 0 0 001 n\r\n";
    work.write("quiet.dat", quiet);
    const Outcome clean = run({QStringLiteral("check"), QStringLiteral("quiet.dat"), QStringLiteral("--csv")});
    EXPECT_EQ(clean.exitCode, 0);
    EXPECT_EQ(clean.out, QStringLiteral("program,bank,row,kind,other\r\n"));
}

TEST_F(CommandLine, AgendaListsADaysFiringsInTimeOrder)
{
    work.write("schedule.dat", ScheduleFile());
    const Outcome o =
        run({QStringLiteral("agenda"), QStringLiteral("schedule.dat"), QStringLiteral("--day"), QStringLiteral("We")});
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
    // Both programs fire on Wednesday at 07:30, and the lower program number comes first. Each
    // output has its own column, so "12" and " 23" line up with output 2 below output 2.
    EXPECT_EQ(o.out, QStringLiteral("Szerda\n"
                                    "  07:30:00  12           10 mp  1-01\n"
                                    "  07:30:00   23           5 mp  1-02\n"));
    const Outcome csv = run({QStringLiteral("agenda"), QStringLiteral("schedule.dat"), QStringLiteral("--csv")});
    // Without --day the whole week is listed from Monday. Its first entry is program 4, which
    // shows that a program marked n still appears if it switches.
    EXPECT_TRUE(csv.out.startsWith(QStringLiteral("day,time,outputs,duration,program,bank,row\r\n"
                                                  "Mo,00:00:30,1,10,4,1,4\r\n")))
        << csv.out.toStdString();
}

TEST_F(CommandLine, ExportWritesCsvPdfAndPng)
{
    work.write("schedule.dat", ScheduleFile());
    const Outcome out =
        run({QStringLiteral("export"), QStringLiteral("schedule.dat"), QStringLiteral("--csv"), QStringLiteral("-")});
    EXPECT_EQ(out.exitCode, 0) << out.err.toStdString();
    // Only the four programs that do something are exported. Days and outputs are given in words
    // as well as in their codes: outputs 1 and 2 are bits 1 and 2 of the mask, together 3.
    EXPECT_EQ(out.out, QStringLiteral("program,bank,row,time,days,outputs,duration,mode,day_code,output_mask\r\n"
                                      "1,1,1,07:30:00,Mo Tu We Th Fr,1 2,10,i,31,3\r\n"
                                      "2,1,2,07:30:00,Mo We,2 3,5,i,5,6\r\n"
                                      "3,1,3,23:59:00,Su,1,120,i,64,1\r\n"
                                      "4,1,4,00:00:30,Mo,1,10,n,1,1\r\n"));

    const Outcome files = run({QStringLiteral("export"), QStringLiteral("schedule.dat"), QStringLiteral("--all"),
                               QStringLiteral("--csv"), QStringLiteral("all.csv"), QStringLiteral("--pdf"),
                               QStringLiteral("week.pdf"), QStringLiteral("--png=week.png")});
    EXPECT_EQ(files.exitCode, 0) << files.err.toStdString();
    // --all adds the empty slots: 100 programs and the header make 101 line ends.
    EXPECT_EQ(work.read(QStringLiteral("all.csv")).count("\r\n"), 101);
    EXPECT_TRUE(work.read(QStringLiteral("week.pdf")).startsWith("%PDF"));
    // The line end belongs to the pattern, because "/Type /Pages", the entry for the page tree,
    // would otherwise be counted as a page too.
    EXPECT_EQ(work.read(QStringLiteral("week.pdf")).count("/Type /Page\n")
                  + work.read(QStringLiteral("week.pdf")).count("/Type /Page\r"),
              3);
    EXPECT_TRUE(work.read(QStringLiteral("week.png")).startsWith("\x89PNG"));
}

TEST_F(CommandLine, ImportOfTheExportGivesBackTheProgramFile)
{
    work.write("schedule.dat", ScheduleFile());
    // Exported with semicolons, while the import below is not told about the separator and has to
    // find it out from the file.
    const Outcome exported = run({QStringLiteral("export"), QStringLiteral("schedule.dat"), QStringLiteral("--csv"),
                                  QStringLiteral("table.csv"), QStringLiteral("--separator"), QStringLiteral(";")});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    EXPECT_TRUE(work.read(QStringLiteral("table.csv")).startsWith("program;bank;row;time;"));

    // ".dat" is added as the download adds it; the file is what saving the
    // same values from the editor writes.
    const Outcome imported = run({QStringLiteral("import"), QStringLiteral("table.csv"), QStringLiteral("copy")});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    // Byte for byte equal, including the leading zeros of "003" and "010" in the outputs and
    // duration, and the modes.
    EXPECT_EQ(work.read(QStringLiteral("copy.dat")), QByteArray::fromStdString(ScheduleFile()));

    const Outcome same = run({QStringLiteral("diff"), QStringLiteral("schedule.dat"), QStringLiteral("copy.dat")});
    EXPECT_EQ(same.exitCode, 0) << same.err.toStdString();
    EXPECT_TRUE(same.out.isEmpty()) << same.out.toStdString();
}

TEST_F(CommandLine, ImportRefusesEveryBadLineAndWritesNothing)
{
    work.write("bad.csv", "program,time,days,outputs,duration\r\n"
                          "1,7:00,Mo,1,5\r\n"
                          "2,7:75,Mo,1,5\r\n"
                          "\r\n"
                          "101,7:00,Mo,1,5\r\n");
    const Outcome o = run({QStringLiteral("import"), QStringLiteral("bad.csv"), QStringLiteral("out.dat")});
    EXPECT_EQ(o.exitCode, 2);
    // The message may be the first thing printed or follow another line, so both positions are
    // accepted. A plain search could match in the middle of a longer file name.
    EXPECT_TRUE(o.err.contains(QStringLiteral("\nbad.csv:3: time: "))
                || o.err.startsWith(QStringLiteral("bad.csv:3: time: ")))
        << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QStringLiteral("\nbad.csv:5: program: "))) << o.err.toStdString();
    // The correct line gets no message, but it is not imported either: one bad line is enough for
    // no file to be written.
    EXPECT_FALSE(o.err.contains(QStringLiteral("bad.csv:2:"))) << o.err.toStdString();
    EXPECT_FALSE(work.exists(QStringLiteral("out.dat")));
    EXPECT_TRUE(o.out.isEmpty());
}

TEST_F(CommandLine, ImportIntoABaseAndDiffOfTheTwoFiles)
{
    work.write("schedule.dat", ScheduleFile());
    // Tests how freely a table may be written: other letter case, another order of columns,
    // semicolons and bare line feeds. The row "2;;;;" empties program 2, and output number 8 in
    // program 3 is bit 128 of the mask.
    work.write("change.csv", "Program;Outputs;Days;Time;Duration\n2;;;;\n3;8;Su;23:59;90\n");
    const Outcome merged = run({QStringLiteral("import"), QStringLiteral("change.csv"), QStringLiteral("merged.dat"),
                                QStringLiteral("--into"), QStringLiteral("schedule.dat")});
    ASSERT_EQ(merged.exitCode, 0) << merged.err.toStdString();

    const Outcome lines = run({QStringLiteral("diff"), QStringLiteral("schedule.dat"), QStringLiteral("merged.dat")});
    EXPECT_EQ(lines.exitCode, 3) << lines.err.toStdString();
    const QStringList printed = lines.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Only the two programs named in the table may differ from the base; all others are taken over
    // unchanged.
    ASSERT_EQ(printed.size(), 2) << lines.out.toStdString();
    EXPECT_TRUE(printed[0].startsWith(QStringLiteral("1-02: "))) << printed[0].toStdString();
    EXPECT_TRUE(printed[1].startsWith(QStringLiteral("1-03: "))) << printed[1].toStdString();

    const Outcome csv = run({QStringLiteral("diff"), QStringLiteral("schedule.dat"), QStringLiteral("merged.dat"),
                             QStringLiteral("--csv")});
    EXPECT_EQ(csv.exitCode, 3);
    // An emptied program goes back to 12:00, no days, no outputs and a duration of 1. For program
    // 3 day and time were given but equal the old values, so only outputs and duration are listed.
    EXPECT_EQ(csv.out, QStringLiteral("program,bank,row,field,first,second\r\n"
                                      "2,1,2,outputs,6,0\r\n"
                                      "2,1,2,days,5,0\r\n"
                                      "2,1,2,hour,7,12\r\n"
                                      "2,1,2,minute,30,0\r\n"
                                      "2,1,2,duration,5,1\r\n"
                                      "3,1,3,outputs,1,128\r\n"
                                      "3,1,3,duration,120,90\r\n"));

    const Outcome unreadable =
        run({QStringLiteral("diff"), QStringLiteral("schedule.dat"), QStringLiteral("none.dat")});
    // A comparison that could not take place must not end with 0 or 3, because a script would read
    // either as a result.
    EXPECT_EQ(unreadable.exitCode, 2);
    EXPECT_TRUE(unreadable.out.isEmpty());
}

TEST_F(CommandLine, ImportAndDiffNameWhyAFileCannotBeRead)
{
    work.write("schedule.dat", ScheduleFile());
    ASSERT_TRUE(QDir(work.path(QString())).mkdir(QStringLiteral("folder")));
    ASSERT_EQ(::mkfifo(work.path("fifo").toLocal8Bit().constData(), 0600), 0);
    work.write("huge.csv", "");
    // One byte above the limit of 16 MiB. Resizing sets the length without writing that much data.
    ASSERT_TRUE(QFile::resize(work.path("huge.csv"), 16 * 1024 * 1024 + 1));
    work.write("half.dat", "ZentavoraVorevudoder\n1 2 3\n");
    struct Case {
        QString file;
        QString reason; // as it follows "FILE: " on standard error
        bool forDiff;
    };
    // A FIFO and /dev/zero never block nor fill memory: they are refused
    // before a byte is read.
    const Case cases[] = {
        {QStringLiteral("none.csv"), QStringLiteral("no such file"), true},
        {QStringLiteral("folder"), QStringLiteral("not a regular file"), true},
        {QStringLiteral("fifo"), QStringLiteral("not a regular file"), true},
        {QStringLiteral("/dev/zero"), QStringLiteral("not a regular file"), true},
        {QStringLiteral("huge.csv"), QStringLiteral("too large for a table of programs"), false},
        {QStringLiteral("half.dat"), QStringLiteral("not a whole program file"), true},
    };
    const QList<QPair<QString, QString>> english = {{QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8")}};
    for (const Case &c : cases) {
        // half.dat is a broken program file, not a table, so it is only given to diff. The reverse
        // holds for huge.csv, which exceeds the limit for tables and is left out of the diff by
        // its last field.
        if (c.file != QLatin1String("half.dat")) {
            const Outcome imported = run({QStringLiteral("import"), c.file, QStringLiteral("out.dat")}, english);
            EXPECT_EQ(imported.exitCode, 2) << c.file.toStdString();
            EXPECT_TRUE(imported.err.contains(c.file + QStringLiteral(": ") + c.reason))
                << c.file.toStdString() << ": " << imported.err.toStdString();
            EXPECT_FALSE(work.exists(QStringLiteral("out.dat")));
        }
        if (c.forDiff) {
            const Outcome diff = run({QStringLiteral("diff"), QStringLiteral("schedule.dat"), c.file}, english);
            EXPECT_EQ(diff.exitCode, 2) << c.file.toStdString();
            EXPECT_TRUE(diff.err.contains(c.file + QStringLiteral(": ") + c.reason))
                << c.file.toStdString() << ": " << diff.err.toStdString();
        }
    }
}

TEST_F(CommandLine, ImportReadsStandardInputNamedDashUpToTheCap)
{
    auto importFromStdin = [this](const QByteArray &input) {
        QProcess process;
        process.setWorkingDirectory(work.path(QString()));
        QProcessEnvironment english = QProcessEnvironment::systemEnvironment();
        english.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
        process.setProcessEnvironment(english);
        process.start(QStringLiteral(VV_APP_PATH),
                      {QStringLiteral("import"), QStringLiteral("-"), QStringLiteral("piped.dat")});
        EXPECT_TRUE(process.waitForStarted());
        process.write(input);
        // Closing the channel is what ends the input. Without it the program would go on waiting
        // for more lines until the time limit.
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(25000));
        return std::make_pair(process.exitCode(), QString::fromUtf8(process.readAllStandardError()));
    };
    const auto [done, doneErr] = importFromStdin("program,outputs,days,time,duration\n2,1 8,Mo Su,07:55:00 PM,90\n");
    ASSERT_EQ(done, 0) << doneErr.toStdString();
    ProgramTable table = EmptyProgramTable();
    ASSERT_EQ(ReadProgramFile(work.path("piped.dat"), table).result, ProgramFileResult::Read);
    // 07:55:00 PM is 19:55. The table is indexed from 0, so program 2 is table[1], and outputs 1
    // and 8 give the bits 0x01 and 0x80, together 0x81.
    EXPECT_EQ(table[1].OnHour, 19);
    EXPECT_EQ(table[1].Outputs, 0x81);

    // Removed so that the check at the end speaks of the second import and not of the file left by
    // the first.
    QFile::remove(work.path("piped.dat"));
    // The size of a pipe isn't known beforehand, so the limit has to be noticed while reading. The
    // input is one byte more than 16 MiB, and the message names it "-" like the argument.
    const auto [tooLong, tooLongErr] = importFromStdin(QByteArray(16 * 1024 * 1024 + 1, '\n'));
    EXPECT_EQ(tooLong, 2);
    EXPECT_TRUE(tooLongErr.contains(QStringLiteral("-: "))) << tooLongErr.toStdString();
    EXPECT_FALSE(work.exists(QStringLiteral("piped.dat")));
}

TEST_F(CommandLine, ImportPrintsTwentyProblemsThenTheCount)
{
    QByteArray csv = "program,outputs,days,time,duration\n";
    // A thousand bad lines, each with a program number of 1000 digits, to test two limits at once:
    // how many messages are printed and how long each may be.
    for (int i = 0; i < 1000; ++i)
        csv += QByteArray(1000, '7') + ",1,Mo,7:00,5\n";
    work.write("many.csv", csv.toStdString());
    const Outcome o = run({QStringLiteral("import"), QStringLiteral("many.csv"), QStringLiteral("out.dat")},
                          {{QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8")}});
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_EQ(o.err.count(QStringLiteral("many.csv:")), 20) << o.err.toStdString();
    // 1000 problems less the 20 printed leave 980, which the closing line has to give.
    EXPECT_TRUE(o.err.contains(QStringLiteral("980"))) << o.err.toStdString();
    // At most 4000 characters in all. Twenty values quoted in full would take 20000 by themselves.
    EXPECT_LT(o.err.size(), 20 * 200) << "each refused value is cut short";
}

// The sun command: a week's sun rows written into a copy of a program
// file, the refusals that write nothing, and the table of the sun's times.
const QString kSunYardLight =
    QStringLiteral("outputs=2;place=47.4979,19.0402;on=sunset+15m;off=sunrise-10m;rows=2-44..2-50");

// Copies the example schedule into the working folder as in.dat, so that the sun command never
// works on the original. It returns nothing because ASSERT needs a void function; callers wrap it
// in ASSERT_NO_FATAL_FAILURE so that a missing example ends the test.
void WriteSchoolBells(const test::TempDir &work)
{
    QFile example(QStringLiteral(VV_EXAMPLES_DIR "/school-bells.dat"));
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    work.write("in.dat", example.readAll().toStdString());
}

TEST_F(CommandLine, SunWritesTheWeekIntoTheRuleRowsAndNothingElse)
{
    ASSERT_NO_FATAL_FAILURE(WriteSchoolBells(work));
    const Outcome written = run({QStringLiteral("sun"), QStringLiteral("in.dat"), QStringLiteral("december"),
                                 QStringLiteral("--rule"), kSunYardLight, QStringLiteral("--week=2027-12-15"),
                                 QStringLiteral("--zone"), QStringLiteral("Europe/Budapest")});
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
    ASSERT_TRUE(work.exists(QStringLiteral("december.dat")));

    // Only the rule's rows differ from the file it started from.
    const Outcome diff = run({QStringLiteral("diff"), QStringLiteral("in.dat"), QStringLiteral("december.dat"),
                              QStringLiteral("--csv")});
    // 3 is the wanted answer here: the files must differ, as the rule has written its rows.
    EXPECT_EQ(diff.exitCode, 3);
    // The rule owns rows 2-44 to 2-50, which are programs 50 + 44 = 94 to 100, one for each day.
    // Any lower number would be a program the command had no right to touch. mid(1) skips the
    // header.
    for (const QString &line : diff.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).mid(1))
        EXPECT_GE(line.section(QLatin1Char(','), 0, 0).toInt(), 94) << line.toStdString();

    // Monday's lights: on at sunset and a quarter (16:08), off before the
    // next sunrise (about 7:15), on output 2.
    const Outcome listed = run({QStringLiteral("list"), QStringLiteral("december.dat"), QStringLiteral("--bank"),
                                QStringLiteral("2"), QStringLiteral("--csv")});
    ASSERT_EQ(listed.exitCode, 0);
    const QStringList rows = listed.out.split(QStringLiteral("\r\n"));
    // value(0) gives an empty string if no line matches, so a missing row fails the check below
    // instead of reading past the end of the list.
    const QString monday = rows.filter(QRegularExpression(QStringLiteral("^94,2,44,"))).value(0);
    EXPECT_TRUE(monday.startsWith(QStringLiteral("94,2,44,16:08:00,Mo,2,"))) << monday.toStdString();
    const int duration = monday.section(QLatin1Char(','), 6, 6).toInt();
    // From 16:08 to about 07:15 is some 15 hours and 7 minutes, or 54420 seconds. The bounds,
    // 54000 and 54900, allow for the exact sunrise but not for an error of an hour.
    EXPECT_GT(duration, 15 * 3600);
    EXPECT_LT(duration, 15 * 3600 + 15 * 60);
}

TEST_F(CommandLine, SunRefusesAndWritesNothing)
{
    ASSERT_NO_FATAL_FAILURE(WriteSchoolBells(work));
    // In order: two rules that both claim row 2-50, a word that is no sun event, an unknown time
    // zone, a date that does not exist, six rows for a week whose seven days all differ, and no
    // rule at all.
    const QStringList cases[] = {
        {QStringLiteral("--rule"), kSunYardLight, QStringLiteral("--rule"),
         QStringLiteral("outputs=3;place=47.5,19;on=22:00;off=23:00;rows=2-50")},
        {QStringLiteral("--rule"), QStringLiteral("outputs=2;place=47.5,19;on=dusk;off=23:00;rows=2-50")},
        {QStringLiteral("--rule"), kSunYardLight, QStringLiteral("--zone"), QStringLiteral("Mars/Olympus")},
        {QStringLiteral("--rule"), kSunYardLight, QStringLiteral("--week"), QStringLiteral("2027-02-30")},
        {QStringLiteral("--rule"), QStringLiteral("outputs=2;place=47.5,19;on=sunset;off=sunrise;rows=2-45..2-50"),
         QStringLiteral("--week"), QStringLiteral("2027-11-10")},
        {},
    };
    for (const QStringList &options : cases) {
        const Outcome o = run(QStringList{QStringLiteral("sun"), QStringLiteral("in.dat"), QStringLiteral("out.dat")}
                              + options);
        EXPECT_EQ(o.exitCode, 2) << options.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(o.err.isEmpty());
        // Checked after each case, since a file left by one of them would otherwise be blamed on
        // the next.
        EXPECT_FALSE(work.exists(QStringLiteral("out.dat"))) << options.join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_EQ(run({QStringLiteral("sun"), QStringLiteral("none.dat"), QStringLiteral("out.dat"),
                   QStringLiteral("--rule"), kSunYardLight})
                  .exitCode,
              2);
    EXPECT_FALSE(work.exists(QStringLiteral("out.dat")));
}

TEST_F(CommandLine, SunTimesAsCsvWithEmptyFieldsWhereTheSunDoesNotSet)
{
    const Outcome budapest = run({QStringLiteral("sun"), QStringLiteral("--times"), QStringLiteral("--place"),
                                  QStringLiteral("47.4979,19.0402"), QStringLiteral("--zone"),
                                  QStringLiteral("Europe/Budapest"), QStringLiteral("--from"),
                                  QStringLiteral("2027-03-27"), QStringLiteral("--days"), QStringLiteral("2"),
                                  QStringLiteral("--csv")});
    ASSERT_EQ(budapest.exitCode, 0) << budapest.err.toStdString();
    const QStringList lines = budapest.out.split(QStringLiteral("\r\n"));
    // The header, two days, and the empty string after the last line end.
    ASSERT_EQ(lines.size(), 4) << budapest.out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("date,sunrise,sunset,civil_dawn,civil_dusk"));
    // The clocks go forward in the night: the times move by an hour.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("2027-03-27,05:3"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("2027-03-28,06:3"))) << lines[2].toStdString();
    // The date followed by exactly four complete times: sunrise, sunset, dawn and dusk all exist
    // on this day at this place.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^2027-03-28(,\\d\\d:\\d\\d:\\d\\d){4}$")).match(lines[2]).hasMatch());
    EXPECT_TRUE(lines[3].isEmpty());
    // Finds a line feed without a carriage return before it, so every line must end with CR LF.
    EXPECT_FALSE(budapest.out.contains(QRegularExpression(QStringLiteral("[^\\r]\\n"))));

    const Outcome north = run({QStringLiteral("sun"), QStringLiteral("--times"), QStringLiteral("--place=69.6492,18.9553"),
                               QStringLiteral("--zone=Europe/Oslo"), QStringLiteral("--from=2027-06-21"),
                               QStringLiteral("--days=1"), QStringLiteral("--csv")});
    ASSERT_EQ(north.exitCode, 0);
    // In the far north the sun does not set around midsummer. The day keeps its line, with its
    // four times empty, and the run is still a success.
    EXPECT_EQ(north.out, QStringLiteral("date,sunrise,sunset,civil_dawn,civil_dusk\r\n2027-06-21,,,,\r\n"));

    // Refused: no place, a longitude above 180, zero days, and a place without --times.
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

// One command line that has to be refused. The name also becomes part of the test's name, so it
// must be unique and made of letters and digits only.
struct UsageCase {
    const char *name;
    QStringList arguments;
};

// GoogleTest finds this function by the type of its argument and uses it to print the parameter.
// Without it a failure would show the raw bytes of the structure.
void PrintTo(const UsageCase &c, std::ostream *os)
{
    *os << c.name;
}

// Takes the folders and run() from CommandLine and the arguments from the parameter, so each
// refused command line is a test of its own with fresh files.
class CommandLineUsage : public CommandLine, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(CommandLineUsage, EndsWithExitCode2)
{
    // Made for all cases, though only some use them: a program file with a letter where the
    // outputs belong, one that breaks off after three numbers, and a folder with the name of a
    // program file.
    work.write("garbage.dat", "ZentavoraVorevudoder\r\n12 00 00 12 00 00 0 0 x 001 n\r\n");
    work.write("short.dat", "ZentavoraVorevudoder\r\n12 00 00\r\n");
    QDir(work.path(QString())).mkdir(QStringLiteral("folder.dat"));

    const Outcome o = run(GetParam().arguments);
    // As COM1 leads nowhere, a run that went on to open the port would end with 1. Code 2
    // therefore also shows that the refusal came first.
    EXPECT_EQ(o.exitCode, 2) << o.err.toStdString();
    EXPECT_TRUE(o.out.isEmpty()) << o.out.toStdString();
    QString reason = o.err;
    // Takes out the line that points to --help and the line ends. Something has to remain, so a
    // run that only points to the help without saying what was wrong fails.
    reason.remove(QRegularExpression(QStringLiteral("[^\\n]*'vorevudoder --help'[^\\n]*"))).remove(QLatin1Char('\n'));
    EXPECT_FALSE(reason.isEmpty()) << "says what is wrong";
}

// To cover another refused command line, add an entry here. The function at the end turns each
// entry's name into the test's name, so a failure can be run again by itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineUsage,
    ::testing::Values(
        UsageCase{"UploadWithoutFile", {QStringLiteral("upload")}},
        UsageCase{"DownloadWithoutFile", {QStringLiteral("download")}},
        UsageCase{"SendTextsWithoutFile", {QStringLiteral("send-texts")}},
        UsageCase{
            "UnknownOption",
            {QStringLiteral("upload"), QStringLiteral("week.dat"), QStringLiteral("--speed"), QStringLiteral("9600")}},
        UsageCase{"SecondFile", {QStringLiteral("upload"), QStringLiteral("week.dat"), QStringLiteral("other.dat")}},
        UsageCase{"SetClockTakesNoFile", {QStringLiteral("set-clock"), QStringLiteral("week.dat")}},
        UsageCase{"JournalSinceNotADate",
                  {QStringLiteral("fleet"), QStringLiteral("journal"), QStringLiteral("--since"),
                   QStringLiteral("yesterday")}},
        UsageCase{"IfStaleWithSync", {QStringLiteral("fleet"), QStringLiteral("sync"), QStringLiteral("--if-stale")}},
        UsageCase{"ImportWithoutOutput", {QStringLiteral("import"), QStringLiteral("week.csv")}},
        UsageCase{"DiffOfOneFile", {QStringLiteral("diff"), QStringLiteral("week.dat")}},
        UsageCase{"SeparatorOtherThanCommaOrSemicolon",
                  {QStringLiteral("export"), QStringLiteral("week.dat"), QStringLiteral("--csv"), QStringLiteral("-"),
                   QStringLiteral("--separator"), QStringLiteral(":")}},
        UsageCase{"PortWithoutValue", {QStringLiteral("upload"), QStringLiteral("week.dat"), QStringLiteral("--port")}},
        UsageCase{"PortEmpty", {QStringLiteral("set-clock"), QStringLiteral("--port=")}},
        UsageCase{"AtWithoutValue", {QStringLiteral("set-clock"), QStringLiteral("--at")}},
        UsageCase{"AtNotADate", {QStringLiteral("set-clock"), QStringLiteral("--at"), QStringLiteral("tomorrow")}},
        UsageCase{"AtNoSuchDay",
                  {QStringLiteral("set-clock"), QStringLiteral("--at"), QStringLiteral("2029-02-30 09:05:30")}},
        UsageCase{"AtWithUpload",
                  {QStringLiteral("upload"), QStringLiteral("week.dat"), QStringLiteral("--at"),
                   QStringLiteral("2029-03-14 09:05:30")}},
        UsageCase{"BankThree",
                  {QStringLiteral("list"), QStringLiteral("week.dat"), QStringLiteral("--bank"), QStringLiteral("3")}},
        UsageCase{
            "BankWithUpload",
            {QStringLiteral("upload"), QStringLiteral("week.dat"), QStringLiteral("--bank"), QStringLiteral("2")}},
        UsageCase{
            "ListTakesNoPort",
            {QStringLiteral("list"), QStringLiteral("week.dat"), QStringLiteral("--port"), QStringLiteral("COM1")}},
        UsageCase{"UploadMissingFile", {QStringLiteral("upload"), QStringLiteral("missing.dat")}},
        UsageCase{"UploadFolder", {QStringLiteral("upload"), QStringLiteral("folder.dat")}},
        UsageCase{"UploadBadWord", {QStringLiteral("upload"), QStringLiteral("garbage.dat")}},
        UsageCase{"UploadShortFile", {QStringLiteral("upload"), QStringLiteral("short.dat")}},
        UsageCase{"ListMissingFile", {QStringLiteral("list"), QStringLiteral("missing.dat")}},
        UsageCase{"SendTextsNotALanguageFile", {QStringLiteral("send-texts"), QStringLiteral("week.dat")}},
        UsageCase{"SendTextsMissingFile", {QStringLiteral("send-texts"), QStringLiteral("missing.lng")}},
        UsageCase{"MisspeltCommand", {QStringLiteral("uplod"), QStringLiteral("week.dat")}},
        UsageCase{"UnknownWordAlone", {QStringLiteral("week")}},
        UsageCase{"UnknownLeadingOption", {QStringLiteral("-x")}},
        UsageCase{"UnknownLeadingOptionBeforeACommand", {QStringLiteral("--speed"), QStringLiteral("ports")}},
        UsageCase{"VerboseWithoutACommand", {QStringLiteral("-v")}},
        UsageCase{"QuietAndVerbose", {QStringLiteral("-q"), QStringLiteral("ports"), QStringLiteral("--verbose")}},
        UsageCase{"VerifyWithoutFile", {QStringLiteral("verify")}},
        UsageCase{"VerifyBadWord", {QStringLiteral("verify"), QStringLiteral("garbage.dat")}},
        UsageCase{"PortsTakesNoFile", {QStringLiteral("ports"), QStringLiteral("week.dat")}},
        UsageCase{"CsvWithUpload", {QStringLiteral("upload"), QStringLiteral("week.dat"), QStringLiteral("--csv")}},
        UsageCase{"BackupWithoutFolder",
                  {QStringLiteral("upload"), QStringLiteral("week.dat"), QStringLiteral("--backup=")}},
        UsageCase{"NoBackupOkAlone",
                  {QStringLiteral("upload"), QStringLiteral("week.dat"), QStringLiteral("--no-backup-ok")}},
        UsageCase{"VerifyWithDownload",
                  {QStringLiteral("download"), QStringLiteral("x.dat"), QStringLiteral("--verify")}},
        UsageCase{"CheckMissingFile", {QStringLiteral("check"), QStringLiteral("missing.dat")}},
        UsageCase{"CheckCsvTakesNoValue",
                  {QStringLiteral("check"), QStringLiteral("week.dat"), QStringLiteral("--csv=out.csv")}},
        UsageCase{
            "AgendaNoSuchDay",
            {QStringLiteral("agenda"), QStringLiteral("week.dat"), QStringLiteral("--day"), QStringLiteral("Xy")}},
        UsageCase{"ExportWithoutOutput", {QStringLiteral("export"), QStringLiteral("week.dat")}},
        UsageCase{"ExportCsvWithoutValue",
                  {QStringLiteral("export"), QStringLiteral("week.dat"), QStringLiteral("--csv")}},
        UsageCase{"ExportUnwritable",
                  {QStringLiteral("export"), QStringLiteral("week.dat"), QStringLiteral("--csv"),
                   QStringLiteral("folder.dat/x/y.csv")}}),
    [](const ::testing::TestParamInfo<UsageCase> &test) { return std::string(test.param.name); });

} // namespace
} // namespace vv
