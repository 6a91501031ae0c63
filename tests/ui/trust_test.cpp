// SPDX-License-Identifier: GPL-3.0-or-later
// The window's verify, backup and ports: the menu items, what they send,
// what they show, and the files they leave beside the settings file.

#include "core/settings.h"
#include "core/backups.h"
#include "core/preferences.h"
#include "device/devicecommands.h"
#include "lang/textids.h"
#include "programs/programtable.h"
#include "ui/dialogs.h"
#include "ui/mainwindow.h"
#include "programs/schedulereport.h"
#include "ui/comparisontable.h"
#include "ui/portsdialog.h"
#include "ui/verifydialog.h"

#include "support/deviceanswers.h"
#include "support/fakeserial.h"
#include "support/languagefiles.h"
#include "support/slothelpers.h"
#include "support/queueddialogs.h"
#include "support/tempdir.h"
#include "support/widgetdriver.h"
#include "support/windowfixture.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <memory>

namespace vv {
namespace {

// Also shows the window's own dialogs, answered by onDialog.
class ScriptedDialogs : public test::RecordingDialogs {
public:
    QStringList shown; // object names of the window's own dialogs
    QStringList questionTitles;
    std::function<int(QDialog &)> onDialog = [](QDialog &) { return int(QDialog::Accepted); };

    // The title is noted here, then the base class deals with the text and gives the answer.
    bool question(QWidget *parent, const QString &title, const QString &text) override
    {
        questionTitles << title;
        return RecordingDialogs::question(parent, title, text);
    }

    // The dialog is never executed: onDialog reads or edits its controls, and its return value
    // becomes the dialog's result. The caller then goes on as if the operator had closed it.
    int run(QDialog &dialog) override
    {
        shown << dialog.objectName();
        return onDialog(dialog);
    }
};

using test::Ack;
using test::BadReadAnswer;
using test::ReadAnswer;

} // namespace

// The fixture is set up afresh for each test, and a test makes its window only after writing the
// files the window should find at start-up. The device's answers are queued in backend->script, a
// menu action is triggered, and the test then looks at backend->written, the recorded dialogs and
// the files.
class TrustTest : public QObject, protected test::WindowFixture<ScriptedDialogs> {
    Q_OBJECT

private:
    QAction *action(const char *name) const { return test::FindControl<QAction>(window.get(), name); }

    // Call this after any language or ports file is in place, since startUp runs here. The bytes
    // written so far are dropped, so later checks of backend->written see only what the test's own
    // actions send.
    void createWindow()
    {
        window = std::make_unique<TMyForm>(*backend, clock, *dialogs);
        window->startUp();
        dialogs->messages.clear(); // the missing language file
        backend->written.clear();
    }

    // A table with two programs, in the window and as the device holds it.
    void programs(ProgramTable &table)
    {
        test::ResetAll(table);
        // Slots count from 0 and a bank has 50 rows, so slot 2 is shown as 1-03 and slot 60 as
        // 2-11.
        for (int s : {2, 60}) {
            ProgramSlot &slot = table[size_t(s)];
            // Outputs and days are bit masks: 5 is outputs 1 and 3, 31 is Monday to Friday.
            slot.Outputs = 5;
            slot.OnHour = slot.OffHour = 7;
            slot.OnMinute = slot.OffMinute = 30;
            slot.OnDays = slot.OffDays = 31;
            slot.Duration = 10;
            // The texts are made from the numbers, so this comes after the times, days and
            // duration are set.
            PrintSlotTexts(slot);
            slot.Mode = 'i';
        }
    }

    // Counts the two-byte start of a command in all that was written since the window was made.
    // The length is given because the array has no terminating zero. Counts add up over several
    // actions in one test.
    int frames(uint8_t command) const
    {
        const char frame[] = {char(FrameStart), char(command)};
        return int(backend->written.count(QByteArrayView(frame, 2)));
    }

