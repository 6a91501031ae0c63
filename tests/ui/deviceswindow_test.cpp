// SPDX-License-Identifier: GPL-3.0-or-later
// The Devices window against four emulators behind Debian's ser2net: one
// that agrees, one that differs, one whose dated change of file decides,
// and one that cannot be reached. The buttons and the question are pressed
// through the windows' own input path. Skipped where ser2net is not
// installed (scripts/setup.sh installs it).

#include "core/appstate.h"
#include "core/journal.h"
#include "base/systemclock.h"
#include "base/textwriter.h"
#include "device/anyportbackend.h"
#include "programs/programfile.h"
#include "ui/deviceeditdialog.h"
#include "ui/deviceswindow.h"
#include "ui/mainwindow.h"

#include "integration/fixtures.h"
#include "support/queueddialogs.h"
#include "support/ser2net.h"
#include "support/tempdir.h"
#include "support/textfiles.h"
#include "support/widgetdriver.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace vv {

namespace {

using test::FileTable;
using test::OtherTable;

// A click of the button as the window system delivers it to its window.
void Press(QWidget *window, const char *buttonName)
{
    auto *button = test::FindControl<QPushButton>(window, buttonName);
    QVERIFY(button);
    QVERIFY(button->isEnabled());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, button->mapTo(window, button->rect().center()));
}

} // namespace

class DevicesWindowTest : public QObject {
    Q_OBJECT

    enum Row { Gym, Hall, Yard, Shed };

    std::unique_ptr<test::TempDir> m_dir;
    std::vector<std::unique_ptr<test::EmulatorProcess>> m_emulators;
    std::vector<std::string> m_states;
    std::unique_ptr<test::Ser2netFront> m_front;
    std::unique_ptr<DevicesWindow> m_window;
    QString m_today;
    // The shed's port: refused for the whole test.
    test::ClosedTcpPort m_shedPort;

    // The four devices, the hall's emulator with the options given, the
    // hall on its emulator's line itself rather than behind ser2net when
    // asked.
    void startFleet(const std::vector<std::string> &hallOptions = {}, bool hallOnItsLine = false)
    {
        if (!test::ptyAvailable())
            QSKIP("no pseudo-terminal available");
        if (test::Ser2netProgram().isEmpty())
            QSKIP("ser2net is not installed (scripts/setup.sh installs it)");
        m_dir = std::make_unique<test::TempDir>();
        m_emulators.clear();
        m_states.clear();
        std::vector<std::string> links;
        const std::vector<ProgramTable> held{FileTable(), OtherTable(), OtherTable()};
        for (size_t n = 0; n < held.size(); ++n) {
            m_states.push_back(m_dir->path(QStringLiteral("device%1.state").arg(n)).toStdString());
            links.push_back(m_dir->path(QStringLiteral("tty%1").arg(n)).toStdString());
            std::string error;
            QVERIFY(emu::SaveDeviceMemory(m_states[n], test::MemoryWith(held[n]), error));
            std::vector<std::string> args{"--state", m_states[n], "--link", links[n]};
            if (n == Hall)
                args.insert(args.end(), hallOptions.begin(), hallOptions.end());
            m_emulators.push_back(std::make_unique<test::EmulatorProcess>());
            QVERIFY(m_emulators.back()->start(VV_EMULATOR_PATH, args));
        }
        m_front = std::make_unique<test::Ser2netFront>();
        const QString started = m_front->start(links, m_dir->path(QString()));
        QVERIFY2(started.isEmpty(), qPrintable(started));

        QVERIFY(test::WriteTextFile(m_dir->path("week.dat"), ComposeProgramFile(FileTable())));
        QVERIFY(test::WriteTextFile(m_dir->path("other.dat"), ComposeProgramFile(OtherTable())));
        const QDate today = QDate::currentDate();
        auto day = [](const QDate &d) { return d.toString(Qt::ISODate).toStdString(); };
        m_dir->write("vorevudoder.devices",
                     "# three time switches behind ser2net and one that is off\n[gym]\nport="
                         + m_front->ports(Gym).telnetUrl().toStdString() + "\nprograms=week.dat\n\n[hall]\nport="
                         + (hallOnItsLine ? links[Hall] : m_front->ports(Hall).rawUrl().toStdString())
                         + "\nprograms=week.dat\n\n[yard]\nport=" + m_front->ports(Yard).telnetUrl().toStdString()
                         + "\nprograms=week.dat\nfrom-" + day(today.addDays(-30)) + "=other.dat\nfrom-"
                         + day(today.addDays(30)) + "=week.dat\n\n[shed]\nport=socket://127.0.0.1:"
                         + std::to_string(m_shedPort.port()) + "\nprograms=week.dat\n");
        m_today = QString::fromStdString(day(today.addDays(30)));

        AppState state;
        m_window = std::make_unique<DevicesWindow>(state);
        m_window->setJournalPath(m_dir->path("journal.csv"));
        m_window->setBackupFolder(m_dir->path("backups"));
        QSignalSpy loaded(m_window.get(), &DevicesWindow::workEnded);
        m_window->openDevicesFile(m_dir->path("vorevudoder.devices"));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QVERIFY(loaded.wait(10000));
        QCOMPARE(m_window->rowCount(), 4);
    }

