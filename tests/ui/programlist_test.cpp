// SPDX-License-Identifier: GPL-3.0-or-later
// The program list screen, driven as the operator drives it: clicks and
// keys arrive while OpenProgramList waits.

#include "base/codepage.h"
#include "core/appstate.h"
#include "core/tablenotifier.h"
#include "programs/programtable.h"
#include "ui/editorpanel.h"
#include "ui/programlistscreen.h"

#include "support/recordingui.h"
#include "support/slothelpers.h"
#include "support/widgetdriver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <chrono>
#include <functional>
#include <memory>

namespace vv {
namespace {

// What the screen showed when it started a wait.
struct Shot {
    // Row texts in list order, copied out, so a later wait can be compared with an earlier one
    // after the list has changed.
    QStringList rows;
    // Row within the bank, counted from 0; -1 when no row is selected.
    int selectedRow = -1;
    // Index into the whole program table, not the row: row 0 of bank 2 is slot 50.
    int currentSlot = -1;
    QString caption; // of the editor
    QString hour;    // Editbeora
    // Read before the step of this wait runs, so it holds the code that ended the wait before it,
    // or Pending on the first wait after init.
    WaitEnd codeAtEntry = WaitEnd::Pending;
    bool visible = false;
};

// Waits like the main window does, with the operator's next step run
// inside each wait; with no step left it presses the exit button.
class WaitingUi : public test::RecordingUi {
public:
    // The callback captures this and writes code through it, so the object must stay at one
    // address; the fixture keeps it behind a unique_ptr.
    WaitingUi()
        : steps([this] { code = WaitEnd::Exit; }, std::chrono::seconds(5))
    {
    }

    // The screen's constructor is given this variable, so the object has to outlive the screen.
    WaitEnd code = WaitEnd::Pending; // the wait code the screen sets
    test::OperatorSteps steps;
    std::function<void()> onWait;
    std::function<void()> exitStep;

    // The hook runs before the step, so each shot shows the result of the step before it. Two
    // steps that leave the screen open give three shots: shots[0] before the first, shots[1] after
    // the first, shots[2] after the second, just before the exit button is pressed.
    WaitEnd modalWait() override
    {
        // An empty std::function throws when called, and the hook stays empty until init sets it.
        if (onWait)
            onWait();
        return steps.wait(code, exitStep);
    }
};

// A used slot: the hour given, every workday, output 1 for 10 seconds.
void useSlot(ProgramTable &table, int slot, int hour)
{
    // 31 is the day mask 0b11111, bits 0 to 4. Bit n belongs to item n of CLBweekbe, so ticking
    // item 6 adds 64.
    test::StoreUsed(table, slot, hour, 0, 0, 1, 31, 10);
}

// Pads the hour to two digits, as the rows show it: 6 gives "06:00:00".
QString hhmmss(int hour)
{
    return QStringLiteral("%1:00:00").arg(hour, 2, 10, QLatin1Char('0'));
}

} // namespace

// Qt Test calls init before and cleanup after each test function and each data row, so every case
// starts with an empty table, new widgets and no shots. A test fills slots, calls run with the
// operator's steps, then checks the shots for what was shown along the way and state for what was
// stored.
class ProgramListTest : public QObject {
    Q_OBJECT

private:
    // The members below depend on the ones above: the notifier on state->Programs, the screen on
    // state, notifier and ui.
    std::unique_ptr<AppState> state;
    std::unique_ptr<ProgramTableNotifier> notifier;
    std::unique_ptr<WaitingUi> ui;
    std::unique_ptr<QWidget> host;
    // Not owned here: host is its parent and deletes it. The pointer is stale from cleanup until
    // the next init.
    ProgramListScreen *screen = nullptr;
    std::vector<Shot> shots;

    template <class T>
    T *child(const char *name) const
    {
        // Controls are looked up by object name on each call, so a wrong name shows up at run
        // time, not when compiling.
        return test::FindControl<T>(screen, name);
    }
    QListWidget *list() const { return child<QListWidget>("ListaBox1"); }
    QLineEdit *edit(const char *name) const { return child<QLineEdit>(name); }