    // Queues the three acknowledgements of one whole upload. The script is used in order, so the
    // answer for a backup goes in before this call and the answer for a read-back after it.
    void uploadAccepted()
    {
        backend->script.push_back({2, Ack()});
        backend->script.push_back({402, Ack()});
        backend->script.push_back({402, Ack()});
    }

private slots:
    void init() { QVERIFY(setUpFixture()); }

    void cleanup() { tearDownFixture(); }

    void newItemsShowBuiltInCaptionsAndKeepTheirChoiceInTheIniFile()
    {
        createWindow();
        QCOMPARE(action("VerifyPrograms1")->text(), QStringLiteral("Programok &ellenőrzése"));
        QCOMPARE(action("Ports1")->text(), QStringLiteral("&Portok…"));
        QVERIFY(action("VerifyAfterUpload1")->isChecked());
        QVERIFY(action("BackupBeforeUpload1")->isChecked());

        // Triggering a checkable item toggles it, here from on to off, and the choice must be in
        // the preferences at once, without closing the window.
        action("BackupBeforeUpload1")->trigger();
        QVERIFY(!Preferences().backupBeforeUpload());
        QVERIFY(QFile::exists(dir->userConfig() + QStringLiteral("/vorevudoder.ini")));
        // The settings file keeps its two lines.
        QCOMPARE(QFile(SettingsPath()).size(), qint64(23));

        // The first window is destroyed before the next is made, so the second can know the choice
        // only from the stored preferences.
        window.reset();
        createWindow();
        QVERIFY(!action("BackupBeforeUpload1")->isChecked());
        QVERIFY(action("VerifyAfterUpload1")->isChecked());
    }

    void verifyShowsTheDifferingProgramsWithoutTouchingTheTable()
    {
        createWindow();
        programs(window->state().Programs);
        // The device's table starts as a copy, so slot 2 agrees and slot 60 differs in the minute
        // and the duration only. The dialog should therefore show one row with two marked fields.
        ProgramTable device = window->state().Programs;
        device[60].OnMinute = 31;
        device[60].Duration = 11;
        backend->script.push_back({2, ReadAnswer(device)});

        QStringList cells;
        QString message;
        // Runs while the dialog still exists and copies what it shows into strings, since its
        // controls cannot be read once the action has returned.
        dialogs->onDialog = [&](QDialog &dialog) {
            message = dialog.findChild<QLabel *>(QStringLiteral("VerifyMessage"))->text();
            auto *table = dialog.findChild<ComparisonTable *>(QStringLiteral("VerifyTable"));
            // Without a table no cells are collected, and the comparison below fails instead of a
            // null pointer being used.
            for (int r = 0; table && r < table->rowCount(); ++r)
                for (ComparedField field : kComparedFields) {
                    // Each field takes two neighbouring columns, the PC's value at c and the
                    // device's at c + 1; column 0 has the program's label. A star is added only if
                    // both cells are marked.
                    const int c = ComparisonTable::firstColumn(field);
                    cells << table->item(r, 0)->text() + QLatin1Char(' ') + table->item(r, c)->text()
                                 + QStringLiteral(" | ") + table->item(r, c + 1)->text()
                                 + (table->marked(r, c) && table->marked(r, c + 1) ? QStringLiteral(" *") : QString());
                }
            return int(QDialog::Accepted);
        };
        const std::string before = window->state().Programs[60].OnMinuteText;
        action("VerifyPrograms1")->trigger();

        QCOMPARE(dialogs->shown, QStringList{QStringLiteral("VerifyDialog")});
        QCOMPARE(message, QStringLiteral("Ezek a programok eltérnek a készüléken:"));
        const ProgramSlot &pc = window->state().Programs[60];
        const QString days = QString::fromStdString(DayList(pc.OnDays));
        const QString outputs = QString::fromStdString(OutputList(pc.Outputs));
        // This gives "2-11 07:", and mid(5) below cuts off the label "2-11 " so that the device's
        // side begins with "07:".
        const QString hour = QStringLiteral("2-11 %1:").arg(pc.OnHour, 2, 10, QLatin1Char('0'));
        QCOMPARE(cells, (QStringList{hour + QStringLiteral("30:00 | ") + hour.mid(5) + QStringLiteral("31:00 *"),
                                     QStringLiteral("2-11 ") + days + QStringLiteral(" | ") + days,
                                     QStringLiteral("2-11 ") + outputs + QStringLiteral(" | ") + outputs,
                                     QStringLiteral("2-11 10 %1 | 11 %1 *").arg(SecondsUnit())}));
        QCOMPARE(window->state().Programs[60].OnMinute, 30);
        QCOMPARE(window->state().Programs[60].OnMinuteText, before);
        // One read command and nothing else: verifying must not write to the device.
        QCOMPARE(backend->written, QByteArray("\xAA\xEE", 2));
    }

