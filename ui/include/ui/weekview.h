// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "chart/weekchart.h"
#include "programs/schedule.h"
#include "programs/weekedit.h"

#include <QByteArray>
#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>
#include <set>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QListWidget;
class QSplitter;

namespace vv {

struct AppState;
class ProgramTableNotifier;

// What a drag on the chart asks: the time of the dragged programs moved by
// `seconds`, or their duration changed by `duration`, or the dragged program
// moved (or with `copy` copied) to another day.
struct ChartDrag {
    int slot = -1;     // the program under the pointer when the drag began
    int seconds = 0;   // the switch-on time moves by this
    int duration = 0;  // the duration changes by this (a drag of the right end)
    int day = -1;      // 0..6: the day row the program was dropped on; -1 for its own
    bool copy = false; // Ctrl held: a copy goes to that day
    bool resize = false;

    bool operator==(const ChartDrag &) const = default;
};

// Applies a drag to the table; `selection` are the programs it moves.
WeekEditResult ApplyChartDrag(ProgramTable &table, const std::set<int> &selection, const ChartDrag &drag);

// The chart of the week view: draws the week, zooms into a day or a few
// hours with the wheel and keys, shows a firing's details as its tooltip,
// and is an editor: it selects programs by their firings and reports the
// edits that the mouse and keys ask for, showing a drag as it goes.
class WeekChartWidget : public QWidget {
    Q_OBJECT
public:
    WeekChartWidget(const AppState &state, QWidget *parent = nullptr);

    WeekChart &chart() { return m_chart; }
    // Takes the table anew (the firings and the findings).
    void setFindings(const std::vector<Finding> &findings);
    // Shows the whole week, or day 0..6 alone, over the whole day.
    void showDays(int first, int count);
    // Zooms the time axis by factor (below 1 zooms in) about the second
    // `around` of the day; pans by `shift` seconds.
    void zoom(double factor, int around);
    void pan(int shift);
    // The programs selected; a single one replaces the selection.
    void setSelectedSlot(int slot);
    void setSelection(const std::set<int> &programs);
    const std::set<int> &selection() const { return m_selection; }
    void relayout();

    // The tooltip of a firing: program, day and time, outputs, duration,
    // and the program's findings.
    QString firingText(const Firing &firing) const;

signals:
    void firingClicked(int slot);
    // A key chose day 0..6 to zoom into, or -1 for the whole week.
    void dayChosen(int day);
    // The operator pressed the mouse in the row of day 0..6.
    void dayPointed(int day);
    void selectionChanged();
    // Edits asked for by the mouse or the keys; the view makes them.
    void dragFinished(const vv::ChartDrag &drag);
    void shiftRequested(int seconds);
    void durationStepRequested(int seconds);
    void deleteRequested();
    void duplicateRequested();
    void openRequested();
    void createRequested(int output, int day, int second);
    void menuRequested(const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool event(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // The drag that the pointer at `pos` with `modifiers` asks for.
    ChartDrag dragAt(const QPointF &pos, Qt::KeyboardModifiers modifiers) const;
    // Shows the table as the drag would leave it.
    void preview(const ChartDrag &drag);
    void endDrag();
    // Selects the next (or previous) firing in time order.
    void stepFiring(bool forward);
    // Whole minutes unless Shift is held or seconds can be seen.
    bool snapsToMinutes(Qt::KeyboardModifiers modifiers) const;

    const AppState &m_state;
    WeekChart m_chart;
    std::vector<Finding> m_findings;
    std::set<int> m_selection;
    std::optional<Firing> m_current; // the firing that Tab goes on from

    int m_pressedFiring = -1;
    Firing m_pressed;
    QPointF m_pressPos;
    bool m_pressOnEnd = false; // pressed at a bar's right end: the drag sets the duration
    bool m_dragging = false;
    ChartDrag m_drag;
};

// The week view: a window of its own with the week chart, the bank filter
// and the day choice above it, and the findings and the agenda of one day
// beside it. It follows every change that the notifier announces (without
// one, whenever tableChanged() is called), and keeps its geometry in the
// preferences file. Its edits change the table as one step each: the
// notifier announces them, so the history, the list and the editor follow.
class WeekView : public QWidget {
    Q_OBJECT
public:
    explicit WeekView(AppState &state, ProgramTableNotifier *notifier = nullptr, QWidget *parent = nullptr);

    // Reads the table, the findings and the agenda anew.
    void tableChanged();
    // Captions from the loaded language.
    void applyTexts();
    // Writes the window's geometry to the preferences file.
    void saveGeometryPreference() const;
    // Edits are refused while this answers false (the device is busy with
    // the table).
    void setEditGate(std::function<bool()> mayEdit) { m_mayEdit = std::move(mayEdit); }

    WeekChartWidget *chartWidget() const { return m_chart; }
    // The banks the filter shows.
    BankFilter bankFilter() const;

    // The edits of the context menu, on the selected programs.
    void copyToDays(int days, bool copy);
    void copyToOutputs(int outputs, bool copy);
    void duplicateSelected();
    void deleteSelected();
    // Moves by a typed "+hh:mm:ss" or "-hh:mm:ss"; false for a text that
    // is no such amount.
    bool shiftSelected(const QString &amount);
    void setDurationOfSelected(int seconds);
    // The last message of a refused edit; empty after an edit was made.
    QString message() const;

signals:
    // The operator clicked a firing or chose a finding: open its program.
    void programActivated(int slot);
    // The operator asked to print from the view (its button, or the print
    // key): the pages with the banks it shows.
    void printRequested(vv::BankFilter banks);

protected:
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fillFindings();
    void fillAgenda();
    void dayChoiceChanged(int index);
    void setAgendaDay(int day);
    // Makes an edit on the table and records it as one step; selects the
    // programs it left, or says why it was refused.
    void edit(const std::function<WeekEditResult(ProgramTable &)> &change);
    void followChange(const ProgramTable &before);
    void showMenu(const QPoint &globalPos);
    void askDays(bool outputs);
    void askShift();
    void askDuration();
    void rememberGeometry();
    std::vector<int> selectedSlots() const;

    AppState &m_state;
    ProgramTableNotifier *m_notifier;
    std::function<bool()> m_mayEdit;
    QComboBox *m_filter;
    QComboBox *m_days;
    QPushButton *m_print;
    QLabel *m_message;
    WeekChartWidget *m_chart;
    QSplitter *m_splitter;
    QLabel *m_findingsLabel;
    QListWidget *m_findingsList;
    QLabel *m_agendaLabel;
    QListWidget *m_agendaList;
    std::vector<Finding> m_findings;
    int m_agendaDay = 0;
    int m_lastDuration = 5;
    bool m_editing = false;
    QByteArray m_geometry; // the last place and size seen while shown
};

} // namespace vv
