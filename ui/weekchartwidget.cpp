// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/weekchartwidget.h"

#include "chart/report.h"
#include "core/appstate.h"
#include "programs/schedulereport.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace vv {

namespace {

// Draws the week's firings and turns keys, wheel and mouse into view changes or signals. The chart
// object holds the geometry and answers what lies under a point; the widget holds the selection,
// the current firing and the drag in progress. It reads the application state but does not change
// it: edits leave as signals, and setFindings() shows the table afterwards. A drag goes from press
// to move to release, and meanwhile the chart shows a changed copy of the programs.
constexpr int kMinSpan = 15 * 60; // the closest zoom: a quarter of an hour across
constexpr int kEndGrip = 4;       // pixels at a bar's right end where a drag sets the duration
// Zoomed in this far, a drag moves by seconds without Shift.
constexpr double kSecondsVisible = 2.0;

// Rounds to the nearest multiple, halves away from zero: with a step of 60, 89 gives 60 and 90
// gives 120.
int Snapped(int value, int step)
{
    return int(std::lround(double(value) / step)) * step;
}

} // namespace

// Each entry has either a shift or a duration step, in seconds, and 0 for the other;
// keyPressEvent() tells them apart by that 0. The texts are only marked for translation here, so
// whoever shows them has to translate them.
const std::vector<ChartStepKey> &ChartStepKeys()
{
    static const std::vector<ChartStepKey> keys = {
        {Qt::ControlModifier | Qt::Key_Left, -60, 0, QT_TRANSLATE_NOOP("vv::WeekView", "A minute earlier")},
        {Qt::ControlModifier | Qt::Key_Right, 60, 0, QT_TRANSLATE_NOOP("vv::WeekView", "A minute later")},
        {Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Left, -3600, 0,
         QT_TRANSLATE_NOOP("vv::WeekView", "An hour earlier")},
        {Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Right, 3600, 0,
         QT_TRANSLATE_NOOP("vv::WeekView", "An hour later")},
        {Qt::ControlModifier | Qt::Key_Up, 0, 1, QT_TRANSLATE_NOOP("vv::WeekView", "A second longer")},
        {Qt::ControlModifier | Qt::Key_Down, 0, -1, QT_TRANSLATE_NOOP("vv::WeekView", "A second shorter")},
        {Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Up, 0, 60,
         QT_TRANSLATE_NOOP("vv::WeekView", "A minute longer")},
        {Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Down, 0, -60,
         QT_TRANSLATE_NOOP("vv::WeekView", "A minute shorter")},
    };
    return keys;
}

// Shared by the preview and by whoever carries out the drag, so both give the same result. A
// resize changes only the dragged program, and so does a move to another day; a shift within the
// day takes the whole selection along.
WeekEditResult ApplyChartDrag(ProgramTable &table, const std::set<int> &selection, const ChartDrag &drag)
{
    if (drag.resize)
        return ChangeDuration(table, {drag.slot}, drag.duration);
    if (drag.day >= 0) {
        WeekEditResult moved = MoveToDay(table, drag.slot, drag.day, drag.copy);
        if (!moved.done() || drag.seconds == 0)
            return moved;
        // The shift is tried on a copy and kept only if it succeeds. It applies to the slots that
        // the move to the other day reports.
        ProgramTable shifted = table;
        WeekEditResult result = ShiftPrograms(shifted, moved.programs, drag.seconds);
        if (result.done())
            table = shifted;
        return result;
    }
    // A dragged program outside the selection moves alone and leaves the selected ones where they
    // are.
    std::vector<int> chosen(selection.begin(), selection.end());
    if (selection.count(drag.slot) == 0)
        chosen = {drag.slot};
    return ShiftPrograms(table, chosen, drag.seconds);
}

// ---- the chart ----

