// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/programfilecommands.h"
#include "programs/programfile.h"

#include "core/appstate.h"
#include "support/fsizelimit.h"
#include "support/memorylimit.h"
#include "support/recordingui.h"
#include "support/slothelpers.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

namespace vv {
namespace {

using test::ResetAll;
using test::StoreUsed;

// The words stand for the on time, the off time, the two day codes, the outputs, the duration and
// the mode. The record is 29 characters long, so with CR LF it takes 31 bytes in a file.
const std::string kResetRecord = "12 00 00 12 00 00 0 0 0 001 n";

// The line end goes after the header and after each record, the last one included. Records are not
// checked here, so a test can pass malformed or missing ones and get exactly the bytes it asked
// for.
std::string FileOf(const std::string &header, const std::vector<std::string> &records, const char *eol = "\r\n")
{
    std::string out = header + eol;
    for (const std::string &r : records)
        out += r + eol;
    return out;
}

// A test replaces single elements of this list to plant an odd record in an otherwise valid file.
// The index in the list is also the number of the slot that record loads into.
std::vector<std::string> ResetRecords(int count)
{
    return std::vector<std::string>(size_t(count), kResetRecord);
}

// GoogleTest builds a new fixture for every test, so the directory, the recorded dialogs and the
// program state start afresh each time. A typical test changes the state, calls a load or save
// command with the state and the recording UI, and then compares the table, the flags, the
// messages and the title with what it set before.
class ProgramFileTest : public ::testing::Test {
protected:
    // The stored texts tell which message a command showed: the tests expect 49 when a save fails,
    // 50 for a file that ends inside the table, 51 for a wrong header and 52 for a file that
    // cannot be read. The title "before" must survive any command that fails.
    void SetUp() override
    {
        ResetAll(state.Programs);
        for (int n : {49, 50, 51, 52})
            state.Texts.store(n, "text " + std::to_string(n));
        ui.title = QStringLiteral("before");
    }

    // A table that differs from a reset one in every slot.
    void FillUsed()
    {
        // Outputs are i + 1 and so never 0, which is what sets each slot apart from a reset one.
        // Slot 99, for example, gets 03:39:20, outputs 100, days 99 and duration 100.
        for (int i = 0; i < kSlotCount; ++i)
            StoreUsed(state.Programs, i, i % 24, i % 60, 59 - i % 60, i + 1, i % 128, i + 1);
    }

    // The range is half open: slot `to` is not compared. The ASSERT leaves only this helper at the
    // first difference, so one wrong slot gives one message and the calling test goes on.
    void ExpectTable(const ProgramTable &expected, int from, int to)
    {
        for (int i = from; i < to; ++i)
            ASSERT_EQ(state.Programs[size_t(i)], expected[size_t(i)]) << "slot " << i;
    }