    // The text table holds code page 1250 bytes, so letters such as ő have to be converted on the
    // way in.
    void setText(int n, const QString &text) { state->Texts.store(n, ToCp1250(text)); }

    // Operator actions, for use inside steps.
    void clickRow(int row, Qt::KeyboardModifiers modifiers = {}) const
    {
        QListWidget *l = list();
        // visualItemRect is in viewport coordinates, so the click has to go to the viewport and
        // not to the list itself. The row must be scrolled into view for the point to hit it.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, modifiers, l->visualItemRect(l->item(row)).center());
    }
    void press(const char *button) const { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
    void type(const char *field, const QString &text) const
    {
        QLineEdit *e = edit(field);
        // Cleared first, so the keys replace the old entry. Key events, unlike setText, pass
        // through the field's own input limits.
        e->clear();
        QTest::keyClicks(e, text);
    }

    // Runs the screen on `bank` through `steps`, then leaves it.
    void run(int bank, std::initializer_list<std::function<void()>> steps)
    {
        // Loaded before opening, because OpenProgramList returns only once the screen has been
        // left; the steps run inside that call.
        ui->steps.load(steps);
        screen->OpenProgramList(bank);
        QVERIFY2(!ui->steps.stalled(), "a step set no wait code");
        QVERIFY(ui->steps.finished());
    }

    Shot takeShot() const
    {
        Shot s;
        QListWidget *l = list();
        for (int i = 0; i < l->count(); ++i)
            s.rows << l->item(i)->text();
        // Asks for the selection and not the current row: a Ctrl-click takes the selection away
        // while the row stays current, and that case must give -1.
        const QList<QListWidgetItem *> selected = l->selectedItems();
        s.selectedRow = selected.isEmpty() ? -1 : l->row(selected.front());
        s.currentSlot = state->CurrentSlot;
        s.caption = screen->editor()->title();
        s.hour = edit("Editbeora")->text();
        s.codeAtEntry = ui->code;
        s.visible = screen->isVisible();
        return s;
    }

private slots:
    void init()
    {
        // Built in order of dependence: the table is emptied and the texts are stored before the
        // screen that reads them exists.
        state = std::make_unique<AppState>();
        test::ResetAll(state->Programs);
        notifier = std::make_unique<ProgramTableNotifier>(state->Programs);
        setText(64, QStringLiteral("Programok"));
        setText(65, QStringLiteral("Sor"));
        setText(66, QStringLiteral("Napok"));
        setText(67, QStringLiteral("Idő"));
        setText(68, QStringLiteral("Időzítés"));
        setText(69, QStringLiteral("üres"));
        setText(70, QStringLiteral("Nincs kijelölt sor"));
        setText(72, QStringLiteral("Óra 0-23"));
        setText(77, QStringLiteral("Kimenet"));

        ui = std::make_unique<WaitingUi>();
        host = std::make_unique<QWidget>();
        host->resize(722, 612);
        // One ui object fills two parameters, and its code goes in as a third, so what the screen
        // writes there is what modalWait watches.
        screen = new ProgramListScreen(*state, *notifier, *ui, *ui, ui->code, host.get());
        screen->setGeometry(1, 1, 720, 610);
        host->show();
        host->activateWindow();
        // Keyboard focus only works in an active window; without this wait the tests that use
        // setFocus, Tab or keys sent to the window would depend on timing. The screen itself stays
        // hidden until it is opened.
        QVERIFY(QTest::qWaitForWindowActive(host.get()));

        shots.clear();
        // Set after shots.clear(), so shots[0] is the first wait of the test. A second run in the
        // same test adds to the same list.
        ui->onWait = [this] { shots.push_back(takeShot()); };
        ui->exitStep = [this] { press("ListaButton3"); };
    }

    void cleanup()
    {
        // The host goes first because it deletes the screen, which refers to the other three;
        // state goes last because the notifier refers to its table. Left to the next init, the old
        // state would be replaced while the old screen still pointed to it.
        host.reset();
        ui.reset();
        notifier.reset();
        state.reset();
    }

    void opensEmptyBankAndLeaves()
    {
        // The spy has to exist before run, since both signals are sent during that call.
        QSignalSpy menus(screen, &ProgramListScreen::menusEnabledChanged);
        QVERIFY(!screen->isVisible());
        // With no steps the only wait gets the exit button, which gives exactly one shot.
        run(2, {});

        QCOMPARE(shots.size(), size_t(1));
        const Shot &s = shots[0];
        QVERIFY(s.visible);
        QCOMPARE(child<QLabel>("ListaLabel1")->text(), QStringLiteral(" Programok  2"));
        QCOMPARE(child<QLabel>("ListaLabel2")->text(),
                 QStringLiteral("        Sor      Napok                Idő   Időzítés  Kimenet"));
        QCOMPARE(s.rows.size(), 50);
        QCOMPARE(s.rows.front(), QStringLiteral("01.:    üres"));
        QCOMPARE(s.rows.back(), QStringLiteral("50.:    üres"));
        QCOMPARE(s.selectedRow, 0);
        // Bank 2 starts at slot 50. Rows are numbered within the bank, "01." to "50.", while the
        // editor's caption is the slot plus one, here 51.
        QCOMPARE(s.currentSlot, 50);
        QCOMPARE(s.caption, QStringLiteral("51"));
        QCOMPARE(s.codeAtEntry, WaitEnd::Pending); // the screen's own selection is no operator click

        QVERIFY(!screen->isVisible());
        // One signal on opening, with false, and one on leaving, with true.
        QCOMPARE(menus.size(), 2);
        QCOMPARE(menus[0][0].toBool(), false);
        QCOMPARE(menus[1][0].toBool(), true);
        QCOMPARE(state->ModifiedFlag, 0);
    }

    void storeSortsBankAndSelectsFirstEmptyRow()
    {
        // Slot 1 is left empty between 8:00 and 7:00. Storing 6:00 there gives 6, 7, 8 after
        // sorting, so the new program moves from row 1 to row 0 and the first empty row is 3.
        useSlot(state->Programs, 0, 8);
        useSlot(state->Programs, 2, 7);
        run(1, {
                   [this] { clickRow(1); },
                   [this] {
                       type("Editbeora", QStringLiteral("06"));
                       child<QListWidget>("CLBrele")->item(0)->setCheckState(Qt::Checked);
                       press("ListaButton2");
                   },
               });

        QCOMPARE(shots.size(), size_t(3));
        QCOMPARE(shots[1].selectedRow, 1);
        QCOMPARE(shots[1].currentSlot, 1);
        QCOMPARE(shots[1].codeAtEntry, WaitEnd::RowSelected);
        const Shot &after = shots[2];
        QCOMPARE(after.codeAtEntry, WaitEnd::Store);
        QVERIFY2(after.rows[0].contains(hhmmss(6)), qPrintable(after.rows[0]));
        QVERIFY2(after.rows[1].contains(hhmmss(7)), qPrintable(after.rows[1]));
        QVERIFY2(after.rows[2].contains(hhmmss(8)), qPrintable(after.rows[2]));
        QCOMPARE(after.rows[3], QStringLiteral("04.:    üres"));
        QCOMPARE(after.selectedRow, 3);
        QCOMPARE(after.currentSlot, 3);
        QCOMPARE(after.caption, QStringLiteral("4"));
        QCOMPARE(state->ModifiedFlag, 1);
        QVERIFY(ui->messages.isEmpty());
    }

    void storeIntoFullBankSelectsFirstRow()
    {
        for (int slot = 50; slot < 100; ++slot)
            useSlot(state->Programs, slot, 10);
        // Row 4 is clicked first, so that ending on row 0 shows a move and not just the selection
        // made on opening.
        run(2, {[this] { clickRow(4); }, [this] { press("ListaButton2"); }});
        QCOMPARE(shots.back().selectedRow, 0);
        QCOMPARE(shots.back().currentSlot, 50);
    }

    void deleteEmptiesOnlyTheSelectedRow()
    {
        // Each row has its own hour, so a row that moved up into the gap would be noticed.
        for (int slot = 0; slot < 10; ++slot)
            useSlot(state->Programs, slot, slot + 1);
        run(1, {[this] { clickRow(4); }, [this] { press("ListaButton1"); }});

        QCOMPARE(shots.size(), size_t(3));
        const Shot &before = shots[1];
        const Shot &after = shots[2];
        QCOMPARE(after.rows[4], QStringLiteral("05.:    üres"));
        for (int row = 0; row < 50; ++row) {
            // Unlike Store, Delete does not sort: the gap stays where it is and the selection
            // stays on it.
            if (row != 4)
                QCOMPARE(after.rows[row], before.rows[row]);
        }
        QCOMPARE(after.selectedRow, 4);
        QCOMPARE(after.currentSlot, 4);
        // What the editor shows as the hour of an emptied slot.
        QCOMPARE(after.hour, QStringLiteral("12"));
        QCOMPARE(state->Programs[4].Outputs, 0);
        QCOMPARE(state->ModifiedFlag, 0);
    }

    void rejectedStoreKeepsRowsAndEntries()
    {
        useSlot(state->Programs, 0, 8);
        // A copy and not a reference, so it can be compared after the run.
        const ProgramSlot kept = state->Programs[0];
        run(1, {[this] {
                // 24 is the first hour past the range. Row 0 needs no click, as opening selects
                // it.
                type("Editbeora", QStringLiteral("24"));
                press("ListaButton2");
            }});

        QCOMPARE(ui->messages, QStringList{QStringLiteral("Óra 0-23")});
        QCOMPARE(shots.size(), size_t(2));
        QCOMPARE(shots[1].rows, shots[0].rows);
        QCOMPARE(shots[1].selectedRow, 0);
        // The refused entry stays in the field, so the operator can correct it.
        QCOMPARE(shots[1].hour, QStringLiteral("24"));
        QCOMPARE(state->Programs[0].OnHourText, kept.OnHourText);
        QCOMPARE(state->ModifiedFlag, 0);
    }

    // A program of 1620 s (from the week view or a file) shows its duration
    // as it is; a Store with that field left alone keeps it and takes the
    // new day. A typed 1621 is refused, and the refused Store changes
    // nothing in the slot. The keys and clicks go through the window.
    void longDurationKeptAndRefusedStoreChangesNothing()
    {
        useSlot(state->Programs, 0, 8);
        state->Programs[0].Duration = 1620;
        // The slot holds the duration both as a number and as text, so both are set to agree.
        state->Programs[0].DurationText = "1620";
        QWindow *handle = host->windowHandle();
        // Sent to the window and not to the widget, so Qt itself finds the target and gives it
        // focus, as with a real mouse. The handle exists because init has shown the host.
        const auto clickInWindow = [&](QWidget *widget) {
            QTest::mouseClick(handle, Qt::LeftButton, {}, widget->mapTo(host.get(), widget->rect().center()));
        };
        QString shown;
        run(1, {[&] {
                shown = edit("Editidozites")->text();
                child<QListWidget>("CLBweekbe")->item(6)->setCheckState(Qt::Checked);
                clickInWindow(child<QPushButton>("ListaButton2"));
            }});
        QCOMPARE(shown, QStringLiteral("1620"));
        QVERIFY(ui->messages.isEmpty());
        QCOMPARE(state->Programs[0].Duration, 1620);
        QCOMPARE(state->Programs[0].DurationText, std::string("1620"));
        QCOMPARE(state->Programs[0].OnDays, 31 | 64);

        const ProgramSlot kept = state->Programs[0];
        // Cleared because the successful Store above sets it; the check at the end is about the
        // refused one alone.
        state->ModifiedFlag = 0;
        run(1, {[&] {
                // The click gives the field focus, End goes behind "1620", Backspace leaves "162"
                // and the key makes it "1621".
                clickInWindow(edit("Editidozites"));
                QTest::keyClick(handle, Qt::Key_End);
                QTest::keyClick(handle, Qt::Key_Backspace);
                QTest::keyClick(handle, '1');
                // A valid change next to the bad one: if the days were written before the duration
                // was checked, bit 32 would show up in the slot.
                child<QListWidget>("CLBweekbe")->item(5)->setCheckState(Qt::Checked);
                clickInWindow(child<QPushButton>("ListaButton2"));
            }});
        // Messages add up over both runs, and the first run left none.
        QCOMPARE(ui->messages.size(), 1);
        QCOMPARE(state->Programs[0], kept);
        QCOMPARE(state->ModifiedFlag, 0);
    }

    void longTextsAreShownWhole()
    {
        const QString longTitle(60, QLatin1Char('T'));
        setText(64, longTitle);
        // Only a program file brings such an output word; its value is 165.
        useSlot(state->Programs, 1, 8);
        state->Programs[1].OutputsText = std::string(80, '0') + "165";
        state->Programs[1].Outputs = 165;
        QLabel *title = child<QLabel>("ListaLabel1");
        QListWidget *rows = list();
        int titleRoom = 0;
        int rowRoom = 0;
        int rowText = 0;
        run(1, {[&] {
                // Measured inside the step, while the screen is open and laid out. The step
                // presses exit itself, so there is only one shot.
                titleRoom = title->contentsRect().width();
                rowRoom = rows->visualItemRect(rows->item(1)).width();
                rowText = rows->fontMetrics().horizontalAdvance(rows->item(1)->text());
                press("ListaButton3");
            }});

        QCOMPARE(title->text(), QStringLiteral(" ") + longTitle + QStringLiteral("  1"));
        QVERIFY(titleRoom >= title->fontMetrics().horizontalAdvance(title->text()));
        QVERIFY(shots[0].rows[1].endsWith(QString(80, QLatin1Char('0')) + QStringLiteral("165")));
        QVERIFY2(rowRoom >= rowText, qPrintable(QStringLiteral("%1 < %2").arg(rowRoom).arg(rowText)));
    }

    void enterPressesTheFocusedButtonOrDeletes_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("deletes");
        // Return in a field or a list acts as Delete; on the focused Store button it presses that
        // button.
        QTest::newRow("hour field") << QStringLiteral("Editbeora") << true;
        QTest::newRow("duration field") << QStringLiteral("Editidozites") << true;
        QTest::newRow("list") << QStringLiteral("ListaBox1") << true;
        QTest::newRow("weekday list") << QStringLiteral("CLBweekbe") << true;
        QTest::newRow("store button") << QStringLiteral("ListaButton2") << false;
    }

