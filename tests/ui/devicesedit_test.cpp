// SPDX-License-Identifier: GPL-3.0-or-later
// Edits of the devices file from the Devices window: devices added,
// changed and removed, and the year of a device (days chosen on the strip
// with the mouse, changes added from a day, for a period and back, and
// removed), each written at once with every other line kept.

#include "core/appstate.h"
#include "core/languageload.h"
#include "ui/deviceeditdialog.h"
#include "ui/deviceswindow.h"
#include "ui/deviceyeardialog.h"

#include "support/recordingui.h"
#include "support/tempdir.h"
#include "support/widgetdriver.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTableWidget>
#include <QPushButton>
#include <QTest>

namespace vv {

// Drives the Devices window and the year dialog with real mouse and key events, then compares the
// whole text of the devices file after an edit. Each test writes its own small file into a
// temporary folder and shows its window before the first click, because the clicks go through the
// window handle. The tests on the Devices window count its workEnded signal to learn when a load
// or an edit is through, while the year dialog's file is read straight after the press. Dates are
// counted from today, so no expectation holds a fixed one.
class DevicesEditTest : public QObject {
    Q_OBJECT

    static std::string Day(int fromToday)
    {
        // The form the file's from- keys use: on 2025-03-30, Day(5) gives 2025-04-04.
        return QDate::currentDate().addDays(fromToday).toString(Qt::ISODate).toStdString();
    }