WeekChartWidget::WeekChartWidget(const AppState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("WeekChart"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events arrive only while a button is held, which is all that dragging
    // needs.
    setMouseTracking(false);
    setMinimumSize(480, 320);
    // Qt no longer clears the background before painting, so paintEvent() has to fill the whole
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(tr("Week chart"));
    setAccessibleDescription(tr("Tab selects the next firing, Ctrl with the arrow keys moves it or changes its "
                                "duration, Enter opens it in the list, Ctrl+Tab leaves the chart."));
}

// To be called after the programs have changed: it reads them afresh from the state. It also ends
// a preview, by putting the stored programs back into the chart. The selection is trimmed here
// without selectionChanged().
void WeekChartWidget::setFindings(const std::vector<Finding> &findings)
{
    // The argument may be m_findings itself, as after a drag that asks nothing; assigning a vector
    // to itself leaves it as it is.
    m_findings = findings;
    m_chart.setTable(m_state.Programs, findings);
    m_chart.setDayNames(WeekdayNames(m_state.Texts));
    m_chart.setFindingsLabel(FindingsHeading());
    // Programs that no longer fire leave the selection.
    std::set<int> kept;
    for (int slot : m_selection) {
        if (Fires(m_state.Programs[size_t(slot)]))
            kept.insert(slot);
    }
    m_selection = kept;
    m_chart.setSelectedSlots(m_selection);
    relayout();
}

// Choosing days also drops the zoom, back to the whole day.
void WeekChartWidget::showDays(int first, int count)
{
    m_chart.setDays(first, count);
    m_chart.setTimeWindow(0, kSecondsPerDay);
    relayout();
}

// A factor below 1 goes closer. From the whole day, 0.5 around 43200 (noon) gives a span of 43200
// that starts at 21600, so 6:00 to 18:00 is shown.
void WeekChartWidget::zoom(double factor, int around)
{
    const int from = m_chart.timeFrom();
    const int to = m_chart.timeTo();
    const int span = std::clamp(int(std::lround((to - from) * factor)), kMinSpan, kSecondsPerDay);
    // The second under `around` stays where it is.
    const double share = double(std::clamp(around, from, to) - from) / (to - from);
    int newFrom = around - int(std::lround(share * span));
    // Near midnight the window is pushed back inside the day, and then the second under the
    // pointer does move.
    newFrom = std::clamp(newFrom, 0, kSecondsPerDay - span);
    m_chart.setTimeWindow(newFrom, newFrom + span);
    relayout();
}

// Shifts the window by seconds and keeps its span; at either end of the day it stops instead of
// getting narrower.
void WeekChartWidget::pan(int shift)
{
    const int span = m_chart.timeTo() - m_chart.timeFrom();
    const int from = std::clamp(m_chart.timeFrom() + shift, 0, kSecondsPerDay - span);
    m_chart.setTimeWindow(from, from + span);
    relayout();
}

// A negative slot empties the selection.
void WeekChartWidget::setSelectedSlot(int slot)
{
    setSelection(slot >= 0 ? std::set<int>{slot} : std::set<int>{});
}

void WeekChartWidget::setSelection(const std::set<int> &chosen)
{
    // Tab goes on from a firing of the selection, or from the start.
    if (m_current && chosen.count(m_current->slot) == 0)
        m_current.reset();
    // Before the early return below, since the current firing can change while the set of programs
    // stays the same.
    announceCurrent();
    // No signal for an unchanged selection, so a listener that sets the same selection back does
    // not start a loop.
    if (chosen == m_selection)
        return;
    m_selection = chosen;
    m_chart.setSelectedSlots(m_selection);
    update();
    emit selectionChanged();
}

void WeekChartWidget::announceCurrent()
{
    // The chart is drawn, not made of widgets: a screen reader hears the
    // firing that Tab or a click chose as the chart's description, read
    // out again by a focus event while the chart has the focus.
    QString text = m_current ? firingText(*m_current) : QString();
    text.replace(QLatin1Char('\n'), QStringLiteral(", "));
    // The same text is not read out twice, though one Tab step comes here more than once.
    if (text == accessibleDescription())
        return;
    setAccessibleDescription(text);
    if (hasFocus()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

// Needed after a change of table, days, time window or size, since the bars' places are worked out
// here. A change of selection only needs a repaint.
void WeekChartWidget::relayout()
{
    m_chart.layout(QRectF(rect()).adjusted(4, 2, -4, -2));
    update();
}

// Serves both the tooltip and the screen reader, one item a line. A finding about two programs is
// listed for either of them.
QString WeekChartWidget::firingText(const Firing &firing) const
{
    const TextTable &texts = m_state.Texts;
    QString text = tr("Program") + QLatin1Char(' ') + QString::fromStdString(BankRowName(firing.slot))
                   + QLatin1Char('\n') + tr("Time") + QStringLiteral(": ") + WeekdayName(texts, firing.day())
                   + QLatin1Char(' ') + QString::fromStdString(TimeOfDayText(firing.secondOfDay())) + QLatin1Char('\n')
                   + tr("Outputs") + QStringLiteral(": ") + QString::fromStdString(OutputList(firing.outputs))
                   + QLatin1Char('\n') + tr("Duration") + QStringLiteral(": ") + QString::number(firing.duration)
                   + QLatin1Char(' ') + SecondsUnit();
    for (const Finding &finding : m_findings) {
        if (finding.slot == firing.slot || finding.other == firing.slot)
            text += QLatin1Char('\n') + FindingLine(finding);
    }
    return text;
}

void WeekChartWidget::paintEvent(QPaintEvent *)
{
    // The whole widget, margins too: nothing of an earlier picture or of a
    // neighbour may stay.
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    m_chart.paint(painter);
    if (m_dragging)
        paintDragLabel(painter);
}

QString WeekChartWidget::dragLabel() const
{
    if (!m_dragging)
        return {};
    const QString snap = snapsToMinutes(m_dragModifiers) ? tr("snap 1 min") : tr("snap 1 s");
    // The drag holds the change and not the new value: 90 s with a change of 30 is shown as 120 s.
    if (m_drag.resize) {
        //: a resize's label: the new duration, then the snap
        return tr("%1 s, %2").arg(m_pressed.duration + m_drag.duration).arg(snap);
    }
    int day = m_drag.day >= 0 ? m_drag.day : m_pressed.day();
    // May fall outside the day. On day 6, 85800 + 1200 = 87000 becomes day 0, second 600. A sum of
    // -600 becomes second 85800 of the former day; the division gives 0 there, hence the extra 1
    // taken off.
    int second = m_pressed.secondOfDay() + m_drag.seconds;
    // Past midnight the program goes with its time to the next or former day.
    day = ((day + second / kSecondsPerDay - (second < 0 ? 1 : 0)) % kDaysPerWeek + kDaysPerWeek) % kDaysPerWeek;
    second = (second % kSecondsPerDay + kSecondsPerDay) % kSecondsPerDay;
    //: a move's label: the day and time the program lands on, then the snap
    return tr("%1 %2, %3").arg(WeekdayName(m_state.Texts, day), QString::fromStdString(TimeOfDayText(second)), snap);
}

QRect WeekChartWidget::dragLabelRect() const
{
    if (!m_dragging)
        return {};
    // Below and right of the pointer, as a tooltip stands, inside the chart.
    const QFontMetrics metrics(font());
    const QSize size = metrics.size(Qt::TextSingleLine, dragLabel()) + QSize(12, 6);
    QPoint at = m_pointer.toPoint() + QPoint(14, 18);
    // The inner max keeps the upper bound from falling below 0 when the label is wider than the
    // chart; std::clamp needs its bounds in order.
    at.setX(std::clamp(at.x(), 0, std::max(0, width() - size.width())));
    // Without room below the pointer the label goes above it.
    if (at.y() + size.height() > height())
        at.setY(m_pointer.toPoint().y() - 8 - size.height());
    at.setY(std::max(0, at.y()));
    return QRect(at, size);
}

void WeekChartWidget::paintDragLabel(QPainter &painter) const
{
    const QRect box = dragLabelRect();
    painter.save();
    painter.setPen(palette().color(QPalette::ToolTipText));
    painter.setBrush(palette().color(QPalette::ToolTipBase));
    // An outline is drawn one pixel past the rectangle's width and height; made smaller, it stays
    // inside the area that is repainted when the label moves.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.drawText(box, Qt::AlignCenter, dragLabel());
    painter.restore();
}

void WeekChartWidget::resizeEvent(QResizeEvent *)
{
    relayout();
}

void WeekChartWidget::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    const int span = m_chart.timeTo() - m_chart.timeFrom();
    if (delta.x() != 0 || (event->modifiers() & Qt::ShiftModifier)) {
        // Sideways, or with Shift: move along the day.
        const int steps = delta.x() != 0 ? delta.x() : delta.y();
        // One wheel notch is 120, so it moves by an eighth of the span: 10800 s, three hours, with
        // the whole day shown. Positive steps go towards earlier times.
        pan(-steps * span / (120 * 8));
    } else if (delta.y() != 0) {
        // One notch up leaves 0.8 of the span, one down makes it 1.25 times as wide. Smaller steps
        // of fine wheels zoom in proportion.
        zoom(std::pow(0.8, delta.y() / 120.0), m_chart.secondAt(event->position().x()));
    }
    event->accept();
}

bool WeekChartWidget::focusNextPrevChild(bool next)
{
    // Tab steps through the firings while there are any; Ctrl+Tab leaves.
    const bool anyShown = std::any_of(m_chart.firings().begin(), m_chart.firings().end(),
                                      [this, i = 0](const Firing &) mutable { return m_chart.shown(i++); });
    // False tells Qt that the focus stays here, and the key then reaches keyPressEvent(), which
    // calls stepFiring().
    if (anyShown && !(QApplication::keyboardModifiers() & Qt::ControlModifier))
        return false;
    return QWidget::focusNextPrevChild(next);
}

void WeekChartWidget::stepFiring(bool forward)
{
    const std::vector<Firing> &firings = m_chart.firings();
    const int count = int(firings.size());
    if (count == 0)
        return;
    // The firings are in week order (start, then program); the step goes
    // on from the current one, round the week.
    int from = forward ? -1 : count;
    if (m_current) {
        // Searched by its place in the order and not by an index, so the step still works when an
        // edit has removed the current firing. With five firings and the third current, next is 3:
        // forward goes on to index 3. Backward has to start from 2, or it would find the current
        // one again.
        const auto after =
            std::upper_bound(firings.begin(), firings.end(), *m_current, [](const Firing &a, const Firing &b) {
                return std::tie(a.start, a.slot) < std::tie(b.start, b.slot);
            });
        const int next = int(after - firings.begin());
        from = forward ? next - 1 : next;
        if (!forward && next > 0 && firings[size_t(next - 1)] == *m_current)
            from = next - 1;
    }
    // Tries each firing once, round the week, and passes over those not shown; if none is shown,
    // nothing changes.
    for (int k = 1; k <= count; ++k) {
        const int i = ((forward ? from + k : from - k) % count + count) % count;
        if (m_chart.shown(i)) {
            // Set before the selection: setSelection() drops a current firing whose program is not
            // among the chosen.
            m_current = firings[size_t(i)];
            setSelectedSlot(m_current->slot);
            announceCurrent(); // another firing of the same program
            return;
        }
    }
}

void WeekChartWidget::keyPressEvent(QKeyEvent *event)
{
    const int span = m_chart.timeTo() - m_chart.timeFrom();
    const int centre = m_chart.timeFrom() + span / 2;
    // The step keys; Alt alone stands for Ctrl, as it did before Ctrl took
    // over (Shift+Alt with the arrows belongs to the desktop in openbox).
    Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::AltModifier)
        modifiers = Qt::ControlModifier;
    // Tried before the plain keys, and with exactly matching modifiers; otherwise Ctrl+Left would
    // pan the view instead of moving the program.
    for (const ChartStepKey &step : ChartStepKeys()) {
        if (step.key != QKeyCombination(modifiers, Qt::Key(event->key())))
            continue;
        if (step.shift != 0)
            emit shiftRequested(step.shift);
        else
            emit durationStepRequested(step.duration);
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Tab:
        if (event->modifiers() & Qt::ControlModifier) {
            QWidget::focusNextPrevChild(true);
        } else {
            stepFiring(true);
        }
        break;
    case Qt::Key_Backtab:
        if (event->modifiers() & Qt::ControlModifier)
            QWidget::focusNextPrevChild(false);
        else
            stepFiring(false);
        break;
    case Qt::Key_Delete:
        emit deleteRequested();
        break;
    case Qt::Key_Insert:
        emit duplicateRequested();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit openRequested();
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoom(0.5, centre);
        break;
    case Qt::Key_Minus:
        zoom(2, centre);
        break;
    case Qt::Key_Left:
        // A quarter of what is shown; with the whole day in view pan() has nowhere to go.
        pan(-span / 4);
        break;
    case Qt::Key_Right:
        pan(span / 4);
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // With one day shown: the day before or after.
        if (m_chart.dayCount() == 1) {
            // Adding 6 and taking the rest by 7 is one day back: 0 gives 6. Down from 6 gives 0.
            const int day = (m_chart.firstDay() + (event->key() == Qt::Key_Up ? 6 : 1)) % kDaysPerWeek;
            emit dayChosen(day);
        }
        break;
    case Qt::Key_Home:
    case Qt::Key_0:
        // Keys 1 to 7 send the days 0 to 6; Home and 0 send -1, which is no day.
        emit dayChosen(-1);
        break;
    default:
        if (event->key() >= Qt::Key_1 && event->key() <= Qt::Key_7) {
            emit dayChosen(event->key() - Qt::Key_1);
            break;
        }
        // Leaves before accept(), so a key that the chart does not use can go on to the parent
        // widget.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

// A day across 960 pixels is 90 s a pixel, far above the limit of 2, so the drag snaps to minutes
// unless Shift is held.
bool WeekChartWidget::snapsToMinutes(Qt::KeyboardModifiers modifiers) const
{
    return !(modifiers & Qt::ShiftModifier) && m_chart.secondsPerPixel() > kSecondsVisible;
}

ChartDrag WeekChartWidget::dragAt(const QPointF &pos, Qt::KeyboardModifiers modifiers) const
{
    ChartDrag drag;
    drag.slot = m_pressed.slot;
    // Measured from the press and not from the last move, so rounding does not add up along the
    // drag.
    const int moved = int(std::lround((pos.x() - m_pressPos.x()) * m_chart.secondsPerPixel()));
    const bool minutes = snapsToMinutes(modifiers);
    if (m_pressOnEnd) {
        drag.resize = true;
        // With minutes, 90 s drawn out by 40 s makes 130, which snaps to 120, a change of 30. The
        // result stays between one minute and the longest whole minute allowed.
        int duration = std::clamp(m_pressed.duration + moved, kMinDuration, kMaxDuration);
        if (minutes)
            duration = std::clamp(Snapped(duration, 60), 60, kMaxDuration / 60 * 60);
        drag.duration = duration - m_pressed.duration;
        return drag;
    }
    // The program lands on a whole minute (or second) of the day.
    const int start = m_pressed.secondOfDay();
    // The landing time is rounded, not the distance: from 06:30:20 (23420), 90 s further is 23510,
    // which snaps to 23520, so the shift is 100 s and the program starts at 06:32:00.
    drag.seconds = minutes ? Snapped(start + moved, 60) - start : moved;
    // Only the height of the pointer chooses the day; with the press's own x, a pointer that has
    // left the chart sideways still finds one.
    const std::optional<int> day = m_chart.dayAt(QPointF(m_pressPos.x(), pos.y()));
    if (day && *day != m_pressed.day()) {
        // Set only for another day, so Ctrl copies across days but has no effect on a drag within
        // the day.
        drag.day = *day;
        drag.copy = modifiers & Qt::ControlModifier;
    }
    return drag;
}

void WeekChartWidget::preview(const ChartDrag &drag)
{
    // Every step starts again from the stored programs, so the steps of a drag do not pile up.
    ProgramTable table = m_state.Programs;
    const WeekEditResult result = ApplyChartDrag(table, m_selection, drag);
    if (!result.done())
        table = m_state.Programs;
    m_chart.setTable(table, CheckSchedule(table));
    // The edit names the slots it touched, and those are highlighted; m_selection stays as it was
    // until the drag is over.
    std::set<int> shown(result.programs.begin(), result.programs.end());
    m_chart.setSelectedSlots(result.done() ? shown : m_selection);
    relayout();
}

void WeekChartWidget::endDrag()
{
    // Before m_dragging is cleared, because dragLabelRect() is empty without a drag and the label
    // would not be wiped.
    if (m_dragging)
        update(dragLabelRect());
    m_dragging = false;
    m_pressedFiring = -1;
    unsetCursor();
}

void WeekChartWidget::mousePressEvent(QMouseEvent *event)
{
    setFocus();
    m_pressedFiring = -1;
    m_dragging = false;
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
        return;
    const std::optional<int> firing = m_chart.firingAt(event->position());
    if (firing) {
        // Kept as a copy: the preview gives the chart other firings, and an index could then mean
        // a different one.
        m_pressed = m_chart.firings()[size_t(*firing)];
        m_current = m_pressed;
        const bool ctrl = event->modifiers() & Qt::ControlModifier;
        std::set<int> selection = m_selection;
        // Ctrl with the left button adds a program and takes none away. A press on a program
        // already selected keeps the whole selection, so that all of it can be dragged.
        if (ctrl && event->button() == Qt::LeftButton) {
            selection.insert(m_pressed.slot);
        } else if (selection.count(m_pressed.slot) == 0) {
            selection = {m_pressed.slot};
        }
        setSelection(selection);
    }
    // The right button only selects; what follows is for the start of a drag.
    if (event->button() != Qt::LeftButton)
        return;
    if (firing) {
        m_pressedFiring = *firing;
        m_pressPos = event->position();
        const QRectF bar = m_chart.barAt(event->position());
        // A bar under 12 pixels wide has no grip at its end, so that a short program can still be
        // caught and moved.
        m_pressOnEnd = bar.width() >= 3 * kEndGrip && event->position().x() >= bar.right() - kEndGrip;
    }
    if (const std::optional<int> day = m_chart.dayAt(event->position()))
        emit dayPointed(*day);
}

void WeekChartWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressedFiring < 0 || !(event->buttons() & Qt::LeftButton))
        return;
    if (!m_dragging) {
        // Small movements of the hand during a click must not turn it into a drag.
        if ((event->position() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            return;
        m_dragging = true;
        m_drag = ChartDrag{};
        m_pointer = event->position();
        m_dragModifiers = event->modifiers();
        setCursor(m_pressOnEnd ? Qt::SizeHorCursor : Qt::ClosedHandCursor);
    }
    const ChartDrag drag = dragAt(event->position(), event->modifiers());
    // The label follows the pointer even where the drag asks the same.
    const QRect before = dragLabelRect();
    // Changed only after the old label's rectangle was taken, since that is worked out from the
    // pointer and the modifiers; the old place and the new are repainted together.
    m_pointer = event->position();
    m_dragModifiers = event->modifiers();
    if (drag == m_drag) {
        update(before.united(dragLabelRect()));
        return;
    }
    m_drag = drag;
    preview(drag);
}

void WeekChartWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_dragging) {
        // Worked out once more, as the button may come up at another place or with other modifiers
        // than the last move.
        const ChartDrag drag = dragAt(event->position(), event->modifiers());
        // Ended before the signal, so whatever its receiver repaints is drawn without the label.
        endDrag();
        // The view makes the edit and shows the table anew; a drag that
        // asks nothing shows the table as it is.
        if (drag.seconds != 0 || drag.duration != 0 || drag.day >= 0)
            emit dragFinished(drag);
        else
            setFindings(m_findings);
        return;
    }
    // A click selects (done at the press); opening is for a double-click,
    // Enter or the context menu, so the operator stays in the view.
    endDrag();
}

void WeekChartWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (const std::optional<int> firing = m_chart.firingAt(event->position())) {
        // Qt sends this event in place of the second press, so the press is made up for here to
        // select the program; endDrag() then keeps a movement before the release from starting a
        // drag.
        mousePressEvent(event);
        endDrag();
        emit firingClicked(m_chart.firings()[size_t(*firing)].slot);
        return;
    }
    const std::optional<int> day = m_chart.dayAt(event->position());
    const std::optional<int> output = m_chart.outputAt(event->position());
    if (!day || !output)
        return;
    int second = m_chart.secondAt(event->position().x());
    if (snapsToMinutes(event->modifiers()))
        second = Snapped(second, 60);
    // The last start offered is 23:59 (86340): a click at 86390 would snap to 86400, which is
    // already the next day.
    emit createRequested(*output, *day, std::clamp(second, 0, kSecondsPerDay - 60));
}