    void enterPressesTheFocusedButtonOrDeletes()
    {
        QFETCH(QString, control);
        QFETCH(bool, deletes);
        useSlot(state->Programs, 0, 8);
        run(1, {[&] {
                // Looked up as a plain QWidget because the rows name fields, lists and a button.
                QWidget *w = screen->findChild<QWidget *>(control);
                QVERIFY(w);
                w->setFocus();
                QTest::keyClick(w, Qt::Key_Return);
            }});

        QCOMPARE(shots.size(), size_t(2));
        QCOMPARE(shots[1].codeAtEntry, deletes ? WaitEnd::Delete : WaitEnd::Store);
        // useSlot sets output 1, which Store leaves as it was and Delete clears to 0.
        QCOMPARE(state->Programs[0].Outputs, deletes ? 0 : 1);
        QCOMPARE(shots[1].rows[0] == QStringLiteral("01.:    üres"), deletes);
    }

    void otherRowDiscardsUnstoredEntries()
    {
        useSlot(state->Programs, 0, 8);
        useSlot(state->Programs, 1, 9);
        run(1, {
                   [this] {
                       type("Editbeora", QStringLiteral("15"));
                       // The arrow key selects a row just as a click does and ends the wait with
                       // the same code.
                       QTest::keyClick(list(), Qt::Key_Down);
                   },
                   [this] { clickRow(0); },
               });

        QCOMPARE(shots.size(), size_t(3));
        QCOMPARE(shots[1].codeAtEntry, WaitEnd::RowSelected);
        QCOMPARE(shots[1].selectedRow, 1);
        QCOMPARE(shots[1].caption, QStringLiteral("2"));
        QCOMPARE(shots[1].hour, QStringLiteral("09"));
        QCOMPARE(shots[2].selectedRow, 0);
        // Back on row 0 the hour is 08 from the table, not the 15 typed there earlier.
        QCOMPARE(shots[2].hour, QStringLiteral("08"));
        QCOMPARE(state->Programs[0].OnHour, 8);
        QCOMPARE(state->ModifiedFlag, 0);
    }

