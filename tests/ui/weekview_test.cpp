// SPDX-License-Identifier: GPL-3.0-or-later
// The week view, undo and redo driven through the main window as the
// operator drives them: the list's store, the file load, keys and clicks,
// with a scripted device and scripted dialogs.

#include "core/preferences.h"
#include "programs/programfile.h"
#include "programs/programtable.h"
#include "programs/schedule.h"
#include "ui/dialogs.h"
#include "ui/mainwindow.h"
#include "chart/report.h"
#include "ui/programlistscreen.h"
#include "ui/reportprinter.h"
#include "programs/schedulereport.h"
#include "ui/weekview.h"

#include "support/fakeserial.h"
#include "support/slothelpers.h"
#include "support/queueddialogs.h"
#include "support/tempdir.h"
#include "support/widgetdriver.h"
#include "support/windowfixture.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTime>
#include <QKeySequence>
#include <QWindow>
#include <QMenu>
#include <QSpinBox>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <memory>
#include <optional>

namespace vv {
namespace {

// Days are bits, from 1 for Monday to 1 << 6 for Sunday; 127 is the whole week.
constexpr int Mo = 1, Tu = 2, We = 4;

// Bank 1 of a small table: row 1 at 06:00 on Monday, output 1, ten
// minutes; row 2 at 09:00 on Monday and Wednesday, output 2, a minute.
ProgramTable SmallTable()
{
    // The arguments after the slot are hour, minute, second, outputs, days and duration in
    // seconds. Slots count from 0, so slot 0 is row 1.
    ProgramTable table{};
    test::ResetAll(table);
    test::StoreUsed(table, 0, 6, 0, 0, 0b1, Mo, 600);
    test::StoreUsed(table, 1, 9, 0, 0, 0b10, Mo | We, 60);
    return table;
}

// The used programs of a table as "hh:mm:ss days outputs duration", in
// slot order: what the operator meant, whatever row a sort gave it.
QStringList Programs(const ProgramTable &table)
{
    // Days and outputs are printed as their bit masks: the second program of SmallTable reads
    // "09:00:00 5 2 60", where 5 is Monday and Wednesday and 2 is output 2.
    QStringList lines;
    for (int s = 0; s < kSlotCount; ++s) {
        const ProgramSlot &p = table[size_t(s)];
        // A slot without outputs is an unused row and is left out, so the free rows between
        // programs do not show in a comparison.
        if (p.Outputs != 0)
            lines << QStringLiteral("%1:%2:%3 %4 %5 %6")
                         .arg(p.OnHour, 2, 10, QLatin1Char('0'))
                         .arg(p.OnMinute, 2, 10, QLatin1Char('0'))
                         .arg(p.OnSecond, 2, 10, QLatin1Char('0'))
                         .arg(p.OnDays)
                         .arg(p.Outputs)
                         .arg(p.Duration);
    }
    return lines;
}

QStringList Lines(const std::vector<const char *> &lines)
{
    QStringList list;
    for (const char *line : lines)
        list << QLatin1String(line);
    return list;
}

} // namespace

// Each test gets a new, shown main window. Most put a table in place with setTable, open the week
// view with F6, act on its chart by mouse or keys, and compare the table, the undo index and the
// view. Screens that hold the program in a wait are served by steps queued with play before they
// are opened.
class WeekViewTest : public QObject, protected test::WindowFixture<test::RecordingDialogs> {
    Q_OBJECT

private:
    // The wait code Exit ends a wait of the window. The lambda looks the window up when it is
    // called, so it serves the new window that each test makes.
    test::OperatorSteps steps{[this] { window->commands().waitCode() = WaitEnd::Exit; }};