    test::TempDir dir;
    test::RecordingUi ui;
    AppState state;
};

// The size follows from the format: the header of 20 characters plus CR LF is 22 bytes, and 100
// records of 31 bytes make 3100, together 3122. The name is passed without an extension, so the
// test also shows that saving adds ".dat" and keeps the completed path in the state.
TEST_F(ProgramFileTest, ResetTableIs3122BytesAndLoadsBack)
{
    state.ModifiedFlag = 1;
    state.CurrentSlot = 42;
    ASSERT_TRUE(SaveProgramFileTo(state, ui, dir.path("progs")));

    const QByteArray bytes = dir.read("progs.dat");
    EXPECT_EQ(bytes.size(), 3122);
    EXPECT_EQ(bytes.toStdString(), FileOf("ZentavoraVorevudoder", ResetRecords(100)));
    EXPECT_EQ(state.FilePath, dir.path("progs.dat"));
    EXPECT_EQ(state.ModifiedFlag, 0);
    EXPECT_EQ(state.CurrentSlot, 0);
    EXPECT_EQ(ui.title, QStringLiteral("Vorevudoder - progs.dat"));
    EXPECT_TRUE(ui.messages.isEmpty());

    const ProgramTable reset = state.Programs;
    // Without this the load would put reset values over reset values, and a load that stored
    // nothing would pass as well.
    FillUsed();
    state.ModifiedFlag = 1;
    state.CurrentSlot = 7;
    EXPECT_EQ(LoadProgramFileFrom(state, ui, dir.path("progs.dat")), LoadOutcome::Loaded);
    ExpectTable(reset, 0, kSlotCount);
    EXPECT_EQ(state.ModifiedFlag, 0);
    EXPECT_EQ(state.CurrentSlot, 0);
    EXPECT_TRUE(ui.messages.isEmpty());
}

// The sample in examples/ was written by this program's save command:
// loading it and saving it again gives back the same bytes.
TEST_F(ProgramFileTest, ShippedSampleSavesBackByteForByte)
{
    const QString sample = QStringLiteral(VV_EXAMPLES_DIR "/school-bells.dat");
    QFile file(sample);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << sample.toStdString();
    const QByteArray shipped = file.readAll();

    ASSERT_EQ(LoadProgramFileFrom(state, ui, sample), LoadOutcome::Loaded);
    EXPECT_TRUE(ui.messages.isEmpty());
    // A slot counts as used when it has at least one output, so this checks that the sample holds
    // real programs and is not just a reset table that survives the round trip.
    int used = 0;
    for (int i = 0; i < kSlotCount; ++i)
        used += state.Programs[size_t(i)].Outputs != 0;
    EXPECT_EQ(used, 18);
    EXPECT_EQ(state.Programs[0].OnHourText + ':' + state.Programs[0].OnMinuteText, "08:00");

    ASSERT_TRUE(SaveProgramFileTo(state, ui, dir.path("copy.dat")));
    EXPECT_EQ(dir.read("copy.dat"), shipped);
}

// The state keeps both the number and the word of a field, and saving must write the word. Records
// 1 and 2 hold the same numbers, yet "5" and "05" have to come back as they were; printing the
// numbers anew would make the two lines equal.
TEST_F(ProgramFileTest, WordsAreSavedBackAsTheyWereLoaded)
{
    // Both day forms, odd but valid words, and values wider than the device's.
    std::vector<std::string> records = ResetRecords(100);
    records[0] = "07 30 00 07 30 00 31 31 003 010 i";
    records[1] = "7 5 3 7 5 3 5 5 1 10 i";
    records[2] = "07 05 03 07 05 03 05 05 001 010 i";
    records[3] = "99 00 00 99 00 00 0 0 000 001 n";
    // Signs and hexadecimal prefixes are accepted: $1F gives 31 and 0x0A gives 10. Values are not
    // limited to what a clock allows, hence a minute of -1, and the mode may be a letter other
    // than 'i' or 'n'.
    records[4] = "255 -1 $1F 0x0A +4 X7 255 128 65535 65535 q";
    const std::string file = FileOf("ZentavoraVorevudoder", records);
    dir.write("in.dat", file);

    ASSERT_EQ(LoadProgramFileFrom(state, ui, dir.path("in.dat")), LoadOutcome::Loaded);
    EXPECT_EQ(state.Programs[1].OnDays, 5);
    EXPECT_EQ(state.Programs[2].OnDays, 5);
    EXPECT_EQ(state.Programs[1].OnDaysText, "5");
    EXPECT_EQ(state.Programs[2].OnDaysText, "05");
    EXPECT_EQ(state.Programs[3].OnHour, 99);
    EXPECT_EQ(state.Programs[3].Outputs, 0);
    const ProgramSlot &odd = state.Programs[4];
    EXPECT_EQ(odd.OnMinute, -1);
    EXPECT_EQ(odd.OnSecond, 31);
    EXPECT_EQ(odd.OffHour, 10);
    EXPECT_EQ(odd.Duration, 65535);
    EXPECT_EQ(odd.Mode, 'q');

    ASSERT_TRUE(SaveProgramFileTo(state, ui, dir.path("out.dat")));
    EXPECT_EQ(dir.read("out.dat").toStdString(), file);
}

// The plain layout is loaded first and its table becomes the reference for the other layouts.
// Records 0 and 99 differ from a reset record, so both ends of the table show that the words fell
// into the right fields.
TEST_F(ProgramFileTest, RecordsMayBeBrokenOverLinesAnyway)
{
    std::vector<std::string> records = ResetRecords(100);
    records[0] = "07 30 00 07 30 00 31 31 003 010 i";
    records[99] = "23 59 59 23 59 59 127 127 255 999 i";
    dir.write("plain.dat", FileOf("ZentavoraVorevudoder", records));
    ASSERT_EQ(LoadProgramFileFrom(state, ui, dir.path("plain.dat")), LoadOutcome::Loaded);
    const ProgramTable expected = state.Programs;

    std::string oneLine = "\t ZentavoraVorevudoder";
    std::string wordPerLine = "ZentavoraVorevudoder\n";
    for (const std::string &r : records) {
        oneLine += "\t" + r;
        // Every blank inside a record becomes two line ends, so empty lines appear between words.
        // The vertical tab and form feed added after each record must count as blanks too.
        for (char c : r)
            wordPerLine += c == ' ' ? std::string("\r\n\r\n") : std::string(1, c);
        wordPerLine += "\n\v\f";
    }
    const struct {
        const char *name;
        std::string content;
    } layouts[] = {
        {"one line, trailing words", oneLine + " 1 2 3 junk"},
        {"one word per line", wordPerLine},
        {"mode glued to the next record",
         [&] {
             // The mode is a single character, so the reader must take just that one and leave the
             // rest: in "i07" the 07 is already the on hour of the next record.
             std::string s = "ZentavoraVorevudoder\n";
             for (const std::string &r : records)
                 s += r; // "... 010 i07 30 ..."
             return s;
         }()},
        {"ctrl-z ends the file", FileOf("ZentavoraVorevudoder", records) + "\x1a" + "garbage"},
    };
    for (const auto &layout : layouts) {
        SCOPED_TRACE(layout.name);
        // Slots 0 and 99 return to reset values here, so a layout cannot pass on what the previous
        // one loaded.
        ResetAll(state.Programs);
        dir.write("layout.dat", layout.content);
        ASSERT_EQ(LoadProgramFileFrom(state, ui, dir.path("layout.dat")), LoadOutcome::Loaded);
        ExpectTable(expected, 0, kSlotCount);
    }
    EXPECT_TRUE(ui.messages.isEmpty());
}

// Loading works slot by slot and is not undone when the file ends early. The 60 complete records
// stay in the table, while slot 60, whose record is incomplete, and those after it keep their
// former programs.
TEST_F(ProgramFileTest, FileEndingInsideTheTableKeepsLaterSlots)
{
    const std::vector<std::string> records(60, "07 30 00 07 30 00 31 31 003 010 i");
    const std::string sixty = FileOf("ZentavoraVorevudoder", records);
    const struct {
        const char *name;
        std::string content;
    } cuts[] = {
        {"after 60 records", sixty},
        {"inside record 61", sixty + "08 15 00 08 15"},
        {"record 61 without its mode", sixty + "08 15 00 08 15 00 1 1 001 005 \r\n"},
    };
    for (const auto &cut : cuts) {
        SCOPED_TRACE(cut.name);
        FillUsed();
        const ProgramTable before = state.Programs;
        state.ModifiedFlag = 1;
        state.CurrentSlot = 33;
        // The recorder collects messages over all rounds, so it is emptied to let the exact
        // comparison below see only this load.
        ui.messages.clear();
        dir.write("cut.dat", cut.content);

        EXPECT_EQ(LoadProgramFileFrom(state, ui, dir.path("cut.dat")), LoadOutcome::Failed);
        EXPECT_EQ(ui.messages, QStringList{QStringLiteral("text 50")});
        for (int i = 0; i < 60; ++i) {
            ASSERT_EQ(state.Programs[size_t(i)].OnHour, 7) << i;
            ASSERT_EQ(state.Programs[size_t(i)].OnDaysText, "31") << i;
        }
        // The upper bound is one past the usual one because the table has an element behind the
        // last slot, and it must not change either.
        ExpectTable(before, 60, kSlotCount + 1);
        // The selection goes back to the first slot even though the load failed, as part of the
        // table was replaced. The modified flag stays set, since the table no longer matches a
        // file.
        EXPECT_EQ(state.CurrentSlot, 0);
        EXPECT_EQ(state.ModifiedFlag, 1);
        EXPECT_EQ(ui.title, QStringLiteral("before"));
    }
}

// A word that is present but is no number gives an outcome of its own, ConversionError, and a
// message quoting the word. Slots before the bad record are already loaded; the bad one and those
// after it keep their programs. The byte E9 must be shown as U+00E9, so file bytes are not taken
// as UTF-8, and 99999999999 is refused because it does not fit 32 bits.
TEST_F(ProgramFileTest, BadWordStopsTheLoadAndNamesTheWord)
{
    const struct {
        const char *record; // the record of slot 3
        const char *message;
    } cases[] = {
        {"1a 00 00 12 00 00 0 0 0 001 n", "'1a' is not a valid integer value"},
        {"12 00 00 12 00 60s 0 0 0 001 n", "'60s' is not a valid integer value"},
        // Duration converts before the day codes.
        {"12 00 00 12 00 00 q 0 0 1s n", "'1s' is not a valid integer value"},
        {"12 00 00 12 00 00 0 0 0x 001 n", "'0x' is not a valid integer value"},
        {"12 00 00 12 00 00 5\xE9 0 0 001 n", "'5\u00E9' is not a valid integer value"},
        {"12 00 00 12 00 00 0 0 99999999999 001 n", "'99999999999' is not a valid integer value"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.record);
        FillUsed();
        const ProgramTable before = state.Programs;
        state.ModifiedFlag = 1;
        ui.messages.clear();
        std::vector<std::string> records = ResetRecords(100);
        records[3] = c.record;
        dir.write("bad.dat", FileOf("ZentavoraVorevudoder", records));

        EXPECT_EQ(LoadProgramFileFrom(state, ui, dir.path("bad.dat")), LoadOutcome::ConversionError);
        EXPECT_EQ(ui.messages, QStringList{QString::fromUtf8(c.message)});
        // Records 0 to 2 of the file are reset records, so a reset table is the right reference
        // for the slots loaded before the stop at slot 3.
        ProgramTable reset;
        ResetAll(reset);
        ExpectTable(reset, 0, 3);
        // The failing slot is kept whole, so its numbers and texts still agree.
        ExpectTable(before, 3, kSlotCount + 1);
        EXPECT_EQ(state.ModifiedFlag, 1);
        EXPECT_EQ(ui.title, QStringLiteral("before"));
    }
}

// The header is compared exactly, with case and full length, before a slot is touched. Unlike a
// file cut short, such a load leaves the selected slot alone.
TEST_F(ProgramFileTest, WrongHeaderOrMissingFileLeavesTableAlone)
{
    const struct {
        const char *name;
        const char *header; // nullptr: no file
        bool records;       // 100 valid records follow the header line
        const char *message;
    } cases[] = {
        {"other case", "zentavoravorevudoder", true, "text 51"},
        {"upper case", "ZENTAVORAVOREVUDODER", true, "text 51"},
        {"longer word", "ZentavoraVorevudoder1", true, "text 51"},
        {"empty file", "", false, "text 51"},
        {"blanks only", " \r\n\t", false, "text 51"},
        {"missing file", nullptr, false, "text 52"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FillUsed();
        const ProgramTable before = state.Programs;
        state.ModifiedFlag = 1;
        state.CurrentSlot = 9;
        ui.messages.clear();
        const QString name = c.header ? QStringLiteral("h.dat") : QStringLiteral("none.dat");
        if (c.header)
            dir.write(name, c.records ? FileOf(c.header, ResetRecords(100)) : std::string(c.header));

        EXPECT_EQ(LoadProgramFileFrom(state, ui, dir.path(name)), LoadOutcome::Failed);
        EXPECT_EQ(ui.messages, QStringList{QString::fromUtf8(c.message)});
        // The path is stored before the file is examined, so it names the refused or missing file
        // afterwards.
        EXPECT_EQ(state.FilePath, dir.path(name));
        ExpectTable(before, 0, kSlotCount + 1);
        EXPECT_EQ(state.ModifiedFlag, 1);
        EXPECT_EQ(state.CurrentSlot, 9);
        EXPECT_EQ(ui.title, QStringLiteral("before"));
    }
}

// A program file is read only as far as its format goes: the header, then
// the 100 records. Whatever follows, and a file that does not begin with
// the header, is never read, so a huge file costs no memory.
TEST_F(ProgramFileTest, HugeFilesAreReadOnlyAsFarAsTheFormatNeeds)
{
    const QString good = dir.write("good.dat", FileOf(kProgramFileHeader, ResetRecords(100)));
    const QString zeros = dir.write("zeros.dat", "");
    // The cast is needed because 3 << 30 does not fit a 32-bit int. Growing the file adds zero
    // bytes: the good file keeps its records in front, and the other one has nothing but zeros
    // where the header should be.
    for (const QString &path : {good, zeros})
        ASSERT_TRUE(QFile::resize(path, qint64(3) << 30)); // sparse
    // The headroom is 64 MiB against files of 3 GiB, so reading either file whole would fail.
    // ReadProgramFile is called directly, which leaves the state and the UI out of the
    // measurement.
    EXPECT_TRUE(test::RunWithMemoryHeadroom(64 << 20, [&] {
        ProgramTable table;
        return ReadProgramFile(good, table).result == ProgramFileResult::Read
               && ReadProgramFile(zeros, table).result == ProgramFileResult::BadHeader;
    }));
}

// The first word of record 2 has 302 characters, 300 zeros and then "12". Its value would be a
// valid hour, but the length alone ends the load, with text 50 and Failed in place of a conversion
// message.
TEST_F(ProgramFileTest, OverlongWordIsRefusedLikeARecordCutShort)
{
    std::vector<std::string> records = ResetRecords(100);
    records[2] = std::string(300, '0') + "12 00 00 12 00 00 0 0 0 001 n";
    dir.write("long.dat", FileOf(kProgramFileHeader, records));
    EXPECT_EQ(LoadProgramFileFrom(state, ui, dir.path("long.dat")), LoadOutcome::Failed);
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("text 50")});
}

// Opening a FIFO for reading normally waits until somebody opens it for writing. Nobody does here,
// so a load that simply opened the path would hang the test.
TEST_F(ProgramFileTest, FifoIsRefusedAtOnceLikeAFileThatCannotBeRead)
{
    const QString fifo = dir.path("fifo.dat");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(LoadProgramFileFrom(state, ui, fifo), LoadOutcome::Failed);
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("text 52")});
}

