// SPDX-License-Identifier: GPL-3.0-or-later
// The window's exchange with files: a table imported from CSV, the table
// compared with a program file, a backup restored, and the export's choice
// of format and name.

#include "base/textwriter.h"
#include "core/backups.h"
#include "programs/programfile.h"
#include "programs/programtable.h"
#include "ui/dialogs.h"
#include "ui/mainwindow.h"
#include "programs/schedulereport.h"
#include "ui/backupsdialog.h"
#include "ui/comparisontable.h"

#include "support/fakeserial.h"
#include "support/queueddialogs.h"
#include "support/slothelpers.h"
#include "support/tempdir.h"
#include "support/textfiles.h"
#include "support/widgetdriver.h"
#include "support/windowfixture.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QUndoStack>

#include <functional>
#include <memory>

namespace vv {
namespace {

// Also shows the window's own dialogs, answered by onDialog.
class ScriptedDialogs : public test::RecordingDialogs {
public:
    QStringList shown; // object names of the window's own dialogs
    // Takes the operator's place while the dialog exists, so a case reads the dialog's widgets
    // inside it and keeps copies. Its return value becomes the dialog's result; unless replaced,
    // each dialog is accepted.
    std::function<int(QDialog &)> onDialog = [](QDialog &) { return int(QDialog::Accepted); };

    int run(QDialog &dialog) override
    {
        shown << dialog.objectName();
        return onDialog(dialog);
    }
};

// Two programs, 1-03 and 2-11.
ProgramTable TwoPrograms()
{
    ProgramTable table{};
    test::ResetAll(table);
    // Outputs 1 and 2 are mask 3, and Monday and Friday are 1 + 16 = 17; the import case spells
    // the same program as "1 2" and "Mo Fr".
    test::StoreUsed(table, 2, 7, 30, 0, 0b11, 17, 5);
    // Slot 60 is 2-11 because a bank holds fifty programs: 60 - 50 = 10, the eleventh row of the
    // second bank.
    test::StoreUsed(table, 60, 18, 0, 0, 0b100, 64, 60);
    return table;
}

} // namespace

// Drives the whole window through its menu actions. An action runs its dialogs and waits before
// trigger() returns, so a case queues the answers, the dialog handler and the operator's steps
// first, triggers, and then reads the outcome from the table, the undo stack, the written files
// and the recorded dialogs. The fixture supplies the folder, the serial backend and the dialogs;
// the window itself is made by createWindow() inside the case.
class ExchangeTest : public QObject, protected test::WindowFixture<ScriptedDialogs> {
    Q_OBJECT

private:
    // Ends the window's wait with the same code as leaving by Exit. The window is looked up when
    // the callback runs, since none exists yet when this member is built.
    test::OperatorSteps steps{[this] { window->commands().waitCode() = WaitEnd::Exit; }};

    QAction *action(const char *name) const { return test::FindControl<QAction>(window.get(), name); }
    void press(const char *button) const { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }

    void createWindow()
    {
        window = std::make_unique<TMyForm>(*backend, clock, *dialogs);
        window->startUp();
        // Start-up reports that file as a message; left in the record, it would spoil the count of
        // messages in the refused import.
        dialogs->messages.clear(); // the missing language file
    }

    // Runs a menu item whose command opens the program list, and leaves the
    // list with its exit button.
    void triggerOpeningTheList(const char *item)
    {
        // The step has to be queued before the trigger, which does not return until the list is
        // left.
        steps.play({[&] { press("ListaButton3"); }});
        action(item)->trigger();
    }

private slots:
    void init()
    {
        QVERIFY(setUpFixture());
        steps.reset();
    }

    void cleanup()
    {
        // Trouble in the queued steps fails the case here, even when its own checks passed.
        const QString verdict = steps.takeVerdict();
        QVERIFY2(verdict.isEmpty(), qPrintable(verdict));
        tearDownFixture();
    }

    void importReplacesTheTableAsOneUndoStep()
    {
        createWindow();
        // The file is made as a spreadsheet may save it: a UTF-8 byte order mark, semicolons and
        // capitalised headings. Programs are numbered from one across both banks, so 3 is slot 2
        // and 61 is slot 60.
        dir->write(QStringLiteral("table.csv"), "\xEF\xBB\xBFProgram;Outputs;Days;Time;Duration\r\n"
                                                "3;1 2;Mo Fr;7:30;5\r\n"
                                                "61;3;Su;18:00;60\r\n");
        dialogs->openAnswers << path("table.csv");
        triggerOpeningTheList("Import1");

        const ProgramTable expected = TwoPrograms();
        QCOMPARE(test::DifferingSlots(window->state().Programs, expected), std::vector<int>{});
        QCOMPARE(window->state().ModifiedFlag, 1);
        QCOMPARE(window->undoStack()->count(), 1);
        // A single undo has to empty both slots again; an import recorded program by program would
        // leave one of them filled.
        window->undoStack()->undo();
        QCOMPARE(window->state().Programs[2].Outputs, 0);
        QCOMPARE(window->state().Programs[60].Outputs, 0);
    }