    void press(const char *button) const { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
    ProgramListScreen *list() const { return child<ProgramListScreen>("ListaPanel"); }
    // The list screen is made the first time it opens.
    bool listOpen() const
    {
        // Before the first opening there is no such screen, and a null result counts as closed.
        auto *screen = window->findChild<ProgramListScreen *>(QStringLiteral("ListaPanel"));
        return screen && screen->isOpen();
    }
    // F6 opens the view through the main window's own key handling. The view is made at the first
    // opening; until then weekView() is null.
    WeekView *openWeekView() const
    {
        QTest::keyClick(window.get(), Qt::Key_F6);
        return window->weekView();
    }

    // Operator actions that run inside the window's waits.
    void play(std::initializer_list<test::OperatorSteps::Step> list) { steps.play(list); }

    // In the open list: types a program into the editor and stores it.
    void storeProgram(const char *hour, int day, int output)
    {
        // The minute, second and duration are fixed, so "07" with day 2 and output 3 means
        // Wednesday 07:30:00 on output 3 for ten seconds. Days count from 0 for Monday, outputs
        // from 1. The editor must be open, and boxes are only ticked, never cleared.
        child<QLineEdit>("Editbeora")->setText(QLatin1String(hour));
        child<QLineEdit>("Editbeperc")->setText(QStringLiteral("30"));
        child<QLineEdit>("Editbemp")->setText(QStringLiteral("00"));
        child<QLineEdit>("Editidozites")->setText(QStringLiteral("10"));
        child<QListWidget>("CLBweekbe")->item(day)->setCheckState(Qt::Checked);
        child<QListWidget>("CLBrele")->item(output - 1)->setCheckState(Qt::Checked);
        press("ListaButton2");
    }

    // start is in seconds from Monday 00:00, so Wednesday 07:30 is 2 * 86400 + 27000 = 199800.
    bool firesAt(const WeekView *view, int slot, int start) const
    {
        for (const Firing &f : view->chartWidget()->chart().firings()) {
            if (f.slot == slot && f.start == start)
                return true;
        }
        return false;
    }

    // Puts a table in place as a command does, so that undo stops there.
    void setTable(const ProgramTable &table)
    {
        // The assignment runs as a command, which makes it an undo step of its own. A test that
        // counts steps therefore reads the undo index after calling this.
        window->commands().run([&] { window->state().Programs = table; });
    }

    // Shows day `first` and the next `count - 1` days from `from` to `to`
    // seconds of the day, so that a pixel is a few seconds.
    static void zoomTo(WeekChartWidget *chart, int first, int count, int from, int to)
    {
        // The time window is set on the chart beneath the widget, so the widget has to lay itself
        // out again before a test asks where a bar is.
        chart->showDays(first, count);
        chart->chart().setTimeWindow(from, to);
        chart->relayout();
    }

    // Pixels across the chart for `seconds`.
    static double pixels(WeekChartWidget *chart, int seconds) { return seconds / chart->chart().secondsPerPixel(); }

    // The middle of the bar of a slot's first firing on that day, in the chart widget's
    // coordinates. Without such a firing the point is (0, 0).
    static QPoint barPoint(WeekChartWidget *chart, int slot, int day)
    {
        const std::vector<Firing> &firings = chart->chart().firings();
        for (size_t i = 0; i < firings.size(); ++i) {
            // barOf takes the place in the list of firings, not the slot, so the index has to be
            // searched for.
            if (firings[i].slot == slot && firings[i].day() == day)
                return chart->chart().barOf(int(i)).center().toPoint();
        }
        return {};
    }

    // Moves in two stages, so that the drag is already running when the pointer reaches its goal.
    // The modifiers are given only with the release: Ctrl makes a copy by being held at the drop.
    static void drag(QWidget *widget, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mousePress(widget, Qt::LeftButton, {}, from);
        QTest::mouseMove(widget, (from + to) / 2);
        QTest::mouseMove(widget, to);
        QTest::mouseRelease(widget, Qt::LeftButton, modifiers, to);
    }

    // What File save writes, read back.
    QStringList saved()
    {
        const QString file = dir->path(QStringLiteral("edited.dat"));
        // A file from an earlier call is removed first, so a save that fails is reported and not
        // hidden by old contents.
        QFile::remove(file);
        // The save dialog takes its answer from this queue, so the path has to be there before the
        // menu item is triggered. Saving also clears the modified flag, which callers count on.
        dialogs->saveAnswers << file;
        child<QAction>("Filements1")->trigger();
        ProgramTable table{};
        if (ReadProgramFile(file, table).result != ProgramFileResult::Read)
            return {QStringLiteral("not saved")};
        return Programs(table);
    }

    // Gives null if the view does not become active. Keys sent to no widget in particular go to
    // the focus widget, so tests that send them need the view to be Qt's active window as well as
    // the system's.
    WeekView *openShownWeekView()
    {
        WeekView *view = openWeekView();
        view->activateWindow();
        if (!QTest::qWaitForWindowActive(view))
            return nullptr;
        // Qt may learn of the activation a little later than the window itself; this allows up to
        // 100 times 10 ms, about a second.
        for (int i = 0; i < 100 && QApplication::activeWindow() != view; ++i)
            QTest::qWait(10);
        return QApplication::activeWindow() == view ? view : nullptr;
    }

private slots:
    void init()
    {
        QVERIFY(setUpFixture());
        window = std::make_unique<TMyForm>(*backend, clock, *dialogs);
        window->startUp();
        window->show();
        window->activateWindow();
        // The main window must be active before a test sends it F4, F6 or Ctrl+Z.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // Steps left from an earlier test are dropped before new ones are queued.
        steps.reset();
        // Operator steps go to the waits, not to the event loop beside a transfer.
        steps.ready = [this] { return !window || !window->transferRunning(); };
    }

    // What a screen reader hears of the week view: a window, combo boxes
    // named by what they choose (their entry is their value), and the
    // firing that Tab chooses on the chart, with its program, day, time
    // and outputs.
    void screenReaderHearsTheViewAndTheChosenFiring()
    {
        setTable(SmallTable());
        WeekView *view = openShownWeekView();
        QVERIFY(view);
        QCOMPARE(QAccessible::queryAccessibleInterface(view)->role(), QAccessible::Window);
        auto *banks = view->findChild<QComboBox *>(QStringLiteral("BankFilter"));
        QAccessibleInterface *combo = QAccessible::queryAccessibleInterface(banks);
        QCOMPARE(combo->text(QAccessible::Name), banks->accessibleName());
        QCOMPARE(combo->text(QAccessible::Value), banks->currentText());
        // Equal texts would mean that the name is only the current entry, and a listener would not
        // learn what the box is for.
        QVERIFY(combo->text(QAccessible::Name) != combo->text(QAccessible::Value));

        WeekChartWidget *chart = view->chartWidget();
        QAccessibleInterface *chartFace = QAccessible::queryAccessibleInterface(chart);
        QCOMPARE(chartFace->role(), QAccessible::Chart);
        QCOMPARE(chartFace->text(QAccessible::Name), chart->accessibleName());
        // With nothing chosen the description is empty, so the texts read after the Tabs can only
        // come from the firing they chose.
        chart->setSelection({});
        QCOMPARE(chartFace->text(QAccessible::Description), QString());
        // The first Tab chooses Monday 06:00 and the second Monday 09:00, which is program 1-02 on
        // output 2.
        QTest::keyClick(view->windowHandle(), Qt::Key_Tab);
        QTest::keyClick(view->windowHandle(), Qt::Key_Tab);
        const QString second = chartFace->text(QAccessible::Description);
        for (const QString &part : {QStringLiteral("1-02"), QStringLiteral("09:00:00"), QStringLiteral(": 2,")})
            QVERIFY2(second.contains(part), qPrintable(second));
        // The same program's next firing (Wednesday) is announced too.
        QTest::keyClick(view->windowHandle(), Qt::Key_Tab);
        const QString third = chartFace->text(QAccessible::Description);
        QVERIFY2(third.contains(QStringLiteral("09:00")) && third != second, qPrintable(third));
    }

    void cleanup()
    {
        // The steps run inside the window's waits, so their verdict is collected here, after the
        // test's own body. Any text in it fails the test.
        const QString verdict = steps.takeVerdict();
        QVERIFY2(verdict.isEmpty(), qPrintable(verdict));
        tearDownFixture();
    }

    void isBuiltWhenFirstOpenedAndFollowsAStore()
    {
        // Nothing may build the view before the operator asks for it.
        QVERIFY(!window->weekView());
        WeekView *view = openWeekView();
        QVERIFY(view && view->isVisible());
        QVERIFY(view->windowTitle().startsWith(QLatin1String("Vorevudoder")));
        QVERIFY(view->chartWidget()->chart().firings().empty());
        QCOMPARE(child<QListWidget>("FindingsList")->count(), 1); // "no findings"

        // A program in row 6 that the store below collides with.
        test::StoreUsed(window->state().Programs, 5, 7, 30, 0, 0b101, 4, 60);
        // The table was changed directly and not by a command, so the notifier has to be told
        // before the view can show it.
        window->tableNotifier().noteChanges();
        QCOMPARE(view->chartWidget()->chart().firings().size(), size_t(1));

        // The list's keys belong to the main window.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        bool shownAtOnce = false;
        QStringList findings;
        // The steps are queued before F4, because the key click returns only once the list has
        // been left; the last step leaves it. The stored program, Wednesday 07:30 on output 3,
        // meets the one in row 6, which switches outputs 1 and 3 at that moment.
        play({[&] { storeProgram("07", 2, 3); },
              [&] {
                  // Still inside the list: the view already shows the store
                  // (sorted to row 1) and its finding.
                  shownAtOnce = firesAt(view, 0, 2 * kSecondsPerDay + 7 * 3600 + 1800);
                  QListWidget *list = child<QListWidget>("FindingsList");
                  for (int i = 0; i < list->count(); ++i)
                      findings << list->item(i)->text();
              },
              [&] { press("ListaButton3"); }});
        QTest::keyClick(window.get(), Qt::Key_F4);
        QVERIFY(shownAtOnce);
        // The store sorted the bank, so the program from row 6 is now in row 2 and the new one in
        // row 1; the finding uses the new numbers.
        QCOMPARE(findings, QStringList{QStringLiteral("1-02: egy időben kapcsol ezzel: 1-01")});
    }

    void undoAndRedoAcrossAStoreAndALoad()
    {
        ProgramTable fileTable{};
        test::ResetAll(fileTable);
        // Slot 10 switches output 2 at 06:00 from Monday to Friday for five seconds. No other
        // program in this test starts at hour 6, so that hour tells whether the file's table is in
        // place.
        test::StoreUsed(fileTable, 10, 6, 0, 0, 2, 31, 5);
        const QString file = dir->path(QStringLiteral("week.dat"));
        {
            // The inner block closes the file, and so writes it out, before the window loads it.
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(QByteArray::fromStdString(ComposeProgramFile(fileTable)).replace("\n", "\r\n"));
        }
        const ProgramTable start = window->state().Programs;

        // Stores Monday 08:30 on output 1 and leaves the list, all within the F4 key click below.
        play({[&] { storeProgram("08", 0, 1); }, [&] { press("ListaButton3"); }});
        QTest::keyClick(window.get(), Qt::Key_F4);
        const ProgramTable stored = window->state().Programs;
        QCOMPARE(window->state().ModifiedFlag, 1);
        QVERIFY(stored != start);

        QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(window->state().Programs == start);
        // The flag is tied to a state of the table and not to the number of edits: undo clears it
        // here and redo sets it again.
        QCOMPARE(window->state().ModifiedFlag, 0); // back to the state start-up made
        QVERIFY(child<QAction>("Redo1")->isEnabled());
        QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(window->state().Programs == stored);
        QCOMPARE(window->state().ModifiedFlag, 1);

        // The load also ends in a wait with the list open, so the queued step has to leave it
        // before the F3 key click can return.
        dialogs->openAnswers << file;
        play({[&] { press("ListaButton3"); }});
        QTest::keyClick(window.get(), Qt::Key_F3);
        QCOMPARE(window->state().Programs[10].OnHour, 6);
        QCOMPARE(window->state().ModifiedFlag, 0);

        WeekView *view = openWeekView();
        QCOMPARE(window->windowTitle(), QStringLiteral("Vorevudoder - week.dat"));
        // This undoes the load, a single step that restores the table, the window title and the
        // modified flag together.
        child<QAction>("Undo1")->trigger();
        QVERIFY(window->state().Programs == stored);
        QCOMPARE(window->windowTitle(), QStringLiteral("Vorevudoder")); // the title follows the undo
        QCOMPARE(window->state().ModifiedFlag, 1);
        QVERIFY(firesAt(view, 0, 8 * 3600 + 1800)); // the view follows the undo too
        child<QAction>("Redo1")->trigger();
        QCOMPARE(window->state().Programs[10].OnHour, 6);
        QCOMPARE(window->state().ModifiedFlag, 0);
        QCOMPARE(window->windowTitle(), QStringLiteral("Vorevudoder - week.dat"));

        // Undone back to the loaded file: closing asks nothing.
        child<QAction>("Undo1")->trigger();
        child<QAction>("Redo1")->trigger();
        window->close();
        QVERIFY(dialogs->questions.isEmpty());
    }

    // A command records its change and shows it just by making it: the
    // window notes the table at the end of every command and before every
    // wait, so no handler tells the history or the week view.
    void aCommandsChangeReachesHistoryAndWeekViewByItself()
    {
        WeekView *view = openWeekView();
        const ProgramTable start = window->state().Programs;
        QVERIFY(!child<QAction>("Undo1")->isEnabled());

        // No notifier is called in this test: running the change as a command has to be enough.
        window->commands().run([&] { test::StoreUsed(window->state().Programs, 7, 9, 30, 0, 0b1, 1, 10); });
        QVERIFY(firesAt(view, 7, 9 * 3600 + 1800));
        QCOMPARE(window->undoStack()->index(), 1);
        QVERIFY(child<QAction>("Undo1")->isEnabled());
        child<QAction>("Undo1")->trigger();
        QVERIFY(window->state().Programs == start);
        QVERIFY(view->chartWidget()->chart().firings().empty());

        // Within a command: the change is shown while the operator looks.
        bool shownInWait = false;
        // Looks at the view from inside the wait and then ends it. Without the exit code modalWait
        // would not return, and neither would the command.
        play({[&] {
            // Slot 8 fires on Tuesday at 10:00, which is 86400 + 36000 = 122400 seconds into the
            // week.
            shownInWait = firesAt(view, 8, kSecondsPerDay + 10 * 3600);
            window->commands().waitCode() = WaitEnd::Exit;
        }});
        window->commands().run([&] {
            // The change has to come before modalWait, since the table is noted as the wait
            // begins.
            test::StoreUsed(window->state().Programs, 8, 10, 0, 0, 0b10, 2, 10);
            window->modalWait();
        });
        QVERIFY(shownInWait);
        QCOMPARE(window->undoStack()->index(), 1); // the redo above is gone, the new change is kept
        QVERIFY(!child<QAction>("Redo1")->isEnabled());
    }

    void typingKeepsItsOwnUndoInTheEditor()
    {
        play({[&] { storeProgram("09", 1, 2); },
              [&] {
                  QLineEdit *hour = child<QLineEdit>("Editbeora");
                  hour->setFocus();
                  // With the old text selected, the typed 11 replaces it, and Ctrl+Z in the field
                  // has something of its own to take back.
                  hour->selectAll();
                  QTest::keyClicks(hour, QStringLiteral("11"));
                  QTest::keyClick(hour, Qt::Key_Z, Qt::ControlModifier);
                  QCOMPARE(window->undoStack()->index(), 1); // the store is still there
                  QVERIFY(hour->text() != QLatin1String("11"));
                  // Away from the edit fields the key undoes the store, and
                  // the open list shows the table as it was.
                  child<QListWidget>("ListaBox1")->setFocus();
                  // The list box is no text editor, so the same key now reaches the window's undo.
                  // The store had been sorted into slot 0, which is unused again afterwards.
                  QTest::keyClick(child<QListWidget>("ListaBox1"), Qt::Key_Z, Qt::ControlModifier);
                  QCOMPARE(window->undoStack()->index(), 0);
                  QCOMPARE(window->state().Programs[0].Outputs, 0);
                  QVERIFY(child<QListWidget>("ListaBox1")->item(0)->text().startsWith(QLatin1String("01.:    ")));
              },
              [&] { press("ListaButton3"); }});
        QTest::keyClick(window.get(), Qt::Key_F4);
    }

    // A click on a firing selects its program and leaves the operator in
    // the view; a double-click (or Enter, or the context menu) opens it in
    // the list, and only then comes the main window forward. Through the
    // window system's input.
    void aClickSelectsADoubleClickOpensInTheList()
    {
        // Slot 55 is shown as 2-06. It fires every day at 12:00 for an hour, and the first firing
        // in the chart is Monday's.
        test::StoreUsed(window->state().Programs, 55, 12, 0, 0, 0b11, 127, 3600);
        window->tableNotifier().noteChanges();
        WeekView *view = openShownWeekView();
        QVERIFY(view);
        WeekChartWidget *chart = view->chartWidget();
        const QRectF bar = chart->chart().barOf(0);
        QVERIFY(!bar.isEmpty());
        QVERIFY(chart->firingText(chart->chart().firings()[0]).contains(QLatin1String("2-06")));
        // The clicks go to the view's window, so the point is converted from the chart's
        // coordinates to the view's.
        const QPoint at = chart->mapTo(view, bar.center().toPoint());

        QTest::mouseClick(view->windowHandle(), Qt::LeftButton, {}, at);
        QCOMPARE(chart->selection(), std::set<int>{55});
        // Time for an opening that was wrongly queued by the single click to happen and be seen.
        QTest::qWait(50);
        QVERIFY(!listOpen());
        QCOMPARE(QApplication::activeWindow(), view);
        QCOMPARE(QApplication::focusWidget(), chart);

        // The values expected below are row 5, which is slot 55 less the 50 slots of bank 1, and a
        // title ending in bank number 2.
        int row = -1;
        QString title;
        bool looked = false;
        // The list opens from the event loop, inside the double-click's own
        // event processing: a timer looks once it is open, and leaves it.
        QTimer look;
        look.setInterval(10);
        connect(&look, &QTimer::timeout, this, [&] {
            // The timer goes on ticking while the double-click is handled, so the look waits for
            // the list and is taken only once.
            if (looked || !listOpen())
                return;
            looked = true;
            look.stop();
            row = child<QListWidget>("ListaBox1")->currentRow();
            title = child<QLabel>("ListaLabel1")->text();
            // With the list open, a click in the view only selects.
            test::StoreUsed(window->state().Programs, 3, 1, 0, 0, 1, 1, 10);
            window->tableNotifier().noteChanges();
            // The program just stored fires on Monday at 01:00, before all others, so index 0 is
            // now its bar and no longer that of slot 55.
            const QRectF other = chart->chart().barOf(0);
            QTest::mouseClick(view->windowHandle(), Qt::LeftButton, {}, chart->mapTo(view, other.center().toPoint()));
            QCOMPARE(chart->selection(), std::set<int>{3});
            // The list stays on the program it was opened for, although the chart's selection has
            // moved to slot 3.
            QCOMPARE(window->state().CurrentSlot, 55);
            press("ListaButton3");
        });
        look.start();
        QTest::mouseDClick(view->windowHandle(), Qt::LeftButton, {}, at);
        // The list must have been seen open and then closed; closed alone would also be true if it
        // had never opened.
        QTRY_VERIFY(looked && !listOpen());
        QCOMPARE(row, 5);
        QVERIFY(title.endsWith(QLatin1String(" 2")));
    }

    void keysZoomIntoADayAndHours()
    {
        WeekView *view = openWeekView();
        WeekChartWidget *chart = view->chartWidget();
        chart->setFocus();
        // The digit keys count days from 1 and the chart from 0, so 3 shows Wednesday alone, day
        // 2.
        QTest::keyClick(chart, Qt::Key_3);
        QCOMPARE(chart->chart().firstDay(), 2);
        QCOMPARE(chart->chart().dayCount(), 1);
        // Halves the visible day to twelve hours around its middle, 06:00 to 18:00.
        QTest::keyClick(chart, Qt::Key_Plus);
        QCOMPARE(chart->chart().timeTo() - chart->chart().timeFrom(), kSecondsPerDay / 2);
        // Moves by a quarter of what is visible: three of the twelve hours, so the left edge goes
        // from 06:00 to 09:00.
        QTest::keyClick(chart, Qt::Key_Right);
        QCOMPARE(chart->chart().timeFrom(), 6 * 3600 + 3 * 3600);
        QTest::keyClick(chart, Qt::Key_0);
        QCOMPARE(chart->chart().dayCount(), 7);
        QCOMPARE(chart->chart().timeTo() - chart->chart().timeFrom(), kSecondsPerDay);
    }

    void mouseEditsReachTheSavedFileAndUndo()
    {
        // An edit, and the programs expected in the saved file after it. An empty list marks the
        // Shift case, whose exact second depends on the chart's width, so only the seconds field
        // is checked.
        struct Case {
            const char *name;
            std::function<void(WeekChartWidget *)> act;
            std::vector<const char *> want;
        };
        const Case cases[] = {
            {"drag along the row: half an hour later, on a whole minute",
             [](WeekChartWidget *chart) {
                 // The pointer goes 1820 seconds to the right, give or take the rounding to a
                 // pixel. 06:30:20 is no whole minute, so the expected 06:30:00 shows that the
                 // drop snaps.
                 const QPoint at = barPoint(chart, 0, 0);
                 drag(chart, at, at + QPoint(int(std::lround(pixels(chart, 1800 + 20))), 0));
             },
             {"06:30:00 1 1 600", "09:00:00 5 2 60"}},
            {"with Shift: seconds",
             [](WeekChartWidget *chart) {
                 const QPoint at = barPoint(chart, 0, 0);
                 // A short move with Shift held only at the release: the minute snap is then off,
                 // and the new time keeps its seconds.
                 QTest::mousePress(chart, Qt::LeftButton, {}, at);
                 QTest::mouseMove(chart, at + QPoint(20, 0));
                 QTest::mouseRelease(chart, Qt::LeftButton, Qt::ShiftModifier, at + QPoint(20, 0));
             },
             {}},
            {"the right end: ten minutes longer",
             [](WeekChartWidget *chart) {
                 const std::vector<Firing> &firings = chart->chart().firings();
                 const QRectF bar = chart->chart().barOf(
                     int(std::find_if(firings.begin(), firings.end(), [](const Firing &f) { return f.slot == 0; })
                         - firings.begin()));
                 // One pixel inside the right edge takes hold of the bar's end and not of its
                 // body, so the drag changes the duration: 600 and 600 seconds make 1200.
                 const QPoint end(int(bar.right()) - 1, int(bar.center().y()));
                 drag(chart, end, end + QPoint(int(std::lround(pixels(chart, 600))), 0));
             },
             {"06:00:00 1 1 1200", "09:00:00 5 2 60"}},
            {"to Tuesday's row: the program moves there",
             [](WeekChartWidget *chart) {
                 const QPoint at = barPoint(chart, 0, 0);
                 // Two days are shown, so half the plot's height is one day's row and the pointer
                 // keeps the same time of day.
                 drag(chart, at, at + QPoint(0, int(chart->chart().plotArea().height() / 2)));
             },
             {"06:00:00 2 1 600", "09:00:00 5 2 60"}},
            {"with Ctrl to Tuesday's row: a copy for Tuesday",
             [](WeekChartWidget *chart) {
                 const QPoint at = barPoint(chart, 0, 0);
                 // The same movement as in the case before; with Ctrl at the drop Monday's program
                 // stays and Tuesday gets its own.
                 drag(chart, at, at + QPoint(0, int(chart->chart().plotArea().height() / 2)), Qt::ControlModifier);
             },
             {"06:00:00 1 1 600", "06:00:00 2 1 600", "09:00:00 5 2 60"}},
            {"double-click on an empty place of lane 3: a new program of 5 s, whatever was resized before, sorted "
             "in",
             [](WeekChartWidget *chart) {
                 // The lanes of a day lie one bar height apart, so two heights below the bar of
                 // output 1 is the lane of output 3, mask 4.
                 const QPointF lane3 =
                     chart->chart().barOf(0).center() + QPointF(0, 2 * chart->chart().barOf(0).height());
                 // The visible time begins at 05:00, so 07:00 lies two hours of pixels to the
                 // right of the plot's left edge.
                 const double x = chart->chart().plotArea().left() + pixels(chart, 7 * 3600 - 5 * 3600);
                 QTest::mouseDClick(chart, Qt::LeftButton, {}, QPoint(int(x), int(lane3.y())));
             },
             {"06:00:00 1 1 600", "07:00:00 1 4 5", "09:00:00 5 2 60"}},
        };
        WeekView *view = openShownWeekView();
        QVERIFY(view);
        WeekChartWidget *chart = view->chartWidget();
        for (const Case &c : cases) {
            setTable(SmallTable());
            const ProgramTable start = window->state().Programs;
            // Read after setTable, which has added a step itself; the edit that follows must add
            // exactly one.
            const int undoSteps = window->undoStack()->index();
            // Monday and Tuesday from 05:00 to 11:00: both rows of the drags are visible, and a
            // pixel is short enough for the expected minutes to be hit.
            zoomTo(chart, 0, 2, 5 * 3600, 11 * 3600);
            c.act(chart);
            if (c.want.empty()) {
                // Shift: the time moved by seconds, not a whole minute.
                QVERIFY2(window->state().Programs[0].OnSecond != 0, c.name);
            } else {
                QCOMPARE(saved(), Lines(c.want));
            }
            // A message in the view would mean that the edit had been refused.
            QVERIFY2(view->message().isEmpty(), qPrintable(view->message()));
            QCOMPARE(window->undoStack()->index(), undoSteps + 1);
            // saved() has cleared the flag through the menu's save. The Shift case does not save,
            // so its change is still pending.
            QCOMPARE(window->state().ModifiedFlag, c.want.empty() ? 1 : 0);
            child<QAction>("Undo1")->trigger();
            QVERIFY2(window->state().Programs == start, c.name);
            // An empty chart is compared as an empty table and fails, so this also proves that the
            // view was filled again by the undo.
            QCOMPARE(Programs(chart->chart().firings().empty() ? ProgramTable{} : window->state().Programs),
                     Programs(start));
        }

        // Ctrl+click adds a program to the selection; a drag moves them all.
        setTable(SmallTable());
        zoomTo(chart, 0, 1, 5 * 3600, 11 * 3600);
        QTest::mouseClick(chart, Qt::LeftButton, {}, barPoint(chart, 0, 0));
        QTest::mouseClick(chart, Qt::LeftButton, Qt::ControlModifier, barPoint(chart, 1, 0));
        QCOMPARE(chart->selection(), (std::set<int>{0, 1}));
        QVERIFY(!listOpen()); // a click only selects
        // The drag takes hold of the 09:00 bar, but both selected programs move an hour earlier.
        // The second moves on Wednesday too, as its days share one time.
        const QPoint at = barPoint(chart, 1, 0);
        drag(chart, at, at - QPoint(int(std::lround(pixels(chart, 3600))), 0));
        QCOMPARE(Programs(window->state().Programs), Lines({"05:00:00 1 1 600", "08:00:00 5 2 60"}));
    }

    void keyboardEditsAndUndo()
    {
        // One key pressed with the program in slot 0 selected, and the programs then expected in
        // the saved file.
        struct Case {
            const char *name;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            std::vector<const char *> want;
        };
        const Case cases[] = {
            {"Ctrl+Right: a minute later", Qt::Key_Right, Qt::ControlModifier, {"06:01:00 1 1 600", "09:00:00 5 2 60"}},
            {"Ctrl+Shift+Left: an hour earlier",
             Qt::Key_Left,
             Qt::ControlModifier | Qt::ShiftModifier,
             {"05:00:00 1 1 600", "09:00:00 5 2 60"}},
            {"Ctrl+Up: a second longer", Qt::Key_Up, Qt::ControlModifier, {"06:00:00 1 1 601", "09:00:00 5 2 60"}},
            {"Ctrl+Shift+Down: a minute shorter",
             Qt::Key_Down,
             Qt::ControlModifier | Qt::ShiftModifier,
             {"06:00:00 1 1 540", "09:00:00 5 2 60"}},
            {"Alt+Left, where the desktop leaves it: a minute earlier",
             Qt::Key_Left,
             Qt::AltModifier,
             {"05:59:00 1 1 600", "09:00:00 5 2 60"}},
            {"Delete", Qt::Key_Delete, {}, {"09:00:00 5 2 60"}},
            {"Insert: a copy in the first free row",
             Qt::Key_Insert,
             {},
             {"06:00:00 1 1 600", "06:00:00 1 1 600", "09:00:00 5 2 60"}},
        };
        WeekView *view = openShownWeekView();
        QVERIFY(view);
        WeekChartWidget *chart = view->chartWidget();
        QCOMPARE(QApplication::focusWidget(), chart); // the chart has the keys from the start
        for (const Case &c : cases) {
            setTable(SmallTable());
            const ProgramTable start = window->state().Programs;
            const int undoSteps = window->undoStack()->index();
            // Tab goes through the firings in time order, Shift+Tab back.
            chart->setSelection({});
            // Sent to no widget, the key goes to the one with the focus, which shows that the
            // chart has it. Two Tabs reach Monday 09:00 and the Backtab returns to 06:00, so every
            // case acts on slot 0.
            QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Tab);
            QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Tab);
            QCOMPARE(chart->selection(), std::set<int>{1});
            QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(chart->selection(), std::set<int>{0});
            QTest::keyClick(view->windowHandle(), c.key, c.modifiers);
            QCOMPARE(saved(), Lines(c.want));
            QCOMPARE(window->undoStack()->index(), undoSteps + 1);
            // One undo must restore the whole table, whether the key changed, removed or added a
            // program.
            child<QAction>("Undo1")->trigger();
            QVERIFY2(window->state().Programs == start, c.name);
            // Neither saving nor undoing may take the focus away, or the next case's keys would go
            // elsewhere.
            QCOMPARE(QApplication::focusWidget(), chart);
        }