    // The device's dialog, opened with its row chosen and Edit pressed
    // (null when it did not open).
    DeviceEditDialog *editDialog(Row row)
    {
        auto *table = test::FindControl<QTableWidget>(m_window.get(), "DevicesTable");
        const QRect cell = table->visualRect(table->model()->index(row, DevicesWindow::Name));
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {},
                          table->viewport()->mapTo(m_window.get(), cell.center()));
        Press(m_window.get(), "EditDeviceButton");
        DeviceEditDialog *dialog = nullptr;
        QDeadlineTimer deadline(5000);
        while (!(dialog = m_window->findChild<DeviceEditDialog *>()) || !dialog->isVisible()) {
            if (deadline.hasExpired())
                return nullptr;
            QTest::qWait(20);
        }
        return QTest::qWaitForWindowExposed(dialog) ? dialog : nullptr;
    }

    // The main window in a working folder of its own, holding the hall's
    // own line from its start (COM1 there through the ports file).
    struct HeldLine {
        test::WorkingFolder folder;
        AnyPortBackend backend;
        RealClock clock;
        test::RecordingDialogs dialogs;
        std::unique_ptr<TMyForm> main;
    };
    std::unique_ptr<HeldLine> m_held;

    // The fleet with the hall on its own line, which the main window holds;
    // the main window is the Devices window's port holder.
    void holdHallsLine(const std::vector<std::string> &hallOptions)
    {
        m_held = std::make_unique<HeldLine>();
        QVERIFY(m_held->folder.entered());
        startFleet(hallOptions, true);
        const QString line = QFileInfo(m_dir->path("tty1")).canonicalFilePath();
        QVERIFY(!line.isEmpty());
        m_held->folder.write("vorevudoder.ports", "COM1=" + line.toStdString() + "\n");
        m_held->main = std::make_unique<TMyForm>(m_held->backend, m_held->clock, m_held->dialogs);
        m_held->main->startUp();
        QVERIFY(m_held->main->link().isOpen());
        m_window->setPortHolder(&m_held->main->deviceCommands());
    }

    std::vector<JournalEntry> journal() const { return ReadJournal(m_dir->path("journal.csv")).entries; }

    // The Sync question, once it is up (null after 20 s).
    static QMessageBox *question(QWidget *window)
    {
        QMessageBox *box = nullptr;
        QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            box = window->findChild<QMessageBox *>(QStringLiteral("SyncQuestion"));
            if (box && box->isVisible() && QTest::qWaitForWindowExposed(box))
                return box;
            QTest::qWait(20);
        }
        return nullptr;
    }