    void uploadBacksUpFirstAndReportsWhatTheDeviceKeptWrongly()
    {
        createWindow();
        programs(window->state().Programs);
        // The device first holds a table unlike the PC's, for the backup to read. After the upload
        // it claims to hold the PC's table with hour 6 in slot 2 where 7 was sent.
        ProgramTable held{};
        test::ResetAll(held);
        held[9].Outputs = 1;
        ProgramTable kept = window->state().Programs;
        kept[2].OnHour = 6;
        // The order of the script is the order of the work: the read for the backup, the upload's
        // acknowledgements, then the read-back.
        backend->script.push_back({2, ReadAnswer(held)});
        uploadAccepted();
        backend->script.push_back({2, ReadAnswer(kept)});
        // The backup's name is taken from this clock: 4 March 2029 at 12:05:09 gives
        // backup-20290304-120509.dat.
        clock.start = QDateTime(QDate(2029, 3, 4), QTime(12, 5, 9));

        action("ProgramokLetltse1")->trigger();

        // The bytes begin with the read command directly followed by the start of the upload, so
        // the backup came first. They end with a second read command, the read-back.
        QVERIFY(backend->written.startsWith(QByteArray("\xAA\xEE\xAA\xEF", 4)));
        QVERIFY(backend->written.endsWith(QByteArray("\xAA\xEE", 2)));
        QCOMPARE(QDir(DefaultBackupFolder()).entryList(QDir::Files),
                 QStringList{QStringLiteral("backup-20290304-120509.dat")});
        // The failure alone: nothing said success before the read-back.
        QCOMPARE(dialogs->messages.size(), 1);
        QVERIFY2(dialogs->messages[0].startsWith(QStringLiteral("Ellenőrzési hiba")), qPrintable(dialogs->messages[0]));
        // Slot 2 is named 1-03, with the hour the PC sent and the hour the device returned.
        QVERIFY2(dialogs->messages[0].contains(QStringLiteral("1-03: óra PC 7, Készülék 6")),
                 qPrintable(dialogs->messages[0]));
    }

    // With the read-back on, one message says it all, and only once the
    // device's programs agree.
    void uploadWithVerifySaysSentAndVerifiedOnce()
    {
        createWindow();
        programs(window->state().Programs);
        // With the backup off, the one read command counted below can only be the read-back.
        action("BackupBeforeUpload1")->setChecked(false);
        uploadAccepted();
        backend->script.push_back({2, ReadAnswer(window->state().Programs)});

        action("ProgramokLetltse1")->trigger();

        QCOMPARE(frames(CmdReadPrograms), 1);
        QCOMPARE(dialogs->messages,
                 QStringList{QCoreApplication::translate("CheckedUpload", "The programs were sent and verified.")});
    }