    void refusedImportShowsTheBadLinesAndKeepsTheTable()
    {
        createWindow();
        window->state().Programs = TwoPrograms();
        window->tableNotifier().rebase();
        dir->write(QStringLiteral("bad.csv"), "program,outputs,days,time,duration\n1,1,Mo,7:00,5\n2,1,Mo,7:61,5\n");
        dialogs->openAnswers << path("bad.csv");
        // Triggered without the list helper, because a refused import does not open the program
        // list and a queued press would never be used.
        action("Import1")->trigger();

        QCOMPARE(dialogs->messages.size(), 1);
        QVERIFY2(dialogs->messages.front().contains(QStringLiteral("bad.csv:3: time: ")),
                 qPrintable(dialogs->messages.front()));
        QCOMPARE(test::DifferingSlots(window->state().Programs, TwoPrograms()), std::vector<int>{});
        QCOMPARE(window->undoStack()->count(), 0);
    }

    void compareWithAFileShowsTheVerifyTable()
    {
        createWindow();
        window->state().Programs = TwoPrograms();
        ProgramTable other = TwoPrograms();
        // Five minutes later than the window's program in the same slot; slot 2 stays equal and so
        // must not appear in the table.
        test::StoreUsed(other, 60, 18, 5, 0, 0b100, 64, 60);
        QVERIFY(test::WriteTextFile(path("other.dat"), ComposeProgramFile(other)));
        dialogs->openAnswers << path("other.dat");
        // One row per program, its fields as the list shows them, side by
        // side, the differing ones marked.
        QStringList cells;
        QList<bool> marks;
        dialogs->onDialog = [&](QDialog &dialog) {
            auto *table = dialog.findChild<ComparisonTable *>(QStringLiteral("VerifyTable"));
            // Without a table the loop is skipped and the cells stay empty, so the size check
            // below fails instead of a null pointer being followed.
            for (int r = 0; table && r < table->rowCount(); ++r)
                for (int c = 0; c < table->columnCount(); ++c) {
                    cells << table->item(r, c)->text();
                    marks << table->marked(r, c);
                }
            return int(QDialog::Accepted);
        };
        action("CompareFile1")->trigger();

        QCOMPARE(dialogs->shown, QStringList{QStringLiteral("VerifyDialog")});
        // The time differs; the days, outputs and duration stand unmarked.
        QCOMPARE(cells.size(), 9);
        // Nine cells make one row: the program, then a pair for each of its four fields, the
        // window's value before the file's. The marks follow the same order, so the two set ones
        // are cells 1 and 2, the times.
        QCOMPARE(cells.mid(0, 3), (QStringList{QStringLiteral("2-11"), QStringLiteral("18:00:00"),
                                               QStringLiteral("18:05:00")}));
        QCOMPARE(cells[3], cells[4]);
        QCOMPARE(cells[8], QStringLiteral("60 ") + SecondsUnit());
        QCOMPARE(marks, (QList<bool>{false, true, true, false, false, false, false, false, false}));
        // Comparing is read-only: the file's 18:05 must not reach the window's table, even though
        // the dialog was accepted.
        QCOMPARE(test::DifferingSlots(window->state().Programs, TwoPrograms()), std::vector<int>{});
    }

