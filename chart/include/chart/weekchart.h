// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "programs/schedule.h"

#include <QColor>
#include <QRectF>
#include <QStringList>

#include <optional>
#include <set>
#include <vector>

class QPainter;

namespace vv {

// A time of day as the printed timetable and the chart's labels write it:
// "hh:mm", with ":ss" only when the seconds are not zero.
QString ShortTimeText(int secondOfDay);

// Which bank's programs a week chart shows.
enum class BankFilter { Both, Bank1, Bank2 };

// The week drawn as day rows of eight lanes, one per output, against the
// hours of the day: each firing is a bar of its duration in the colour of
// its output (never narrower than a mark that can be seen, so a one-second
// bell shows), continued into the next day's row when it runs past
// midnight and from Sunday into Monday. The firings that take part in a
// finding are marked (for a pair of programs, only those that meet).
// It draws on any painter, so the window, the printer, PDF pages and
// images show the same picture, and it answers which firing lies under a
// point. Coordinates are pixels at 96 per inch.
class WeekChart {
public:
    // The firings and the programs with findings, from a table.
    void setTable(const ProgramTable &table, const std::vector<Finding> &findings);
    void setFilter(BankFilter filter);
    // The day rows shown: first day 0..6 (Monday first) and how many.
    void setDays(int first, int count);
    // The part of each day shown, in seconds after midnight, from < to.
    void setTimeWindow(int from, int to);
    // The names at the left of the day rows, Monday first.
    void setDayNames(const QStringList &names);
    // The legend's word for the mark of a finding.
    void setFindingsLabel(const QString &label);
    // A program drawn with a stronger outline; -1 for none.
    void setSelectedSlot(int slot);
    // Each firing's time written at its bar, on the bar's own lane, where
    // the chart has room for it: a label that would run into another is
    // left out (timeLabels() says which stand).
    void setTimeLabels(bool on);
    // The programs drawn with a stronger outline.
    void setSelectedSlots(const std::set<int> &programs);
    // The programs whose rows a sun rule computes: a small sun marks the
    // start of their bars, and the legend names the mark with `label`.
    void setSunSlots(const std::set<int> &programs, const QString &label);
    const std::set<int> &sunSlots() const { return m_sunSlots; }

    // Places the chart in `area` and computes where every bar goes.
    void layout(const QRectF &area);
    void paint(QPainter &painter) const;

    // The firing (an index into firings()) under a point, if any. A bar
    // narrower than a click target answers within the target around it.
    std::optional<int> firingAt(const QPointF &point) const;
    // The bar under a point, as drawn: where a drag on it begins.
    QRectF barAt(const QPointF &point) const;
    // The output 1..8 of the lane under a point of the plot area.
    std::optional<int> outputAt(const QPointF &point) const;
    // Seconds of the day per pixel across the plot area.
    double secondsPerPixel() const;
    // Where the first bar of a firing is drawn; empty when it is not shown.
    QRectF barOf(int firing) const;
    // The day 0..6 and second of the day at a point of the plot area.
    std::optional<int> dayAt(const QPointF &point) const;
    int secondAt(double x) const;

    const std::vector<Firing> &firings() const { return m_firings; }
    bool flagged(int slot) const { return m_flagged.count(slot) != 0; }
    // Whether firing (an index into firings()) takes part in a finding.
    bool flaggedFiring(int firing) const { return m_flaggedFirings.count(firing) != 0; }
    const std::set<int> &selectedSlots() const { return m_selected; }
    // Whether firing (an index into firings()) has a bar in the layout.
    bool shown(int firing) const { return firing >= 0 && size_t(firing) < m_shown.size() && m_shown[size_t(firing)]; }
    int firstDay() const { return m_firstDay; }
    int dayCount() const { return m_dayCount; }
    int timeFrom() const { return m_from; }
    int timeTo() const { return m_to; }
    QRectF plotArea() const { return m_plot; }

    // Where each firing's time label stands (with setTimeLabels): the box
    // and the firing (an index into firings()). A shown firing missing here
    // had no room.
    struct TimeLabel {
        QRectF box;
        int firing;
    };
    std::vector<TimeLabel> timeLabels() const;

    // The colour of output 1..8.
    static QColor OutputColour(int output);

private:
    struct Bar {
        QRectF rect;
        int firing; // index into m_firings
        int output; // 1..8: the lane and the colour
    };

    bool shows(int slot) const;
    void paintTimeLabels(QPainter &painter) const;
    const Bar *hitBar(const QPointF &point) const;
    double xOf(int second) const;

    std::vector<Firing> m_firings;
    std::set<int> m_flagged;
    std::set<int> m_flaggedFirings;
    BankFilter m_filter = BankFilter::Both;
    int m_firstDay = 0;
    int m_dayCount = kDaysPerWeek;
    int m_from = 0;
    int m_to = kSecondsPerDay;
    std::set<int> m_selected;
    std::set<int> m_sunSlots;
    QString m_sunLabel;
    bool m_timeLabels = false;
    QStringList m_dayNames;
    QString m_findingsLabel;

    QRectF m_area;
    QRectF m_plot;
    double m_rowHeight = 0;
    double m_laneHeight = 0;
    std::vector<Bar> m_bars;
    std::vector<bool> m_shown;
    double m_labelWidth = 0;
};

} // namespace vv