    void failedBackupAsksBeforeUploading()
    {
        // The upload item's caption carries a mnemonic mark.
        test::WriteBytes(QStringLiteral("qrvllnghun.lng"),
                         test::LanguageFileWith({{txt::MenuDeviceUpload, QStringLiteral("&Programok letöltése")}}));
        createWindow();
        programs(window->state().Programs);
        action("VerifyAfterUpload1")->setChecked(false);
        // The backup's read gets an unusable answer. The acknowledgements queued after it stay
        // unused in the first run, because the operator answers no, and serve the second run.
        backend->script.push_back({2, BadReadAnswer(window->state().Programs)});
        uploadAccepted();
        dialogs->answers = {false};

        action("ProgramokLetltse1")->trigger();
        QCOMPARE(dialogs->questions,
                 QStringList{QStringLiteral("A készülék programjairól nem készült mentés. Feltölti mégis?")});
        // The menu item's caption as the title, without its mnemonic mark.
        QCOMPARE(dialogs->questionTitles, QStringList{QStringLiteral("Programok letöltése")});
        QCOMPARE(frames(CmdWritePrograms), 0);

        // The new bad answer goes to the front, ahead of the acknowledgements left over from the
        // first run.
        backend->script.push_front({2, BadReadAnswer(window->state().Programs)});
        dialogs->answers = {true};
        action("ProgramokLetltse1")->trigger();
        QCOMPARE(frames(CmdWritePrograms), 1);
        // The counts cover both runs: each tried the backup, and only the second went on to
        // upload.
        QCOMPARE(frames(CmdReadPrograms), 2);
    }

    void portsDialogWritesTheChosenMappingAndKeepsTheFilesComments()
    {
        QFile ports(QStringLiteral("vorevudoder.ports"));
        QVERIFY(ports.open(QIODevice::WriteOnly));
        ports.write("# workshop PC\r\nCOM1=/dev/ttyUSB0\r\nunknown line\r\n");
        ports.close();
        // An ordinary file stands in for the serial device, as presence is judged by the path.
        QFile device(QStringLiteral("ttyHere"));
        QVERIFY(device.open(QIODevice::WriteOnly));
        device.close();
        const QString here = QDir::current().filePath(QStringLiteral("ttyHere"));
        createWindow();

        dialogs->onDialog = [&](QDialog &dialog) {
            auto *com2 = dialog.findChild<QComboBox *>(QStringLiteral("PortPath2"));
            auto *status = dialog.findChild<QLabel *>(QStringLiteral("PortStatus2"));
            // The status label must follow the typed path at once. If it does not, the dialog is
            // rejected, no mapping is written, and the comparison of the file below fails.
            com2->setEditText(here);
            if (!status->text().endsWith(QStringLiteral("jelen van")))
                return int(QDialog::Rejected);
            return int(QDialog::Accepted);
        };
        action("Ports1")->trigger();
        QCOMPARE(dialogs->shown, QStringList{QStringLiteral("PortsDialog")});
        QVERIFY(ports.open(QIODevice::ReadOnly));
        // The comment, the COM1 line and the line that is no mapping keep their places; COM2 is
        // added at the end with the file's own line ending.
        QCOMPARE(ports.readAll(),
                 QByteArray("# workshop PC\r\nCOM1=/dev/ttyUSB0\r\nunknown line\r\nCOM2=") + here.toUtf8() + "\r\n");
        auto *cbCom = window->findChild<QComboBox *>(QStringLiteral("CB_COM"));
        QCOMPARE(cbCom->itemData(1, Qt::ToolTipRole).toString(), QStringLiteral("COM2: %1 (jelen van)").arg(here));
    }

    void oneUsbAdapterIsOfferedAsCom1WhileThereIsNoPortsFile()
    {
        createWindow();
        DetectedPort adapter;
        adapter.path = QStringLiteral("/dev/ttyUSB0");
        adapter.vendorId = 0x0403;
        adapter.byId = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0");

        // A refusal must leave no ports file behind, so that the same adapter can be offered
        // again.
        dialogs->answers = {false};
        window->offerUsbAdapter({adapter});
        QCOMPARE(dialogs->questions.size(), 1);
        QVERIFY2(dialogs->questions[0].contains(adapter.byId), qPrintable(dialogs->questions[0]));
        QVERIFY(!QFile::exists(PortsFilePath()));

        dialogs->answers = {true};
        window->offerUsbAdapter({adapter});
        QCOMPARE(dialogs->questions.size(), 2);
        QCOMPARE(PortsFilePath(), dir->userConfig() + QStringLiteral("/vorevudoder.ports"));
        // Index 0 is COM1. The mapping keeps the name under by-id, not /dev/ttyUSB0, which may
        // change from one plugging to the next.
        QCOMPARE(ReadPortMapping()[0], adapter.byId);
        auto *cbCom = window->findChild<QComboBox *>(QStringLiteral("CB_COM"));
        QVERIFY(cbCom->itemData(0, Qt::ToolTipRole).toString().contains(adapter.byId));

        window->offerUsbAdapter({adapter});
        QCOMPARE(dialogs->questions.size(), 2); // the ports file says now
    }