        // A day key works at once, without a click on the chart first.
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_3);
        QCOMPARE(chart->chart().firstDay(), 2);
        QCOMPARE(chart->chart().dayCount(), 1);

        // Enter asks for the selected program in the list screen.
        setTable(SmallTable());
        chart->setSelectedSlot(1);
        // (The window opens the list for it as for a click, tested above.)
        QObject::disconnect(view, &WeekView::programActivated, window.get(), nullptr);
        QSignalSpy opened(view, &WeekView::programActivated);
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Return);
        QCOMPARE(opened.size(), 1);
        // The signal's first argument is the slot, counted from 0.
        QCOMPARE(opened.at(0).at(0).toInt(), 1);
    }

    // The context menu names the step keys beside their edits, and they are
    // the keys the chart takes.
    void contextMenuShowsTheStepKeys()
    {
        WeekView *view = openShownWeekView();
        QVERIFY(view);
        setTable(SmallTable());
        WeekChartWidget *chart = view->chartWidget();
        chart->setSelectedSlot(0);
        QStringList items;
        // Queued before the right click, because the click may not return while the menu is open.
        // It reads the menu, notes the texts and closes it.
        QTimer::singleShot(0, this, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            QList<QAction *> actions = menu->actions();
            // The step edits are in a submenu, whose entries are added to those of the menu
            // itself.
            if (auto *stepMenu = menu->findChild<QMenu *>(QStringLiteral("WeekChartStepMenu")))
                actions += stepMenu->actions();
            for (QAction *action : actions)
                items << action->text();
            menu->close();
        });
        // A right click on the program's bar, through the window.
        QTest::mouseClick(view->windowHandle(), Qt::RightButton, {}, chart->mapTo(view, barPoint(chart, 0, 0)));
        QTRY_VERIFY(!items.isEmpty());
        for (const ChartStepKey &step : ChartStepKeys()) {
            // The key follows the text after a tab, in the platform's own spelling, so the
            // expected text is built from the same table of keys that the chart uses.
            const QString key = QKeySequence(step.key).toString(QKeySequence::NativeText);
            QVERIFY2(items.contains(QCoreApplication::translate("vv::WeekView", step.text) + QLatin1Char('\t') + key),
                     qPrintable(items.join(QLatin1Char('|'))));
            // No window manager's default: never Alt with Shift, Ctrl with Alt, or Meta.
            QVERIFY(!(step.key.keyboardModifiers() & (Qt::AltModifier | Qt::MetaModifier)));
        }
        QVERIFY(items.contains(QCoreApplication::translate("vv::WeekView", "Open in the &list") + QLatin1Char('\t')
                               + QKeySequence(Qt::Key_Return).toString(QKeySequence::NativeText)));
    }

    // While a drag runs, a label at the pointer tells where the program will
    // land (and its duration at a resize) and the snap; it goes with the drop.
    void aDragShowsTheNewTimeAtThePointer()
    {
        WeekView *view = openShownWeekView();
        QVERIFY(view);
        setTable(SmallTable());
        WeekChartWidget *chart = view->chartWidget();
        chart->showDays(0, kDaysPerWeek); // the whole week: a minute is under a pixel
        QWindow *handle = view->windowHandle();
        const QPoint from = chart->mapTo(view, barPoint(chart, 0, 0));
        const QPoint to = from + QPoint(int(std::lround(pixels(chart, 1800))), 0);
        QTest::mousePress(handle, Qt::LeftButton, {}, from);
        // A small move starts the drag before the pointer goes to its goal, as the helper drag
        // does with its halfway point.
        QTest::mouseMove(handle, from + QPoint(6, 0));
        QTest::mouseMove(handle, to);
        // The label, its place and a picture are taken before the release, since the drop clears
        // them.
        const QString moving = chart->dragLabel();
        const QRect place = chart->dragLabelRect();
        // The label's rectangle is in the chart's coordinates, so the pointer is converted back to
        // them before the distance is measured.
        const QPoint pointer = chart->mapFrom(view, to);
        const QImage during = chart->grab().toImage();
        QTest::mouseRelease(handle, Qt::LeftButton, {}, to);

        // The label said where the program landed.
        const QString landed = Programs(window->state().Programs)[0].section(QLatin1Char(' '), 0, 0);
        // Half an hour later, within the minute a pixel of the whole week spans.
        const QTime landedAt = QTime::fromString(landed, QStringLiteral("hh:mm:ss"));
        QVERIFY2(landedAt.isValid() && std::abs(QTime(6, 30).secsTo(landedAt)) <= 60, qPrintable(landed));
        QVERIFY2(moving.contains(landed), qPrintable(moving + QStringLiteral(" / ") + landed));
        QVERIFY(moving.contains(WeekdayName(window->state().Texts, 0)));
        QVERIFY(moving.contains(QCoreApplication::translate("vv::WeekChartWidget", "snap 1 min")));
        QVERIFY((place.topLeft() - pointer).manhattanLength() < 60);
        QVERIFY(chart->dragLabel().isEmpty());
        // The label's area must look different once it has gone, so the label was really painted
        // and not just reported.
        QVERIFY(during.copy(place) != chart->grab().toImage().copy(place));

        // The right end: the duration it will have.
        setTable(SmallTable());
        zoomTo(chart, 0, 1, 5 * 3600, 11 * 3600);
        const std::vector<Firing> &firings = chart->chart().firings();
        const QRectF bar = chart->chart().barOf(
            int(std::find_if(firings.begin(), firings.end(), [](const Firing &f) { return f.slot == 0; })
                - firings.begin()));
        const QPoint end = chart->mapTo(view, QPoint(int(bar.right()) - 1, int(bar.center().y())));
        QTest::mousePress(handle, Qt::LeftButton, {}, end);
        QTest::mouseMove(handle, end + QPoint(6, 0));
        // The bar's end is drawn out by the pixels of 600 seconds, so the label has to begin with
        // the new duration, 1200, and not with the added part.
        QTest::mouseMove(handle, end + QPoint(int(std::lround(pixels(chart, 600))), 0));
        const QString resizing = chart->dragLabel();
        QTest::mouseRelease(handle, Qt::LeftButton, {}, end + QPoint(int(std::lround(pixels(chart, 600))), 0));
        QVERIFY2(resizing.startsWith(QStringLiteral("1200 ")), qPrintable(resizing));
    }

    // A double-click makes a program of the view's own default duration.
    void aNewProgramTakesTheDurationChosenInTheView()
    {
        WeekView *view = openShownWeekView();
        QVERIFY(view);
        ProgramTable table{};
        test::ResetAll(table);
        setTable(table);
        auto *duration = child<QSpinBox>("NewProgramDuration");
        // The value the view offers before the operator has chosen one.
        QCOMPARE(duration->value(), 5);
        duration->setValue(30);
        WeekChartWidget *chart = view->chartWidget();
        // Just inside the top left corner of the plot, which is the first day's first lane. The
        // table is empty, so no bar is in the way of the double-click.
        const QPointF lane(chart->chart().plotArea().left() + 20, chart->chart().plotArea().top() + 3);
        QTest::mouseDClick(view->windowHandle(), Qt::LeftButton, {}, chart->mapTo(view, lane.toPoint()));
        QCOMPARE(Programs(window->state().Programs).size(), 1);
        // The duration is the last field of the line.
        QVERIFY2(Programs(window->state().Programs)[0].endsWith(QLatin1String(" 30")),
                 qPrintable(Programs(window->state().Programs)[0]));
    }

    void editsThatCannotBeMadeAreRefusedWithoutAStep()
    {
        WeekView *view = openShownWeekView();
        QVERIFY(view);
        WeekChartWidget *chart = view->chartWidget();
        ProgramTable table = SmallTable();
        // 65535 seconds is the longest duration, so one step longer has to be refused and the
        // limit named in the message.
        test::StoreUsed(table, 2, 10, 0, 0, 0b100, Mo, 65535);
        setTable(table);
        const int undoSteps = window->undoStack()->index();
        zoomTo(chart, 0, 2, 5 * 3600, 11 * 3600);

        // Longer than the device holds.
        chart->setSelectedSlot(2);
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Up, Qt::AltModifier);
        QVERIFY(view->message().contains(QLatin1String("65535")));
        // A program of two days does not move to one day.
        const QPoint at = barPoint(chart, 1, 0);
        // Half the plot is one day down, to Tuesday. The program fires on Monday and Wednesday, so
        // it has no single day to move from, and the message points to Ctrl, which copies.
        drag(chart, at, at + QPoint(0, int(chart->chart().plotArea().height() / 2)));
        QVERIFY(view->message().contains(QLatin1String("Ctrl")));
        // One firing each for slots 0 and 2 and two for slot 1 make four, the number before the
        // drag.
        QVERIFY(chart->chart().firings().size() == 4); // the drag's picture is taken back
        // A text that is no time is refused through the return value.
        QVERIFY(!view->shiftSelected(QStringLiteral("soon")));
        QCOMPARE(window->state().Programs, table);
        QCOMPARE(window->undoStack()->index(), undoSteps);

        // A full bank says so.
        for (int s = 0; s < kBankSize; ++s)
            test::StoreUsed(table, s, 12, s, 0, 0b1, 1 << 6, 10);
        // All 50 rows of bank 1 are now used, on Sunday from 12:00 to 12:49, so the place on
        // Monday that is double-clicked is empty though the bank has no free row.
        setTable(table);
        const int fullSteps = window->undoStack()->index();
        const QPointF lane = QPointF(chart->chart().plotArea().left() + 20, chart->chart().plotArea().top() + 5);
        QTest::mouseDClick(chart, Qt::LeftButton, {}, lane.toPoint());
        QCOMPARE(view->message(),
                 QCoreApplication::translate("vv::WeekView", "The bank is full: delete a program first."));
        QCOMPARE(window->undoStack()->index(), fullSteps);

        // The context menu's edits work on the selection as one step each.
        setTable(SmallTable());
        chart->setSelection({0, 1});
        // A negative time moves the programs earlier: 06:00 becomes 05:30 and 09:00 becomes 08:30.
        QVERIFY(view->shiftSelected(QStringLiteral("-00:30:00")));
        view->setDurationOfSelected(1200);
        // With false the day is added to the selected programs themselves: Monday becomes Monday
        // and Wednesday, mask 5, and the program that had both stays as it was.
        view->copyToDays(We, false);
        // With true new programs are made for output 4, mask 8, beside the selected ones, which
        // turns two programs into four.
        view->copyToOutputs(0b1000, true);
        QCOMPARE(Programs(window->state().Programs),
                 Lines({"05:30:00 5 1 1200", "05:30:00 5 8 1200", "08:30:00 5 2 1200", "08:30:00 5 8 1200"}));
        // setTable and the four edits make five steps.
        QCOMPARE(window->undoStack()->index(), fullSteps + 5);
    }

    void theLayoutStaysAsDaysAreClicked()
    {
        WeekView *view = openShownWeekView();
        QVERIFY(view);
        setTable(SmallTable());
        auto *splitter = view->findChild<QSplitter *>(QStringLiteral("WeekSplitter"));
        QVERIFY(splitter);
        // Pending layout work is finished first, so the sizes noted here are settled ones and a
        // later difference can only come from a click.
        QApplication::processEvents();
        const QList<int> sizes = splitter->sizes();
        const QRect chartPlace = view->chartWidget()->geometry();
        WeekChartWidget *chart = view->chartWidget();
        const QRectF plot = chart->chart().plotArea();
        for (int day : {5, 0, 2, 6}) {
            // Three pixels from the right edge is late in the evening, where SmallTable has no
            // firing, so the click meets the day's row and no bar. Day 5, for example, is at 5.5
            // sevenths of the height.
            const QPoint inRow(int(plot.right() - 3), int(plot.top() + (day + 0.5) * plot.height() / 7));
            QTest::mouseClick(chart, Qt::LeftButton, {}, inRow);
            QApplication::processEvents();
            QCOMPARE(splitter->sizes(), sizes);
            QCOMPARE(chart->geometry(), chartPlace);
        }
        // The day names are whole in the chart.
        QVERIFY(chart->chart().plotArea().left()
                > QFontMetrics(QFont()).horizontalAdvance(QStringLiteral("Wednesday")));
    }

    void theSelectionFollowsItsProgram()
    {
        WeekView *view = openShownWeekView();
        QVERIFY(view);
        setTable(SmallTable());
        WeekChartWidget *chart = view->chartWidget();
        chart->setSelectedSlot(1); // 09:00
        // A store at 07:00 in row 3 is sorted in before it.
        window->commands().run([&] {
            // Slot 2 gets Tuesday 07:00, and sorting bank 1 gives 06:00, 07:00, 09:00. The
            // selected program thus moves from slot 1 to slot 2 within one command.
            test::StoreUsed(window->state().Programs, 2, 7, 0, 0, 0b1, Tu, 10);
            SortBank(window->state().Programs, 1);
        });
        QCOMPARE(window->state().Programs[2].OnHour, 9);
        QCOMPARE(chart->selection(), std::set<int>{2});
        // The widget and the chart it draws each report a selection, and the two have to agree
        // after the move.
        QCOMPARE(chart->chart().selectedSlots(), std::set<int>{2});
        // A table where another program stands there: nothing selected.
        ProgramTable other{};
        test::ResetAll(other);
        // The slot number is the same but the program is another one, so keeping the selection
        // would aim the next edit at a program the operator never chose.
        test::StoreUsed(other, 2, 13, 0, 0, 0b1, Tu, 10);
        setTable(other);
        QVERIFY(chart->selection().empty());
    }

    void findingsMarkOnlyTheFiringsInvolvedAndFollowTheBankFilter()
    {
        ProgramTable table{};
        test::ResetAll(table);
        test::StoreUsed(table, 50, 12, 0, 0, 0xFF, 127, 600); // every day, every output
        test::StoreUsed(table, 51, 12, 5, 0, 0b1, Mo, 10);    // Monday, within it
        setTable(table);
        WeekView *view = openShownWeekView();
        QVERIFY(view);
        const WeekChart &chart = view->chartWidget()->chart();
        // Seven firings of the daily program and one of Monday's.
        QCOMPARE(chart.firings().size(), size_t(8));
        std::vector<Firing> marked;
        // A finding names two programs, but only firings that overlap are marked: 12:05 on Monday
        // lies between 12:00 and 12:10 of the same day, and the six other days stay plain.
        for (size_t i = 0; i < chart.firings().size(); ++i) {
            if (chart.flaggedFiring(int(i)))
                marked.push_back(chart.firings()[i]);
        }
        QCOMPARE(marked.size(), size_t(2));
        QCOMPARE(marked[0].day(), 0);
        QCOMPARE(marked[1].day(), 0);

        QListWidget *findings = child<QListWidget>("FindingsList");
        QCOMPARE(findings->count(), 1);
        QCOMPARE(findings->wordWrap(), true);
        // Entry 1 is bank 1 and entry 2 is bank 2. Slots 50 and 51 are both in bank 2, so the
        // finding goes with the first choice and returns with the second.
        child<QComboBox>("BankFilter")->setCurrentIndex(1);
        QCOMPARE(findings->count(), 1);
        // The count is 1 either way. An entry that stands for a finding has its slot as user data,
        // and the "no findings" line has none.
        QCOMPARE(findings->item(0)->data(Qt::UserRole), QVariant()); // "no findings"
        child<QComboBox>("BankFilter")->setCurrentIndex(2);
        QCOMPARE(findings->item(0)->data(Qt::UserRole).toInt(), 51);
    }

    void theAgendaShowsWhatCarriesOver()
    {
        ProgramTable table{};
        test::ResetAll(table);
        test::StoreUsed(table, 0, 23, 0, 0, 0x80, 1 << 6, 7200); // Sunday 23:00, two hours on output 8
        setTable(table);
        WeekView *view = openShownWeekView();
        QVERIFY(view);
        // Shows Monday. The firing starts on Sunday at 23:00, 601200 seconds into the week, and
        // ends at 608400, an hour past the week's 604800, so it runs on into Monday. Monday's
        // agenda lists it with its start time.
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_1);
        QListWidget *agenda = child<QListWidget>("AgendaList");
        QCOMPARE(agenda->count(), 1);
        QVERIFY(agenda->item(0)->text().contains(QLatin1String("23:00:00")));
        QCOMPARE(agenda->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }

    void aShortFiringIsAClickTargetOfEightPixels()
    {
        ProgramTable table{};
        test::ResetAll(table);
        test::StoreUsed(table, 0, 12, 0, 0, 0b1, Mo, 5);
        setTable(table);
        WeekView *view = openShownWeekView();
        QVERIFY(view);
        const WeekChart &chart = view->chartWidget()->chart();
        const QRectF bar = chart.barOf(0);
        QVERIFY(bar.width() < 4);
        // The bar is narrower than four pixels, yet a click 3.5 pixels to either side of its
        // centre still finds it, and one 8 pixels away does not.
        QCOMPARE(chart.firingAt(bar.center() + QPointF(3.5, 0)), std::optional<int>(0));
        QCOMPARE(chart.firingAt(bar.center() - QPointF(3.5, 0)), std::optional<int>(0));
        QCOMPARE(chart.firingAt(bar.center() + QPointF(8, 0)), std::nullopt);
    }

    void fileMenuExportsByTheChosenName()
    {
        test::StoreUsed(window->state().Programs, 0, 7, 30, 0, 0b101, 31, 10);
        // The three exports take these names in order. The first has no ending and has to become
        // programs.csv; the other two choose picture and PDF by their endings.
        dialogs->saveAnswers << dir->path(QStringLiteral("programs")) << dir->path(QStringLiteral("week.png"))
                             << dir->path(QStringLiteral("week.pdf"));
        for (int i = 0; i < 3; ++i)
            child<QAction>("Export1")->trigger();
        QFile csv(dir->path(QStringLiteral("programs.csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // The days and outputs are written twice, as words and as their masks: Monday to Friday is
        // 31, outputs 1 and 3 are 5.
        QCOMPARE(csv.readAll(), QByteArray("program,bank,row,time,days,outputs,duration,mode,day_code,output_mask\r\n"
                                           "1,1,1,07:30:00,Mo Tu We Th Fr,1 3,10,i,31,5\r\n"));
        QImage image(dir->path(QStringLiteral("week.png")));
        QCOMPARE(image.size(), QSize(1600, 900));
        QFile pdf(dir->path(QStringLiteral("week.pdf")));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // The four characters that a PDF file begins with.
        QVERIFY(pdf.read(4) == "%PDF");
        QVERIFY(dialogs->messages.size() == 1); // only start-up's, for the missing language file
    }

    // Printing comes from a module that the window loads the first time:
    // the preview opens over the window with the report's pages in it.
    void fileMenuPrintsThroughTheLoadedModule()
    {
        test::StoreUsed(window->state().Programs, 0, 7, 30, 0, 0b101, 31, 10);
        QString title;
        int pages = -1;
        // Queued before the trigger, which does not return while the modal preview is open. The
        // timer runs inside the preview's own event loop and closes it.
        QTimer::singleShot(0, this, [&] {
            QWidget *preview = QApplication::activeModalWidget();
            if (!preview)
                return;
            title = preview->objectName() + QLatin1Char(':') + preview->windowTitle();
            // pages stays at -1 if the preview has no such widget, and the check below fails.
            if (auto *pagesWidget = preview->findChild<QPrintPreviewWidget *>())
                pages = pagesWidget->pageCount();
            preview->close();
        });
        child<QAction>("Print1")->trigger();
        QCOMPARE(title, QStringLiteral("PrintPreview:") + WeekViewTitle());
        QVERIFY(pages >= 1);
        QCOMPARE(dialogs->messages.size(), 1); // only start-up's, for the missing language file
    }

    void noPrinterFromAMissingOrForeignModule()
    {
        // One folder without a module and one with a file of the right name that is no library.
        // Both have to be passed over.
        QDir(dir->path(QString())).mkdir(QStringLiteral("empty"));
        QDir(dir->path(QString())).mkdir(QStringLiteral("foreign"));
        QFile foreign(dir->path(QStringLiteral("foreign/vorevudoder-print.so")));
        QVERIFY(foreign.open(QIODevice::WriteOnly));
        foreign.write("not a module");
        foreign.close();
        // Declared before the load that causes it. QtTest also fails the test if the warning does
        // not come, so the refused file has to be reported.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("vorevudoder-print")));
        QCOMPARE(LoadReportPrinter({dir->path(QStringLiteral("empty")), dir->path(QStringLiteral("foreign"))}),
                 nullptr);
    }

    void keepsItsGeometryBetweenRuns()
    {
        WeekView *view = openWeekView();
        view->resize(900, 500);
        // Closing the main window has to store the week view's geometry as well, and in the
        // preferences, as the next check shows.
        window->close();
        QVERIFY(QSettings(PreferencesPath(), QSettings::IniFormat).contains(QStringLiteral("WeekView/geometry")));
        // The settings file may be absent, but if it is there it has to stay short, with no
        // geometry written into it.
        QVERIFY(!QFile::exists(QStringLiteral("vorevudoder.cfg"))
                || QFile(QStringLiteral("vorevudoder.cfg")).size() < 64);

        // A second window stands for the next run of the program; it can know the size only from
        // what was stored.
        window = std::make_unique<TMyForm>(*backend, clock, *dialogs);
        window->startUp();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        WeekView *again = openWeekView();
        QVERIFY(again);
        QCOMPARE(again->size(), QSize(900, 500));
    }
};

} // namespace vv

QTEST_MAIN(vv::WeekViewTest)
#include "weekview_test.moc"