    void deselectedRowShowsMessageAndKeepsWaiting()
    {
        useSlot(state->Programs, 0, 8);
        // Row 0 is already selected on opening, so a Ctrl-click takes the selection away.
        run(1, {
                   [this] { clickRow(0, Qt::ControlModifier); },
                   [this] { press("ListaButton1"); },
               });

        QCOMPARE(ui->messages, QStringList{QStringLiteral("Nincs kijelölt sor")});
        QCOMPARE(shots.size(), size_t(3));
        QCOMPARE(shots[1].selectedRow, -1);
        QCOMPARE(shots[1].rows, shots[0].rows);
        // Delete still works on the slot the editor shows, and selects it again.
        QCOMPARE(shots[2].selectedRow, 0);
        QCOMPARE(state->Programs[0].Outputs, 0);
    }

    void applyTextsReplacesCaptionsAndWeekdays()
    {
        // A table apart from state->Texts, applied while the screen is closed, so no run is
        // needed.
        TextTable texts;
        const struct {
            int text;
            const char *control;
        } captions[] = {
            {112, "ListaButton2"}, {113, "ListaButton1"}, {114, "ListaButton3"},
            {115, "Btnmind"},      {116, "Btnhkn"},       {117, "Btnhv"},
        };
        for (const auto &c : captions)
            texts.store(c.text, "button " + std::to_string(c.text));
        texts.store(108, "label 108");
        texts.store(109, "label 109");
        // Markup in a text has to appear as typed. A label left on automatic format would show 110
        // in bold and drop the tags.
        texts.store(110, "label <b>110</b>");
        for (int i = 0; i < 7; ++i)
            texts.store(30 + i, ToCp1250(QStringLiteral("nap%1 ő").arg(i)));

        QListWidget *days = child<QListWidget>("CLBweekbe");
        // Ticked beforehand to show that applying texts leaves all seven days unticked.
        days->item(2)->setCheckState(Qt::Checked);
        screen->applyTexts(texts);

        for (const auto &c : captions)
            QCOMPARE(child<QPushButton>(c.control)->text(), QStringLiteral("button %1").arg(c.text));
        QCOMPARE(child<QLabel>("Label1")->text(), QStringLiteral("label 108"));
        QCOMPARE(child<QLabel>("Label2")->text(), QStringLiteral("label 109"));
        QCOMPARE(child<QLabel>("Label3")->text(), QStringLiteral("label <b>110</b>"));
        QCOMPARE(child<QLabel>("Label3")->textFormat(), Qt::PlainText);
        QCOMPARE(days->count(), 7);
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(days->item(i)->text(), QStringLiteral("nap%1 ő").arg(i));
            QCOMPARE(days->item(i)->checkState(), Qt::Unchecked);
        }
    }

    void keyboardOrder()
    {
        const QStringList expected = {
            QStringLiteral("ListaBox1"),    QStringLiteral("ListaButton1"), QStringLiteral("ListaButton2"),
            QStringLiteral("ListaButton3"), QStringLiteral("Editbeora"),    QStringLiteral("Editbeperc"),
            QStringLiteral("CLBrele"),      QStringLiteral("Editidozites"), QStringLiteral("Editbemp"),
            QStringLiteral("CLBweekbe"),    QStringLiteral("Btnhkn"),       QStringLiteral("Btnhv"),
            QStringLiteral("Btnmind"),
        };
        QStringList seen;
        run(1, {[&] {
                list()->setFocus();
                // Each name is noted before Tab is pressed, so 13 names check 12 moves; where the
                // last Tab leads is not checked.
                for (int i = 0; i < expected.size(); ++i) {
                    seen << QApplication::focusWidget()->objectName();
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                }
                // Moving the focus sets no wait code, so the step has to end the wait itself.
                press("ListaButton3");
            }});
        QCOMPARE(seen, expected);
    }
};

} // namespace vv

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included below it.
QTEST_MAIN(vv::ProgramListTest)
#include "programlist_test.moc"