    void portToolTipSaysWhetherTheMappedDeviceIsThereNow()
    {
        QFile ports(QStringLiteral("vorevudoder.ports"));
        QVERIFY(ports.open(QIODevice::WriteOnly));
        // The mapped path does not exist yet; creating a file there later plays the part of
        // plugging the device in.
        const QString later = QDir::current().filePath(QStringLiteral("ttyLater"));
        ports.write("COM3=" + later.toUtf8() + "\n");
        ports.close();
        createWindow();
        auto *cbCom = window->findChild<QComboBox *>(QStringLiteral("CB_COM"));
        // The ports are looked at off the window's thread, once the window
        // has been painted.
        window->show();
        QTRY_COMPARE(cbCom->itemData(2, Qt::ToolTipRole).toString(), QStringLiteral("COM3: %1 (nincs jelen)").arg(later));

        QFile device(later); // plugged in
        QVERIFY(device.open(QIODevice::WriteOnly));
        device.close();
        // The hover event is sent straight to the box and handled before sendEvent returns. The
        // tool tip must be up to date by then, so this check does not wait as the one above does.
        QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), cbCom->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(cbCom, &hover);
        QCOMPARE(cbCom->itemData(2, Qt::ToolTipRole).toString(), QStringLiteral("COM3: %1 (jelen van)").arg(later));
    }

    void resultDialogsOnTheirOwn()
    {
        VerifyDialog identical(VerifyResult{VerifyOutcome::Identical, {}});
        QCOMPARE(identical.findChild<QLabel *>(QStringLiteral("VerifyMessage"))->text(),
                 QStringLiteral("A készülék programjai azonosak a PC programjaival."));
        // When the tables agree there is nothing to list, so the dialog has the message alone.
        QVERIFY(!identical.findChild<QTableWidget *>());

        // Only COM1 is mapped, to a path that does not exist. The other ports show their default
        // devices, and the expected status of COM3 is worked out at run time because it depends on
        // the machine.
        PortMapping mapping;
        mapping[0] = QStringLiteral("/dev/nowhere-at-all");
        PortsDialog dialog(mapping, {DetectedPort{QStringLiteral("/dev/ttyUSB7"),
                                                  QStringLiteral("FT232R"),
                                                  QStringLiteral("FTDI"),
                                                  QStringLiteral("A1"),
                                                  0x403,
                                                  0x6001,
                                                  {}}});
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("PortStatus1"))->text(),
                 QStringLiteral("/dev/nowhere-at-all: nincs jelen"));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("PortStatus3"))->text(),
                 DefaultPortDevice(3) + QStringLiteral(": ")
                     + (PortDevicePresent(DefaultPortDevice(3), {}) ? QStringLiteral("jelen van")
                                                                    : QStringLiteral("nincs jelen")));
        auto *com4 = dialog.findChild<QComboBox *>(QStringLiteral("PortPath4"));
        com4->setCurrentIndex(1); // the detected port
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("PortStatus4"))->text(),
                 QStringLiteral("/dev/ttyUSB7: jelen van"));
        // A port left alone comes back empty and not as its default path, so accepting the dialog
        // does not turn a default into a chosen mapping.
        const PortMapping chosen = dialog.mapping();
        QCOMPARE(chosen[0], QStringLiteral("/dev/nowhere-at-all"));
        QCOMPARE(chosen[1], QString());
        QCOMPARE(chosen[3], QStringLiteral("/dev/ttyUSB7"));
    }
};

} // namespace vv

QTEST_MAIN(vv::TrustTest)
#include "trust_test.moc"