// An extension that equals ".dat" in any case is kept as typed. Otherwise only the part after the
// last dot is replaced, so "prog.dat.txt" becomes "prog.dat.dat", and a dot in a folder name does
// not count.
TEST(DatExtensionTest, ReplacesOrAddsExtensionOfTheLastElement)
{
    const struct {
        const char *typed;
        const char *saved;
    } cases[] = {
        {"prog", "prog.dat"},
        {"prog.txt", "prog.dat"},
        {"PROG.DAT", "PROG.DAT"},
        {"prog.Dat", "prog.Dat"},
        {"prog.", "prog.dat"},
        {"a.b.txt", "a.b.dat"},
        {"prog.dat.txt", "prog.dat.dat"},
        {"/tmp/dir.x/prog", "/tmp/dir.x/prog.dat"},
        {"/tmp/dir.dat/prog.datx", "/tmp/dir.dat/prog.dat"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WithDatExtension(QString::fromUtf8(c.typed)), QString::fromUtf8(c.saved)) << c.typed;
}

TEST_F(ProgramFileTest, SaveCommandWritesTheNameAsTypedAndTitlesIt)
{
    // Queued answers stand in for the user's choice in the dialog; each save command here uses up
    // one.
    ui.saveAnswers.push_back(dir.path("prog.Dat"));
    ASSERT_TRUE(SaveProgramFile(state, ui));
    EXPECT_TRUE(dir.exists("prog.Dat"));
    EXPECT_EQ(ui.title, QStringLiteral("Vorevudoder - prog.Dat"));
    EXPECT_EQ(ui.events.first(), QStringLiteral("save-dialog:") + kProgramFileFilter);

    // A long path has no length limit.
    const QString longName = QString(120, QLatin1Char('p'));
    ui.saveAnswers.push_back(dir.path(longName + QStringLiteral(".txt")));
    ASSERT_TRUE(SaveProgramFile(state, ui));
    EXPECT_TRUE(dir.exists(longName + QStringLiteral(".dat")));
    EXPECT_EQ(ui.title, QStringLiteral("Vorevudoder - ") + longName + QStringLiteral(".dat"));
}

// No answer is queued, and the recording UI treats that as a cancelled dialog.
TEST_F(ProgramFileTest, CancelledDialogsChangeNothing)
{
    state.ModifiedFlag = 1;
    state.CurrentSlot = 5;
    state.FilePath = QStringLiteral("old.dat");
    EXPECT_FALSE(SaveProgramFile(state, ui));
    EXPECT_EQ(LoadProgramFile(state, ui), LoadOutcome::Cancelled);
    // The parentheses keep the macro from splitting its arguments at the comma inside the braces.
    EXPECT_EQ(ui.events, (QStringList{QStringLiteral("save-dialog:") + kProgramFileFilter,
                                      QStringLiteral("open-dialog:") + kProgramFileFilter}));
    EXPECT_EQ(state.FilePath, QStringLiteral("old.dat"));
    EXPECT_EQ(state.ModifiedFlag, 1);
    EXPECT_EQ(state.CurrentSlot, 5);
}

TEST_F(ProgramFileTest, LoadCommandReadsTheChosenFile)
{
    StoreUsed(state.Programs, 0, 6, 0, 0);
    ASSERT_TRUE(SaveProgramFileTo(state, ui, dir.path("a.dat")));
    // A reset slot has hour 12, so the hour 6 checked below can only come from the file.
    ResetAll(state.Programs);
    state.ModifiedFlag = 1;
    ui.openAnswers.push_back(dir.path("a.dat"));
    EXPECT_EQ(LoadProgramFile(state, ui), LoadOutcome::Loaded);
    EXPECT_EQ(state.Programs[0].OnHour, 6);
    EXPECT_EQ(state.ModifiedFlag, 0);
    EXPECT_EQ(ui.title, QStringLiteral("Vorevudoder - a.dat"));
}

// A failed save must leave the old file as well as the state untouched, which rules out emptying
// the target before the new contents are complete.
TEST_F(ProgramFileTest, SaveThatCannotCompleteKeepsEverything)
{
    const std::string old = FileOf("ZentavoraVorevudoder", ResetRecords(100));
    dir.write("keep.dat", old);
    FillUsed();
    const ProgramTable table = state.Programs;

    const struct {
        const char *name;
        QString path;
        bool fullDisk;
    } cases[] = {
        {"disk full", dir.path("keep.dat"), true},
        {"no such folder", dir.path("missing/keep.dat"), false},
    };
    for (const auto &c : cases) {
        if (c.fullDisk && !test::FileSizeLimit::kAvailable)
            continue; // no limit of file sizes on this system
        SCOPED_TRACE(c.name);
        state.ModifiedFlag = 1;
        state.CurrentSlot = 17;
        ui.messages.clear();
        ui.events.clear();
        bool saved = false;
        if (c.fullDisk) {
            // A limit of 1000 bytes is well below the size of a file with 100 records, so writing
            // breaks off part way. The limit object lives only in this block and is gone before
            // the checks run.
            test::FileSizeLimit limit(1000);
            saved = SaveProgramFileTo(state, ui, c.path);
        } else {
            saved = SaveProgramFileTo(state, ui, c.path);
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(ui.messages, QStringList{QStringLiteral("text 49")});
        EXPECT_EQ(dir.read("keep.dat").toStdString(), old);
        ExpectTable(table, 0, kSlotCount + 1);
        EXPECT_EQ(state.ModifiedFlag, 1);
        EXPECT_EQ(state.CurrentSlot, 17);
        EXPECT_EQ(ui.title, QStringLiteral("before"));
    }
}

} // namespace
} // namespace vv
