// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/weekchart.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace vv {

namespace {

constexpr double kLabelWidth = 86;   // day names at the left
constexpr double kAxisHeight = 20;   // hour labels at the top
constexpr double kLegendHeight = 20; // output colours at the bottom
constexpr double kDayGap = 4;        // between two day rows
constexpr double kMinBarWidth = 2;   // the narrowest bar: a one-second bell still shows
constexpr double kMinTickSpacing = 46;
constexpr double kMinTarget = 8; // the narrowest click target of a bar

// Whether firing b switches on while firing a holds its outputs on, on the
// circle of the week.
bool StartsDuring(const Firing &a, const Firing &b)
{
    const int delta = ((b.start - a.start) % kSecondsPerWeek + kSecondsPerWeek) % kSecondsPerWeek;
    return delta < a.duration;
}

const QColor kFindingColour(0xD0, 0x00, 0x00);
// The sun rows' mark: a small sun, outlined so that it shows on any bar.
const QColor kSunColour(0xFF, 0xC8, 0x00);
const QColor kSunOutline(0x80, 0x50, 0x00);

QFont ChartFont(int pixels)
{
    QFont font;
    font.setPixelSize(pixels);
    return font;
}

// The distance between two labelled ticks of the time axis: the shortest
// of these that leaves room for a label.
int TickStep(double secondsPerPixel)
{
    static constexpr std::array<int, 12> kSteps = {60,   120,  300,   600,   900,   1800,
                                                   3600, 7200, 10800, 14400, 21600, 43200};
    for (int step : kSteps) {
        if (step / secondsPerPixel >= kMinTickSpacing)
            return step;
    }
    return kSteps.back();
}

} // namespace

QString ShortTimeText(int secondOfDay)
{
    QString text = QStringLiteral("%1:%2")
                       .arg(secondOfDay / 3600, 2, 10, QLatin1Char('0'))
                       .arg(secondOfDay / 60 % 60, 2, 10, QLatin1Char('0'));
    if (secondOfDay % 60)
        text += QStringLiteral(":%1").arg(secondOfDay % 60, 2, 10, QLatin1Char('0'));
    return text;
}

QColor WeekChart::OutputColour(int output)
{
    // Eight colours told apart easily on screen and paper; red is kept for
    // the marks of findings.
    static const std::array<QColor, 8> kColours = {
        QColor(0x1F, 0x77, 0xB4), QColor(0xFF, 0x7F, 0x0E), QColor(0x2C, 0xA0, 0x2C), QColor(0x94, 0x67, 0xBD),
        QColor(0x8C, 0x56, 0x4B), QColor(0xE3, 0x77, 0xC2), QColor(0x17, 0xBE, 0xCF), QColor(0xBC, 0xBD, 0x22),
    };
    return kColours[size_t(std::clamp(output, 1, 8) - 1)];
}

void WeekChart::setTable(const ProgramTable &table, const std::vector<Finding> &findings)
{
    m_firings = WeekFirings(table);
    m_flagged.clear();
    m_flaggedFirings.clear();
    // The firings of each program, for the pairs below.
    std::vector<std::vector<int>> ofSlot(static_cast<size_t>(kSlotCount));
    for (size_t i = 0; i < m_firings.size(); ++i)
        ofSlot[size_t(m_firings[i].slot)].push_back(int(i));
    for (const Finding &finding : findings) {
        m_flagged.insert(finding.slot);
        if (finding.other < 0) {
            // A finding about one program concerns all of its firings.
            if (finding.slot >= 0 && finding.slot < kSlotCount)
                m_flaggedFirings.insert(ofSlot[size_t(finding.slot)].begin(), ofSlot[size_t(finding.slot)].end());
            continue;
        }
        m_flagged.insert(finding.other);
        // A pair: only the firings that meet, sharing an output.
        for (int a : ofSlot[size_t(finding.slot)]) {
            for (int b : ofSlot[size_t(finding.other)]) {
                const Firing &fa = m_firings[size_t(a)];
                const Firing &fb = m_firings[size_t(b)];
                if ((fa.outputs & fb.outputs) != 0 && (StartsDuring(fa, fb) || StartsDuring(fb, fa))) {
                    m_flaggedFirings.insert(a);
                    m_flaggedFirings.insert(b);
                }
            }
        }
    }
}