    // A click where the window system puts it: on the dialog's window.
    static void Click(QWidget &window, QWidget *widget, const QPoint &at)
    {
        // The position is given in the widget's own coordinates and mapped to the window's.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, widget->mapTo(&window, at));
    }
    // A failed check here only leaves Press, and the calling test runs on to its next statement.
    // The enabled check matters because a disabled button would ignore the click, and the failure
    // would show only later as a missing change.
    static void Press(QWidget &window, const char *name)
    {
        auto *button = test::FindControl<QPushButton>(&window, name);
        QVERIFY(button->isEnabled());
        Click(window, button, button->rect().center());
    }
    // For buttons reached through a pointer instead of a name, such as the standard buttons of a
    // message box.
    static void PressButton(QWidget &window, QAbstractButton *button)
    {
        Click(window, button, button->rect().center());
    }
    // Waits until a child of that type and name exists and is visible, since a dialog may come up
    // only after the click has returned. The checks sit in lambdas because the QtTest macros leave
    // with a bare return, which a function returning a pointer can't compile. Callers still check
    // the result, which is null when no such child appeared.
    template <class T>
    static T *Shown(QWidget &parent, const char *name)
    {
        T *found = nullptr;
        [&] { QTRY_VERIFY((found = parent.findChild<T *>(QLatin1String(name))) && found->isVisible()); }();
        if (found)
            [&] { QVERIFY(QTest::qWaitForWindowExposed(found)); }();
        return found;
    }
    static void SelectRow(DevicesWindow &window, int row)
    {
        auto *table = test::FindControl<QTableWidget>(&window, "DevicesTable");
        // The cell's rectangle is in viewport coordinates, so the click is mapped from the
        // viewport; mapped from the table it would be off by the headers.
        const QRect cell = table->visualRect(table->model()->index(row, 0));
        Click(window, table->viewport(), cell.center());
    }
    static void ChooseDay(QDialog &dialog, int fromToday)
    {
        auto *strip = test::FindControl<YearStrip>(&dialog, "YearStrip");
        const QDate day = QDate::currentDate().addDays(fromToday);
        Click(dialog, strip, strip->dayRect(day).center());
        // Proves that the click landed on the day meant, before a later step edits the file for
        // it.
        QCOMPARE(strip->chosenDay(), day);
    }

private slots:
    void devicesAreAddedEditedAndRemoved()
    {
        test::TempDir dir;
        // The comment and the spaces around the second equals sign are there to be kept: a file
        // written anew from parsed values would lose them.
        const std::string head = "# school switches\n[gym]\nport=COM1\nprograms = week.dat\n";
        dir.write("vorevudoder.devices", head);
        DevicesWindow window{AppState()};
        window.setJournalPath(dir.path("journal.csv"));
        // Set up before the file is opened so that the first signal is counted. The count then
        // goes from 1 for the load to 2, 3 and 4 for the add, the edit and the removal.
        QSignalSpy loaded(&window, &DevicesWindow::workEnded);
        window.openDevicesFile(dir.path("vorevudoder.devices"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Compares the count instead of waiting for a signal, which may already have come while
        // the window was being exposed.
        QTRY_COMPARE(loaded.count(), 1);

        Press(window, "AddDeviceButton");
        auto *dialog = Shown<DeviceEditDialog>(window, "DeviceEditDialog");
        QVERIFY(dialog);
        test::FindControl<QLineEdit>(dialog, "DeviceName")->setText(QStringLiteral("hall"));
        test::FindControl<QComboBox>(dialog, "DevicePort")->setCurrentText(QStringLiteral("socket://10.0.0.5:2001"));
        test::FindControl<QLineEdit>(dialog, "DeviceProgramFile")->setText(QStringLiteral("hall.dat"));
        QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
        QTRY_COMPARE(loaded.count(), 2);
        // The new section goes to the end, parted from the one before by an empty line.
        QCOMPARE(dir.read("vorevudoder.devices").toStdString(),
                 head + "\n[hall]\nport=socket://10.0.0.5:2001\nprograms=hall.dat\n");
        QCOMPARE(window.rowCount(), 2);

        SelectRow(window, 0);
        Press(window, "EditDeviceButton");
        dialog = Shown<DeviceEditDialog>(window, "DeviceEditDialog");
        QVERIFY(dialog);
        QCOMPARE(test::FindControl<QLineEdit>(dialog, "DeviceName")->text(), QStringLiteral("gym"));
        test::FindControl<QComboBox>(dialog, "DevicePort")->setCurrentText(QStringLiteral("COM3"));
        QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
        QTRY_COMPARE(loaded.count(), 3);
        // Only the port line differs; the programs line keeps its spaces although the dialog
        // showed that field too.
        QCOMPARE(dir.read("vorevudoder.devices").toStdString(),
                 "# school switches\n[gym]\nport=COM3\nprograms = week.dat\n"
                 "\n[hall]\nport=socket://10.0.0.5:2001\nprograms=hall.dat\n");

        SelectRow(window, 0);
        Press(window, "RemoveDeviceButton");
        auto *box = Shown<QMessageBox>(window, "RemoveQuestion");
        QVERIFY(box);
        PressButton(*box, box->button(QMessageBox::Yes));
        QTRY_COMPARE(loaded.count(), 4);
        // The section goes from its header to its last entry. The comment above it and the empty
        // line below it stay.
        QCOMPARE(dir.read("vorevudoder.devices").toStdString(),
                 "# school switches\n\n[hall]\nport=socket://10.0.0.5:2001\nprograms=hall.dat\n");
        QCOMPARE(window.rowCount(), 1);

        // Once its file is saved, the device no longer holds what the file does.
        window.programFileSaved(dir.path("hall.dat"));
        QCOMPARE(window.cellText(0, DevicesWindow::State), QStringLiteral("differ"));
    }

    void editsAreWrittenIntoTheDevicesFile()
    {
        test::TempDir dir;
        // Windows line endings, which the lines added by the dialog must have as well.
        const std::string head = "# school switches\r\n[gym]\r\nport=COM1\r\nprograms=week.dat\r\n";
        // A second device with a comment and a dated change of its own, which edits of the gym's
        // year must leave alone.
        const std::string hall = "; the hall keeps its year\r\n[hall]\r\nport=COM2\r\nprograms=week.dat\r\nfrom-"
                                 + Day(5) + "=other.dat\r\n";
        dir.write("vorevudoder.devices", head + "from-" + Day(40) + "=summer.dat\r\n" + hall);
        DeviceYearDialog dialog(dir.path("vorevudoder.devices"), QStringLiteral("gym"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *file = test::FindControl<QComboBox>(&dialog, "YearFile");

        ChooseDay(dialog, 10);
        file->setCurrentText(QStringLiteral("holiday.dat"));
        Press(dialog, "AddChangeButton");
        // Changes stand in date order: day 10 goes in before day 40, not at the section's end.
        QCOMPARE(dir.read("vorevudoder.devices").toStdString(),
                 head + "from-" + Day(10) + "=holiday.dat\r\nfrom-" + Day(40) + "=summer.dat\r\n" + hall);
        QVERIFY(dialog.changed());

        // A camp from day 20 to 25, then back to the holiday file.
        ChooseDay(dialog, 20);
        // The end day belongs to the period, so the change back falls on day 26, to the file that
        // was due before day 20.
        test::FindControl<QDateEdit>(&dialog, "PeriodEnd")->setDate(QDate::currentDate().addDays(25));
        file->setCurrentText(QStringLiteral("camp.dat"));
        Press(dialog, "AddPeriodButton");
        QCOMPARE(dir.read("vorevudoder.devices").toStdString(),
                 head + "from-" + Day(10) + "=holiday.dat\r\nfrom-" + Day(20) + "=camp.dat\r\nfrom-" + Day(26)
                     + "=holiday.dat\r\nfrom-" + Day(40) + "=summer.dat\r\n" + hall);

        ChooseDay(dialog, 10);
        Press(dialog, "RemoveChangeButton");
        // Just the line of day 10 goes; the return to holiday.dat on day 26 stays as written.
        QCOMPARE(dir.read("vorevudoder.devices").toStdString(), head + "from-" + Day(20) + "=camp.dat\r\nfrom-"
                                                                    + Day(26) + "=holiday.dat\r\nfrom-" + Day(40)
                                                                    + "=summer.dat\r\n" + hall);
        // A day without a change has nothing to remove.
        ChooseDay(dialog, 11);
        QVERIFY(!test::FindControl<QPushButton>(&dialog, "RemoveChangeButton")->isEnabled());
    }

    // Qt's own texts (the year dialog's standard button) and the dates of
    // the dialog follow the loaded language: Hungarian once the Hungarian
    // language file is loaded, English again after the English one.
    void qtTextsAndDatesFollowTheLoadedLanguage()
    {
        // Serves only to look up the expected word and is never installed, so a Hungarian button
        // can't be this translator's doing.
        QTranslator qtHungarian;
        QVERIFY2(qtHungarian.load(QStringLiteral("qtbase_hu"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)),
                 "Qt's Hungarian is missing (scripts/setup.sh installs qt6-translations-l10n)");
        const QString bezar = qtHungarian.translate("QPlatformTheme", "Close");
        // Without a real translation the two runs would expect the same text and prove nothing.
        QVERIFY(!bezar.isEmpty() && bezar != QLatin1String("Close"));

        test::WorkingFolder folder;
        QVERIFY(folder.entered());
        folder.write("vorevudoder.devices", "[gym]\nport=COM1\nprograms=week.dat\n");
        AppState state;
        test::RecordingUi ui;
        QCOMPARE(LoadLanguageFileFrom(state, ui, QStringLiteral(VV_DATA_DIR "/qrvllnghun.lng")), LanguageLoad::Loaded);
        DevicesWindow window{state};
        window.setJournalPath(folder.path("journal.csv"));
        QSignalSpy loaded(&window, &DevicesWindow::workEnded);
        window.openDevicesFile(folder.path("vorevudoder.devices"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(loaded.count(), 1);

        const QDate today = QDate::currentDate();
        // The order counts: English comes second, so its run fails if Hungarian texts or dates
        // linger.
        const struct {
            const char *file;
            QString close;
            QLocale dates;
        } runs[] = {
            {"/qrvllnghun.lng", bezar, QLocale(QLocale::Hungarian, QLocale::Hungary)},
            {"/english.lng", QStringLiteral("Close"), QLocale(QStringLiteral("en"))},
        };
        for (const auto &run : runs) {
            QCOMPARE(LoadLanguageFileFrom(state, ui, QStringLiteral(VV_DATA_DIR) + QLatin1String(run.file)),
                     LanguageLoad::Loaded);
            window.applyLanguage(state.Texts);
            SelectRow(window, 0);
            Press(window, "YearButton");
            auto *dialog = Shown<DeviceYearDialog>(window, "DeviceYearDialog");
            QVERIFY(dialog);
            auto *buttons = dialog->findChild<QDialogButtonBox *>();
            QVERIFY(buttons);
            QCOMPARE(buttons->button(QDialogButtonBox::Close)->text(), run.close);
            // No day has been clicked, so the label must show today, with the only file the device
            // has.
            QCOMPARE(test::FindControl<QLabel>(dialog, "ChosenDay")->text(),
                     run.dates.toString(today, QLocale::LongFormat) + QStringLiteral(": week.dat"));
            // Becomes null once the dialog is deleted. Waiting for that keeps the next round's
            // Shown from finding this dialog instead of the new one.
            const QPointer<DeviceYearDialog> open(dialog);
            dialog->reject();
            QTRY_VERIFY(open.isNull());
        }
    }
};

} // namespace vv

// The moc file is included below because the Q_OBJECT class is declared in a source file, not in a
// header.
QTEST_MAIN(vv::DevicesEditTest)
#include "devicesedit_test.moc"
