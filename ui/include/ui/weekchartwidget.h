// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "chart/weekchart.h"
#include "programs/schedule.h"
#include "programs/weekedit.h"

#include <QKeyCombination>
#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>
#include <set>
#include <vector>

class QPainter;

namespace vv {

struct AppState;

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

// The keys that step the selected programs' time or duration: Ctrl with the
// arrow keys, and with Shift the larger step. No common desktop takes these
// by default (openbox, GNOME, KDE Plasma and Xfce keep Ctrl+Alt, Shift+Alt
// or Super with the arrows for their workspaces and tiling). Alt with the
// arrows (the small steps) works as well, where the desktop leaves it.
struct ChartStepKey {
    QKeyCombination key;
    int shift = 0;    // seconds the switch-on time moves
    int duration = 0; // seconds the duration changes
    const char *text; // its item in the context menu (WeekView context)
};
const std::vector<ChartStepKey> &ChartStepKeys();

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

    // While a drag runs: the label drawn at the pointer with the new time
    // (and the duration for a resize) and the snap it uses, and where it
    // stands. Empty while no drag runs.
    QString dragLabel() const;
    QRect dragLabelRect() const;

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
    // The chosen firing as the chart's accessible description.
    void announceCurrent();
    // Whole minutes unless Shift is held or seconds can be seen.
    bool snapsToMinutes(Qt::KeyboardModifiers modifiers) const;
    void paintDragLabel(QPainter &painter) const;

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
    QPointF m_pointer; // where the pointer is while dragging
    Qt::KeyboardModifiers m_dragModifiers;
};

} // namespace vv
