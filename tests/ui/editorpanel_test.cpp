// SPDX-License-Identifier: GPL-3.0-or-later
// The program editor panel on its own, against the table: what it shows of
// a slot, and what the operator's checks and buttons do to the fields.

#include "core/appstate.h"
#include "programs/programtable.h"
#include "ui/editorpanel.h"

#include "support/recordingui.h"
#include "support/slothelpers.h"
#include "support/widgetdriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <array>
#include <memory>

namespace vv {

// Builds an editor panel on a bare AppState and a recording UI, then compares what its widgets and
// fields() show with the slot behind them. A case fills a slot where it needs one, calls
// LoadEditor() to bring the current slot into the widgets, and then acts on them by key, click or
// StoreEditor(). The panel works on the same state the test holds, so slot values, the modified
// flag and the recorded messages can be read directly afterwards.
class EditorPanelTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<AppState> state;
    std::unique_ptr<test::RecordingUi> ui;
    std::unique_ptr<EditorPanel> panel;

    template <class T>
    T *child(const char *name) const
    {
        return test::FindControl<T>(panel.get(), name);
    }
    QString outputLabel() const { return child<QLabel>("Labelkimdec")->text(); }

private slots:
    void init()
    {
        state = std::make_unique<AppState>();
        test::ResetAll(state->Programs);
        // No language file is loaded here, so the texts the cases look for are put in by hand: 77
        // begins the output label, 72 is the message of a refused hour.
        state->Texts.store(72, "hour out of range");
        state->Texts.store(77, "Out");
        ui = std::make_unique<test::RecordingUi>();
        panel = std::make_unique<EditorPanel>(*state, *ui);
        // A child of a window that is not shown reports isVisible() as false, so without this the
        // check for a hidden field would pass whatever the panel did.
        panel->show();
    }

    void cleanup()
    {
        // The panel was constructed from the other two objects, so it goes before them.
        panel.reset();
        ui.reset();
        state.reset();
    }

    void loadShowsSlotTextsAndChecks()
    {
        ProgramSlot &s = state->Programs[57];
        s.OnHourText = "7";
        s.OnMinuteText = "05";
        s.OnSecondText = "03";
        s.DurationText = "005";
        // Masks count from bit 0: 96 = 32 + 64 is the sixth and seventh day, and 129 = 1 + 128
        // below is the first and eighth output.
        s.OnDaysText = "96";
        s.OutputsText = "129";
        s.Outputs = 129;
        state->CurrentSlot = 57;
        panel->LoadEditor();

        // The title counts slots from one, so slot 57 reads 58.
        QCOMPARE(panel->title(), QStringLiteral("58"));
        QCOMPARE(child<QLineEdit>("Editbeora")->text(), QStringLiteral("7"));
        QCOMPARE(child<QLineEdit>("Editidozites")->text(), QStringLiteral("005"));
        const EditorFields f = panel->fields();
        QCOMPARE(f.Days, (std::array<bool, 7>{false, false, false, false, false, true, true}));
        QCOMPARE(f.Outputs, (std::array<bool, 8>{true, false, false, false, false, false, false, true}));
        QCOMPARE(outputLabel(), QStringLiteral("Out: 129"));
        QVERIFY(!child<QLineEdit>("Editkiora")->isVisible());
    }

    void checkingAnOutputUpdatesTheLabel()
    {
        panel->LoadEditor();
        QCOMPARE(outputLabel(), QStringLiteral("Out: 000"));
        QListWidget *outputs = child<QListWidget>("CLBrele");
        outputs->setFocus();
        // Space toggles the current item of the focused list. Row 2 is bit 2, hence 4, shown with
        // three digits.
        outputs->setCurrentRow(2);
        QTest::keyClick(outputs, Qt::Key_Space);
        QCOMPARE(outputs->item(2)->checkState(), Qt::Checked);
        QCOMPARE(outputLabel(), QStringLiteral("Out: 004"));
        QCOMPARE(state->Programs[0].Outputs, 0); // nothing reaches the slot before a store
    }

    void dayButtonsSetTheWeekdayChecks_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("days");
        QTest::newRow("workdays") << QStringLiteral("Btnhkn") << 31;
        QTest::newRow("weekend") << QStringLiteral("Btnhv") << 96;
        QTest::newRow("every day") << QStringLiteral("Btnmind") << 127;
    }

    void dayButtonsSetTheWeekdayChecks()
    {
        QFETCH(QString, button);
        QFETCH(int, days);
        state->Programs[0].OnDaysText = "12"; // Wednesday and Thursday, replaced by every button
        panel->LoadEditor();
        QTest::mouseClick(panel->findChild<QPushButton *>(button), Qt::LeftButton);
        const EditorFields f = panel->fields();
        int shown = 0;
        for (int i = 0; i < 7; ++i)
            shown |= int(f.Days[size_t(i)]) << i;
        // A button that merely added its days to the stored 12 would still give 31 and 127, but
        // the weekend would come out as 96 + 12 = 108.
        QCOMPARE(shown, days);
    }

    void overlongSlotTextIsShownWholeAndRefused()
    {
        // Cut to the field's two characters this would read 12, a valid hour, and a store would
        // change the program unnoticed.
        state->Programs[0].OnHourText = "120";
        panel->LoadEditor();
        QLineEdit *hour = child<QLineEdit>("Editbeora");
        QCOMPARE(hour->text(), QStringLiteral("120"));
        QVERIFY(!panel->StoreEditor());
        QCOMPARE(ui->messages, QStringList{QStringLiteral("hour out of range")});
        QCOMPARE(state->ModifiedFlag, 0);

        // A slot that fits brings the operator's typing limit back.
        state->CurrentSlot = 1;
        panel->LoadEditor();
        QCOMPARE(hour->maxLength(), 2);
        hour->clear();
        QTest::keyClicks(hour, QStringLiteral("123"));
        QCOMPARE(hour->text(), QStringLiteral("12"));
    }
};

} // namespace vv

// QTEST_MAIN supplies a main() with the QApplication that widgets need.
QTEST_MAIN(vv::EditorPanelTest)
#include "editorpanel_test.moc"