private slots:
    void cleanup()
    {
        // The windows and the main window's port go before the devices they
        // lead to, and the working folder last.
        m_window.reset();
        if (m_held)
            m_held->main.reset();
        m_front.reset();
        m_emulators.clear();
        m_dir.reset();
        m_held.reset();
    }

    // Each row shows its file due today, the next dated change, and after
    // Check its device's state; every device is journalled.
    void checkShowsEachDevicesState()
    {
        startFleet();
        QCOMPARE(m_window->cellText(Yard, DevicesWindow::Due), QStringLiteral("other.dat"));
        QCOMPARE(m_window->cellText(Yard, DevicesWindow::NextChange), m_today + QStringLiteral(" → week.dat"));
        QVERIFY(m_window->cellText(Shed, DevicesWindow::Port).endsWith(QLatin1String("(network)")));
        for (int row = Gym; row <= Shed; ++row)
            QCOMPARE(m_window->cellText(row, DevicesWindow::State), QStringLiteral("not checked"));

        QSignalSpy ended(m_window.get(), &DevicesWindow::workEnded);
        Press(m_window.get(), "CheckButton");
        QVERIFY(ended.wait(30000));
        QCOMPARE(m_window->cellText(Gym, DevicesWindow::State), QStringLiteral("agree"));
        QCOMPARE(m_window->cellText(Hall, DevicesWindow::State), QStringLiteral("differ 3"));
        QCOMPARE(m_window->cellText(Yard, DevicesWindow::State), QStringLiteral("agree"));
        QCOMPARE(m_window->cellText(Shed, DevicesWindow::State), QStringLiteral("unreachable"));
        QVERIFY(!m_window->cellText(Hall, DevicesWindow::LastChecked).isEmpty());
        QVERIFY(m_window->cellText(Shed, DevicesWindow::LastChecked).isEmpty());

        const std::vector<JournalEntry> lines = journal();
        QCOMPARE(lines.size(), size_t(4));
        QCOMPARE(lines[1].device, QStringLiteral("hall"));
        QCOMPARE(lines[1].command, QStringLiteral("fleet status"));
        QCOMPARE(lines[1].result, QStringLiteral("differ"));
        QCOMPARE(lines[1].differing, 3);
        // Nothing was written to a device.
        QCOMPARE(test::ReadDeviceMemory(m_states[Hall])->image, test::ImageOf(OtherTable()));

        // The yard's file due today, asked for from its row.
        auto *table = test::FindControl<QTableWidget>(m_window.get(), "DevicesTable");
        const QRect cell = table->visualRect(table->model()->index(Yard, DevicesWindow::Name));
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {},
                          table->viewport()->mapTo(m_window.get(), cell.center()));
        QSignalSpy opened(m_window.get(), &DevicesWindow::openFileRequested);
        Press(m_window.get(), "OpenFileButton");
        QCOMPARE(opened.count(), 1);
        QCOMPARE(QFileInfo(opened.first().first().toString()), QFileInfo(m_dir->path("other.dat")));
    }

    // The main window holds the hall's port and its lock from its start,
    // named there as COM1 through the ports file, and in the devices file
    // through a link to it. Check borrows the port for the run: the hall
    // shows its real state, and the main window has its port open again
    // afterwards. While the main window runs a command of its own, the hall
    // is left out with a word why, and the main window keeps its port.
    void aDeviceOnTheMainWindowsPortIsServed()
    {
        holdHallsLine({});
        QVERIFY(m_held && m_held->main && m_window);
        TMyForm *main = m_held->main.get();
        const test::RecordingDialogs &dialogs = m_held->dialogs;
        const qsizetype shownAtStart = dialogs.messages.size();
        const auto checkEnds = [this] {
            QSignalSpy ended(m_window.get(), &DevicesWindow::workEnded);
            Press(m_window.get(), "CheckButton");
            QVERIFY(ended.wait(30000));
        };

        main->commands().enterBusy();
        checkEnds();
        main->commands().leaveBusy();
        QCOMPARE(m_window->cellText(Hall, DevicesWindow::State), QStringLiteral("not checked"));
        QCOMPARE(m_window->cellText(Gym, DevicesWindow::State), QStringLiteral("agree"));
        const QString said = test::FindControl<QLabel>(m_window.get(), "DevicesStatus")->text();
        QVERIFY2(said.contains(QLatin1String("hall")) && said.contains(m_dir->path("tty1")), qPrintable(said));
        QVERIFY(main->link().isOpen());

        checkEnds();
        QCOMPARE(m_window->cellText(Hall, DevicesWindow::State), QStringLiteral("differ 3"));
        QCOMPARE(m_window->cellText(Gym, DevicesWindow::State), QStringLiteral("agree"));
        QVERIFY(main->link().isOpen());
        QCOMPARE(main->link().portName(), QStringLiteral("COM1"));
        QVERIFY2(dialogs.messages.size() == shownAtStart, qPrintable(dialogs.messages.join(QLatin1Char('|'))));
    }

    // Test in a device's dialog reads the device on the port given and
    // compares it with the program file.
    void testReadsTheDeviceOnThePortGiven()
    {
        startFleet();
        DeviceEditDialog *dialog = editDialog(Hall);
        QVERIFY(dialog);
        QSignalSpy tested(dialog, &DeviceEditDialog::testEnded);
        Press(dialog, "TestPortButton");
        QVERIFY(tested.wait(20000));
        const QString hall = test::FindControl<QLabel>(dialog, "TestResult")->text();
        QCOMPARE(hall, DeviceEditDialog::tr("The device answered: %n program(s) differ from %1.", nullptr, 3)
                           .arg(QStringLiteral("week.dat")));

        test::FindControl<QComboBox>(dialog, "DevicePort")->setCurrentText(m_front->ports(Gym).rawUrl());
        Press(dialog, "TestPortButton");
        QVERIFY(tested.wait(20000));
        QCOMPARE(
            test::FindControl<QLabel>(dialog, "TestResult")->text(),
            DeviceEditDialog::tr("The device answered: its programs agree with %1.").arg(QStringLiteral("week.dat")));
        // Nothing was written: the dialog was not accepted.
        QVERIFY(QString::fromUtf8(m_dir->read("vorevudoder.devices")).contains(m_front->ports(Hall).rawUrl()));
    }

    // Test in a device's dialog, for a device on the main window's port
    // (as in the test above), borrows the port as Check does: the device is
    // read, and the main window has its port open again afterwards. While
    // the main window runs a command of its own, the device is not read and
    // the dialog says why; closed while it reads, the dialog gives the port
    // back.
    void testBorrowsTheMainWindowsPort()
    {
        // Read at the line's pace, long enough to close the dialog meanwhile.
        holdHallsLine({"--pace"});
        QVERIFY(m_held && m_held->main && m_window);
        TMyForm *main = m_held->main.get();
        const test::RecordingDialogs &dialogs = m_held->dialogs;
        const qsizetype shownAtStart = dialogs.messages.size();
        QPointer<DeviceEditDialog> dialog = editDialog(Hall);
        QVERIFY(dialog);
        QSignalSpy tested(dialog, &DeviceEditDialog::testEnded);
        auto *result = test::FindControl<QLabel>(dialog, "TestResult");

        // A refusal can come while the press is still being handled: the
        // count tells, where a wait for the next signal would miss it.
        main->commands().enterBusy();
        Press(dialog, "TestPortButton");
        QTRY_COMPARE_WITH_TIMEOUT(tested.size(), 1, 20000);
        main->commands().leaveBusy();
        QCOMPARE(result->text(), DeviceEditDialog::tr("The device was not read: its port %1 is the main window's, "
                                                      "which is busy with a command of its own. Try again once "
                                                      "that has ended.")
                                     .arg(m_dir->path("tty1")));
        QVERIFY(main->link().isOpen());

        Press(dialog, "TestPortButton");
        QTRY_COMPARE_WITH_TIMEOUT(tested.size(), 2, 20000);
        QCOMPARE(result->text(), DeviceEditDialog::tr("The device answered: %n program(s) differ from %1.", nullptr, 3)
                                     .arg(QStringLiteral("week.dat")));
        QVERIFY(main->link().isOpen());
        QCOMPARE(main->link().portName(), QStringLiteral("COM1"));

        Press(dialog, "TestPortButton");
        QTRY_VERIFY_WITH_TIMEOUT(!main->link().isOpen(), 10000);
        QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(dialog.isNull());
        QTRY_VERIFY_WITH_TIMEOUT(main->link().isOpen(), 10000);
        QVERIFY2(dialogs.messages.size() == shownAtStart, qPrintable(dialogs.messages.join(QLatin1Char('|'))));
    }

    // A devices file with two devices on one port is refused with both
    // lines, and nothing can be served.
    void twoDevicesOnOnePortAreRefused()
    {
        test::TempDir dir;
        dir.write("vorevudoder.devices", "[gym]\nport=socket://localhost:4001\nprograms=week.dat\n"
                                         "[hall]\nport=socket://127.0.0.1:4001\nprograms=week.dat\n");
        DevicesWindow window{AppState()};
        window.setJournalPath(dir.path("journal.csv"));
        QSignalSpy loaded(&window, &DevicesWindow::workEnded);
        window.openDevicesFile(dir.path("vorevudoder.devices"));
        QVERIFY(loaded.wait(10000));
        QCOMPARE(window.rowCount(), 0);
        const QString said = test::FindControl<QLabel>(&window, "DevicesStatus")->text();
        QVERIFY2(said.contains(QLatin1String("vorevudoder.devices:5:")), qPrintable(said));
        QVERIFY(!test::FindControl<QPushButton>(&window, "CheckButton")->isEnabled());
    }

    // Where there is no devices file, a new one is made and says how one is written.
    void aMissingDevicesFileIsMade()
    {
        test::TempDir dir;
        DevicesWindow window{AppState()};
        window.setJournalPath(dir.path("journal.csv"));
        QSignalSpy loaded(&window, &DevicesWindow::workEnded);
        window.openDevicesFile(dir.path("sub/vorevudoder.devices"));
        QVERIFY(loaded.wait(10000));
        QCOMPARE(window.rowCount(), 0);
        QVERIFY(dir.read("sub/vorevudoder.devices").startsWith("# "));
    }

    // Sync asks first, naming only the device that differs; No leaves it as
    // it was, Yes backs it up and uploads it.
    void syncAsksThenUploadsWhatDiffers()
    {
        startFleet();
        QSignalSpy ended(m_window.get(), &DevicesWindow::workEnded);
        Press(m_window.get(), "SyncButton");
        QMessageBox *box = question(m_window.get());
        QVERIFY(box);
        QVERIFY(box->text().contains(QLatin1String("hall (week.dat)")));
        QVERIFY(!box->text().contains(QLatin1String("gym")));
        QVERIFY(!box->text().contains(QLatin1String("yard")));
        QCOMPARE(m_window->cellText(Hall, DevicesWindow::State), QStringLiteral("differ 3"));
        const QPointer<QMessageBox> asked(box);
        QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 5000);
        QTRY_VERIFY(asked.isNull());
        QCOMPARE(test::ReadDeviceMemory(m_states[Hall])->image, test::ImageOf(OtherTable()));

        Press(m_window.get(), "SyncButton");
        box = question(m_window.get());
        QVERIFY(box);
        QAbstractButton *yes = box->button(QMessageBox::Yes);
        QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, yes->mapTo(box, yes->rect().center()));
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 2, 30000);
        QCOMPARE(test::ReadDeviceMemory(m_states[Hall])->image, test::ImageOf(FileTable()));
        QCOMPARE(m_window->cellText(Hall, DevicesWindow::State), QStringLiteral("agree"));
        QVERIFY(!m_window->cellText(Hall, DevicesWindow::LastSynced).isEmpty());
        const QStringList backups = QDir(m_dir->path("backups/hall")).entryList(QDir::Files);
        QCOMPARE(backups.size(), 1);

        const std::vector<JournalEntry> lines = journal();
        QVERIFY(!lines.empty());
        QCOMPARE(lines.back().device, QStringLiteral("hall"));
        QCOMPARE(lines.back().command, QStringLiteral("fleet sync"));
        QCOMPARE(lines.back().result, QStringLiteral("uploaded"));
        QVERIFY(lines.back().backup.endsWith(backups.first()));
    }

    // Cancel during an upload that the device takes only half of: the row
    // and the window say that the device may hold a mix, and name the
    // backup of what it held before.
    void cancelNamesTheMixAndTheBackup()
    {
        startFleet({"--block-answer=upload2:none"});
        QSignalSpy ended(m_window.get(), &DevicesWindow::workEnded);
        Press(m_window.get(), "SyncButton");
        QMessageBox *box = question(m_window.get());
        QVERIFY(box);
        QAbstractButton *yes = box->button(QMessageBox::Yes);
        QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, yes->mapTo(box, yes->rect().center()));
        // Once the device holds the first half of the new programs.
        QTRY_VERIFY_WITH_TIMEOUT(test::ReadDeviceMemory(m_states[Hall])->image != test::ImageOf(OtherTable()), 20000);
        Press(m_window.get(), "CancelButton");
        QVERIFY(ended.wait(20000));
        const QString state = m_window->cellText(Hall, DevicesWindow::State);
        QCOMPARE(state, QStringLiteral("interrupted"));
        const QStringList backups = QDir(m_dir->path("backups/hall")).entryList(QDir::Files);
        QCOMPARE(backups.size(), 1);
        const QString said = test::FindControl<QLabel>(m_window.get(), "DevicesStatus")->text();
        const QString mix =
            QStringLiteral("hall: ")
            + QCoreApplication::translate(
                  "vv::Fleet", "the upload was cut off: the device may hold a mix of new and old programs; %1")
                  .arg(QCoreApplication::translate("vv::Fleet", "its programs before the upload are in %1")
                           .arg(m_dir->path("backups/hall/") + backups.first()));
        QVERIFY2(said.contains(mix), qPrintable(said + QStringLiteral("\n") + mix));
        QCOMPARE(journal().back().result, QStringLiteral("partial"));
    }
};

} // namespace vv

QTEST_MAIN(vv::DevicesWindowTest)
#include "deviceswindow_test.moc"