void WeekChart::setFilter(BankFilter filter)
{
    m_filter = filter;
}

void WeekChart::setDays(int first, int count)
{
    m_firstDay = std::clamp(first, 0, kDaysPerWeek - 1);
    m_dayCount = std::clamp(count, 1, kDaysPerWeek - m_firstDay);
}

void WeekChart::setTimeWindow(int from, int to)
{
    m_from = std::clamp(from, 0, kSecondsPerDay - 1);
    m_to = std::clamp(to, m_from + 1, kSecondsPerDay);
}

void WeekChart::setDayNames(const QStringList &names)
{
    m_dayNames = names;
}

void WeekChart::setFindingsLabel(const QString &label)
{
    m_findingsLabel = label;
}

void WeekChart::setSelectedSlot(int slot)
{
    m_selected.clear();
    if (slot >= 0)
        m_selected.insert(slot);
}

void WeekChart::setSelectedSlots(const std::set<int> &programs)
{
    m_selected = programs;
}

void WeekChart::setTimeLabels(bool on)
{
    m_timeLabels = on;
}

bool WeekChart::shows(int slot) const
{
    switch (m_filter) {
    case BankFilter::Bank1:
        return slot < kBankSize;
    case BankFilter::Bank2:
        return slot >= kBankSize;
    case BankFilter::Both:
        break;
    }
    return true;
}

double WeekChart::xOf(int second) const
{
    return m_plot.left() + (second - m_from) * m_plot.width() / (m_to - m_from);
}

int WeekChart::secondAt(double x) const
{
    if (m_plot.width() <= 0)
        return m_from;
    const double second = m_from + (x - m_plot.left()) * (m_to - m_from) / m_plot.width();
    return std::clamp(int(second), 0, kSecondsPerDay);
}

void WeekChart::layout(const QRectF &area)
{
    m_area = area;
    // The day names keep their whole width ("Wednesday", "Csütörtök").
    const QFontMetricsF metrics(ChartFont(12));
    m_labelWidth = kLabelWidth;
    for (const QString &name : m_dayNames)
        m_labelWidth = std::max(m_labelWidth, metrics.horizontalAdvance(name) + 26);
    // Room at the right for half of the last hour label.
    m_plot = area.adjusted(m_labelWidth, kAxisHeight, -16, -kLegendHeight);
    if (m_plot.width() < 1)
        m_plot.setWidth(1);
    m_rowHeight = std::max(1.0, m_plot.height() / m_dayCount);
    m_laneHeight = std::max(1.0, (m_rowHeight - kDayGap) / kOutputCount);

    // Each firing is cut at midnights into the days it covers, on the
    // circle of the week; each part lies in its day's row.
    m_bars.clear();
    m_shown.assign(m_firings.size(), false);
    for (size_t i = 0; i < m_firings.size(); ++i) {
        const Firing &firing = m_firings[i];
        if (!shows(firing.slot))
            continue;
        int start = firing.start;
        int remaining = firing.duration;
        while (remaining > 0) {
            const int day = start / kSecondsPerDay % kDaysPerWeek;
            const int begin = start % kSecondsPerDay;
            const int end = std::min(kSecondsPerDay, begin + remaining);
            remaining -= end - begin;
            start = (day + 1) % kDaysPerWeek * kSecondsPerDay;
            const int row = day - m_firstDay;
            if (row < 0 || row >= m_dayCount || end <= m_from || begin >= m_to)
                continue;
            const double x0 = xOf(std::max(begin, m_from));
            const double x1 = xOf(std::min(end, m_to));
            const double width = std::max(kMinBarWidth, x1 - x0);
            const double top = m_plot.top() + row * m_rowHeight + kDayGap / 2;
            m_shown[i] = true;
            for (int k = 0; k < kOutputCount; ++k) {
                if (firing.outputs & (1 << k))
                    m_bars.push_back({QRectF(x0, top + k * m_laneHeight, width, m_laneHeight), int(i), k + 1});
            }
        }
    }
}