    void backupIsListedWithItsDifferencesAndRestoredAsOneUndoStep()
    {
        createWindow();
        ProgramTable older{};
        test::ResetAll(older);
        test::StoreUsed(older, 0, 6, 0, 0);
        // The backups are taken an hour apart, at 09:05:30 and 10:05:30, which settles their
        // places in the list: the newer in row 0, the older in row 1.
        const QDateTime at(QDate(2026, 3, 14), QTime(9, 5, 30));
        QVERIFY(SaveBackup(older, DefaultBackupFolder(), at));
        // The newer one says what it was taken before; the older one, as
        // older backups do, says nothing.
        QVERIFY(SaveBackupFile(TwoPrograms(), DefaultBackupFolder(), at.addSecs(3600), kBackupsKept, {},
                               {QStringLiteral("upload"), QStringLiteral("hét.dat")})
                    .saved.ok());

        QStringList rows;
        int differences = -1;
        dialogs->onDialog = [&](QDialog &dialog) {
            auto *list = dialog.findChild<QTableWidget *>(QStringLiteral("BackupList"));
            for (int r = 0; r < list->rowCount(); ++r)
                rows << list->item(r, 1)->text() + QLatin1Char(' ') + list->item(r, 2)->text() + QLatin1Char(' ')
                            + list->item(r, 3)->text() + QLatin1Char(' ') + list->item(r, 4)->text();
            // Selecting the row fills the table of differences at once, so its rows can be counted
            // before the dialog is accepted. The selection also decides which backup is restored.
            list->selectRow(1);
            differences = dialog.findChild<QTableWidget *>(QStringLiteral("BackupDifferences"))->rowCount();
            return int(QDialog::Accepted);
        };
        triggerOpeningTheList("RestoreBackup1");

        // The wording is taken from the dialog's own function, so rephrasing it does not break the
        // case; the check below insists only that the file's name is in it.
        const QString takenBefore =
            BackupsDialog::takenBeforeText({QStringLiteral("upload"), QStringLiteral("hét.dat")});
        QVERIFY(takenBefore.contains(QStringLiteral("hét.dat")));
        // The table holds nothing: every program of a backup differs.
        QCOMPARE(rows, (QStringList{QStringLiteral("10:05:30 ") + takenBefore + QStringLiteral(" 2 2"),
                                    QStringLiteral("09:05:30  1 1")}));
        QCOMPARE(differences, 1);
        QCOMPARE(test::DifferingSlots(window->state().Programs, older), std::vector<int>{});
        QCOMPARE(window->undoStack()->count(), 1);
        // The table was empty before the restore, so one undo has to clear slot 0 again.
        window->undoStack()->undo();
        QCOMPARE(window->state().Programs[0].Outputs, 0);
    }

    void exportWritesTheChosenFilterFormat_data()
    {
        QTest::addColumn<QString>("name");
        // Position of the chosen filter: 0 is comma CSV, 1 semicolon CSV, 2 PDF and 3 PNG. With -1
        // the dialog reports no filter, and the name's extension decides.
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("PDF to a name without extension") << "report" << 2 << "report.pdf" << QByteArray("%PDF");
        QTest::newRow("CSV keeps a name's own extension")
            << "report.txt" << 0 << "report.txt" << QByteArray("program,bank,row");
        QTest::newRow("semicolon CSV") << "table" << 1 << "table.csv" << QByteArray("program;bank;row");
        // An extension in capitals counts as the name's own, so no second .png is added. The hex
        // escape ends before the P, which is not a hex digit.
        QTest::newRow("PNG") << "week.PNG" << 3 << "week.PNG" << QByteArray("\x89PNG");
        QTest::newRow("no filter known: by extension") << "pages.pdf" << -1 << "pages.pdf" << QByteArray("%PDF");
    }

    void exportWritesTheChosenFilterFormat()
    {
        QFETCH(QString, name);
        QFETCH(int, filter);
        QFETCH(QString, written);
        QFETCH(QByteArray, start);
        createWindow();
        window->state().Programs = TwoPrograms();
        dialogs->saveAnswers << path(name);
        dialogs->saveFilterAnswers.push_back(filter);
        action("Export1")->trigger();

        QVERIFY2(dir->read(written).startsWith(start), qPrintable(written));
        // Looks for stray files as well as the expected one: a plain "report" left beside
        // "report.pdf" would show up in this listing.
        QCOMPARE(QDir(path(QString()))
                     .entryList({QStringLiteral("report*"), QStringLiteral("table*"), QStringLiteral("week*"),
                                 QStringLiteral("pages*")},
                                QDir::Files),
                 QStringList{written});
        // None of these names exists beforehand, so there is nothing to ask about.
        QVERIFY(dialogs->questions.isEmpty());
    }

    void exportAsksBeforeReplacingAFile()
    {
        createWindow();
        dir->write(QStringLiteral("old.csv"), "keep");
        // The refusal comes first, because it can only be checked while the file still holds its
        // old content; the second round then overwrites it.
        for (bool replace : {false, true}) {
            dialogs->saveAnswers << path("old.csv");
            dialogs->saveFilterAnswers.push_back(0);
            dialogs->answers.push_back(replace);
            action("Export1")->trigger();
            QCOMPARE(dir->read(QStringLiteral("old.csv")) == "keep", !replace);
        }
        // One question for each round, so the earlier refusal is not remembered for the same name.
        QCOMPARE(dialogs->questions.size(), 2);
    }
};

} // namespace vv

QTEST_MAIN(vv::ExchangeTest)
#include "exchange_test.moc"