void WeekChartWidget::contextMenuEvent(QContextMenuEvent *event)
{
    // A right click beside the bars opens nothing; on a bar, the press has already put its program
    // into the selection.
    if (event->reason() == QContextMenuEvent::Mouse && !m_chart.firingAt(event->pos()))
        return;
    QPoint at = event->globalPos();
    if (event->reason() != QContextMenuEvent::Mouse && !m_selection.empty()) {
        // From the keyboard: at the first bar of the selection.
        for (size_t i = 0; i < m_chart.firings().size(); ++i) {
            // Only a bar in view can carry the menu; with none, it opens at the place the event
            // gives.
            if (m_selection.count(m_chart.firings()[i].slot) && m_chart.shown(int(i))) {
                at = mapToGlobal(m_chart.barOf(int(i)).bottomLeft().toPoint());
                break;
            }
        }
    }
    if (!m_selection.empty())
        emit menuRequested(at);
}

bool WeekChartWidget::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (const std::optional<int> firing = m_chart.firingAt(help->pos()))
            QToolTip::showText(help->globalPos(), firingText(m_chart.firings()[size_t(*firing)]), this);
        else
            QToolTip::hideText();
        // Handled even without a bar under the pointer, where a tooltip left from another bar is
        // hidden.
        return true;
    }
    return QWidget::event(event);
}

// ---- the window ----

} // namespace vv