void WeekChart::setSunSlots(const std::set<int> &programs, const QString &label)
{
    m_sunSlots = programs;
    m_sunLabel = label;
}

void WeekChart::paint(QPainter &painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(m_area, Qt::white);

    const QFont labelFont = ChartFont(12);
    const QFont smallFont = ChartFont(9);
    painter.setFont(labelFont);

    // Day rows, shaded by turns, with their names and lane numbers.
    for (int row = 0; row < m_dayCount; ++row) {
        const int day = m_firstDay + row;
        const QRectF band(m_plot.left(), m_plot.top() + row * m_rowHeight, m_plot.width(), m_rowHeight);
        painter.fillRect(band.adjusted(0, kDayGap / 2, 0, -kDayGap / 2),
                         row % 2 ? QColor(0xF0, 0xF0, 0xF0) : QColor(0xFA, 0xFA, 0xFA));
        painter.setPen(Qt::black);
        painter.setFont(labelFont);
        const QRectF nameRect(m_area.left() + 2, band.top(), m_labelWidth - 22, band.height());
        painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, m_dayNames.value(day));
        if (m_laneHeight >= 8) {
            painter.setFont(smallFont);
            for (int k = 0; k < kOutputCount; ++k) {
                const QRectF lane(m_plot.left() - 18, band.top() + kDayGap / 2 + k * m_laneHeight, 14, m_laneHeight);
                painter.setPen(OutputColour(k + 1));
                painter.drawText(lane, Qt::AlignRight | Qt::AlignVCenter, QString::number(k + 1));
            }
        }
        painter.setPen(QColor(0xB0, 0xB0, 0xB0));
        painter.drawLine(QPointF(m_area.left(), band.bottom()), QPointF(m_plot.right(), band.bottom()));
    }

    // The time axis: labelled ticks and light grid lines.
    const int step = TickStep(double(m_to - m_from) / std::max(1.0, m_plot.width()));
    painter.setFont(smallFont);
    for (int t = (m_from + step - 1) / step * step; t <= m_to; t += step) {
        const double x = xOf(t);
        painter.setPen(QColor(0xD8, 0xD8, 0xD8));
        painter.drawLine(QPointF(x, m_plot.top()), QPointF(x, m_plot.bottom()));
        painter.setPen(Qt::black);
        const QString label =
            QStringLiteral("%1:%2").arg(t / 3600, 2, 10, QLatin1Char('0')).arg(t / 60 % 60, 2, 10, QLatin1Char('0'));
        // The first and last labels stay inside the chart's area, clear of
        // whatever stands beside it.
        const QRectF labelRect(std::clamp(x - 30, m_area.left(), m_area.right() - 60), m_area.top(), 60,
                               kAxisHeight - 2);
        const Qt::Alignment side = labelRect.center().x() < x - 1   ? Qt::AlignRight
                                   : labelRect.center().x() > x + 1 ? Qt::AlignLeft
                                                                    : Qt::AlignHCenter;
        painter.drawText(labelRect, static_cast<int>((side | Qt::AlignBottom).toInt()), label);
    }

    // The firings: bars in the colours of their outputs, outlined red for
    // programs with findings and black for the selected program.
    painter.setClipRect(m_plot.adjusted(0, 0, 1, 1));
    for (const Bar &bar : m_bars) {
        const Firing &firing = m_firings[size_t(bar.firing)];
        painter.fillRect(bar.rect, OutputColour(bar.output));
        if (m_selected.count(firing.slot) != 0) {
            painter.setPen(QPen(Qt::black, 2));
            painter.drawRect(bar.rect);
        } else if (flaggedFiring(bar.firing) && bar.rect.width() >= 6) {
            // A narrow bar keeps its colour; the mark above it tells.
            painter.setPen(QPen(kFindingColour, 1.5));
            painter.drawRect(bar.rect);
        }
    }
    // A finding's mark also stands above the start of its program's
    // firings, where a thin bar alone would be easy to miss.
    painter.setPen(Qt::NoPen);
    painter.setBrush(kFindingColour);
    for (const Bar &bar : m_bars) {
        if (!flaggedFiring(bar.firing))
            continue;
        const QPointF tip(bar.rect.left() + 1, bar.rect.top() + std::min(3.0, bar.rect.height() / 2));
        const QPointF triangle[] = {tip, tip + QPointF(-4, -5), tip + QPointF(4, -5)};
        painter.drawPolygon(triangle, 3);
    }
    // Sun rows: a small sun over the start of each bar.
    painter.setPen(QPen(kSunOutline, 1));
    painter.setBrush(kSunColour);
    for (const Bar &bar : m_bars) {
        if (m_sunSlots.count(m_firings[size_t(bar.firing)].slot) != 0)
            painter.drawEllipse(QPointF(bar.rect.left() + 4, bar.rect.center().y()), 3.5, 3.5);
    }
    if (m_timeLabels)
        paintTimeLabels(painter);
    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);

    // The legend: the colour of each output.
    painter.setFont(smallFont);
    double x = m_plot.left();
    const double y = m_plot.bottom() + 6;
    for (int k = 1; k <= kOutputCount; ++k) {
        painter.fillRect(QRectF(x, y, 10, 10), OutputColour(k));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(x + 13, y - 2, 20, 14), Qt::AlignLeft | Qt::AlignVCenter, QString::number(k));
        x += 34;
    }
    if (!m_findingsLabel.isEmpty()) {
        const QPointF tip(x + 14, y + 9);
        const QPointF triangle[] = {tip, tip + QPointF(-5, -7), tip + QPointF(5, -7)};
        painter.setPen(Qt::NoPen);
        painter.setBrush(kFindingColour);
        painter.drawPolygon(triangle, 3);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(x + 23, y - 2, 200, 14), Qt::AlignLeft | Qt::AlignVCenter, m_findingsLabel);
        x += 23 + painter.fontMetrics().horizontalAdvance(m_findingsLabel) + 14;
    }
    if (!m_sunSlots.empty() && !m_sunLabel.isEmpty()) {
        painter.setPen(QPen(kSunOutline, 1));
        painter.setBrush(kSunColour);
        painter.drawEllipse(QPointF(x + 5, y + 5), 4.5, 4.5);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(x + 14, y - 2, 300, 14), Qt::AlignLeft | Qt::AlignVCenter, m_sunLabel);
    }
    painter.restore();
}

namespace {

QFont TimeLabelFont(double rowHeight)
{
    return ChartFont(int(std::clamp(rowHeight * 0.3, 7.0, 11.0)));
}

} // namespace

std::vector<WeekChart::TimeLabel> WeekChart::timeLabels() const
{
    // One label per firing, at the start of its first bar and centred on
    // the bar's lane, so that it stands with its bar; from left to right, a
    // label that would run into one already placed is left out.
    const QFontMetricsF metrics(TimeLabelFont(m_rowHeight));
    std::vector<std::pair<double, int>> starts; // x, bar; the first bar of each firing
    std::vector<bool> seen(m_firings.size(), false);
    for (size_t i = 0; i < m_bars.size(); ++i) {
        const Bar &bar = m_bars[i];
        if (seen[size_t(bar.firing)])
            continue;
        seen[size_t(bar.firing)] = true;
        starts.emplace_back(bar.rect.left(), int(i));
    }
    std::sort(starts.begin(), starts.end());
    std::vector<TimeLabel> labels;
    for (const auto &[x, index] : starts) {
        const Bar &bar = m_bars[size_t(index)];
        const Firing &firing = m_firings[size_t(bar.firing)];
        const int row = firing.day() - m_firstDay;
        if (row < 0 || row >= m_dayCount)
            continue;
        const double width = metrics.horizontalAdvance(ShortTimeText(firing.secondOfDay())) + 4;
        const double height = metrics.height();
        // Just right of the bar's start (a thin bar stays visible), on its lane.
        const QRectF box(x + std::min(bar.rect.width(), 2.0) + 1, bar.rect.center().y() - height / 2, width, height);
        const double rowTop = m_plot.top() + row * m_rowHeight;
        if (box.right() > m_plot.right() || box.top() < rowTop || box.bottom() > rowTop + m_rowHeight)
            continue;
        const bool clash = std::any_of(labels.begin(), labels.end(),
                                       [&](const TimeLabel &other) { return other.box.intersects(box); });
        if (!clash)
            labels.push_back({box, bar.firing});
    }
    return labels;
}

void WeekChart::paintTimeLabels(QPainter &painter) const
{
    painter.setFont(TimeLabelFont(m_rowHeight));
    for (const TimeLabel &label : timeLabels()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 220));
        painter.drawRect(label.box);
        painter.setPen(Qt::black);
        painter.drawText(label.box, Qt::AlignCenter, ShortTimeText(m_firings[size_t(label.firing)].secondOfDay()));
    }
}

const WeekChart::Bar *WeekChart::hitBar(const QPointF &point) const
{
    // Later bars are drawn over earlier ones: the last one hit is on top.
    for (auto it = m_bars.rbegin(); it != m_bars.rend(); ++it) {
        if (it->rect.adjusted(-1, 0, 1, 0).contains(point))
            return &*it;
    }
    // A short firing is a thin bar: it answers within a target of the
    // least width around it, the nearest one first.
    const Bar *nearest = nullptr;
    double distance = kMinTarget;
    for (const Bar &bar : m_bars) {
        if (bar.rect.width() >= kMinTarget || point.y() < bar.rect.top() || point.y() >= bar.rect.bottom())
            continue;
        const double d = std::abs(point.x() - bar.rect.center().x());
        if (d <= kMinTarget / 2 && d < distance) {
            distance = d;
            nearest = &bar;
        }
    }
    return nearest;
}

std::optional<int> WeekChart::firingAt(const QPointF &point) const
{
    if (const Bar *bar = hitBar(point))
        return bar->firing;
    return std::nullopt;
}

QRectF WeekChart::barAt(const QPointF &point) const
{
    if (const Bar *bar = hitBar(point))
        return bar->rect;
    return {};
}

std::optional<int> WeekChart::outputAt(const QPointF &point) const
{
    const std::optional<int> day = dayAt(point);
    if (!day || m_laneHeight <= 0)
        return std::nullopt;
    const double top = m_plot.top() + (*day - m_firstDay) * m_rowHeight + kDayGap / 2;
    const int lane = int((point.y() - top) / m_laneHeight);
    if (point.y() < top || lane < 0 || lane >= kOutputCount)
        return std::nullopt;
    return lane + 1;
}

double WeekChart::secondsPerPixel() const
{
    return double(m_to - m_from) / std::max(1.0, m_plot.width());
}

QRectF WeekChart::barOf(int firing) const
{
    for (const Bar &bar : m_bars) {
        if (bar.firing == firing)
            return bar.rect;
    }
    return {};
}

std::optional<int> WeekChart::dayAt(const QPointF &point) const
{
    if (point.y() < m_plot.top() || point.y() >= m_plot.bottom() || m_rowHeight <= 0)
        return std::nullopt;
    const int row = int((point.y() - m_plot.top()) / m_rowHeight);
    if (row < 0 || row >= m_dayCount)
        return std::nullopt;
    return m_firstDay + row;
}

} // namespace vv
