// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/report.h"

#include "base/codepage.h"
#include "base/filesave.h"
#include "chart/weekchart.h"
#include "lang/texttable.h"
#include "programs/listrow.h"
#include "programs/schedule.h"
#include "programs/schedulereport.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QBuffer>
#include <QLocale>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>

namespace vv {

namespace {

// Draws a weekly schedule as a paged report, as a PDF or as a PNG of the week alone; both draw the
// week through PaintWeek. PaintReport has the Add...Pages helpers measure their content against
// the page body and queue closures, because the footers need the page count before the first page
// is painted. Some closures refer to the caller's input, so they run before PaintReport returns.
// Measuring is done in pixels of 96 per inch and the painter is scaled to the device. The PDF and
// the PNG are built in memory, then handed to SaveFileBytes.
constexpr double kScreenDpi = 96;
// Sets only the fineness of the PDF, not its layout: PaintReport scales by 300 / 96 = 3.125, so
// sizes in pixels keep their place on the paper.
constexpr int kPdfDpi = 300;
constexpr QSize kImageSize(1600, 900);

// Sizes are in pixels, not points, so that text grows with the painter's scale and not a second
// time with the device's resolution. Fractions are cut off (16 * 1.15 = 18.4 gives 18), and the
// floor of 1 keeps out sizes that Qt refuses.
QFont PixelFont(double pixels, bool bold = false)
{
    QFont font;
    font.setPixelSize(std::max(1, int(pixels)));
    font.setBold(bold);
    return font;
}

// AddBankPages works out a row's width as one letter's width times the number of characters, which
// holds only while this font has a fixed pitch.
QFont FixedFont(double pixels)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(std::max(1, int(pixels)));
    return font;
}

// The timetable's lines: each group's heading, then its firings as three
// cells (time, outputs and duration).
struct TimetableLine {
    // One cell for a heading, three for a firing, so test heading before reading cells[1] or
    // cells[2].
    QStringList cells;
    bool heading = false;
    int group = 0; // the group's index, for a heading repeated after a break
};

// Flattens the groups into one list. A group has at least one firing, so a heading is directly
// followed by a line of its own, and the list starts with a heading unless it is empty;
// LayOutTimetable relies on that start.
std::vector<TimetableLine> TimetableLines(const ReportInput &input)
{
    std::vector<TimetableLine> lines;
    const std::vector<TimetableGroup> groups = TimetableGroups(input.table, input.options.banks);
    for (size_t g = 0; g < groups.size(); ++g) {
        lines.push_back({{DayGroupName(input.texts, groups[g].days)}, true, int(g)});
        for (const Firing &firing : groups[g].firings)
            lines.push_back({{ShortTimeText(firing.secondOfDay()),
                              QCoreApplication::translate("Report", "outputs") + QLatin1Char(' ')
                                  + QString::fromStdString(OutputList(firing.outputs)),
                              QStringLiteral("%1 %2").arg(firing.duration).arg(SecondsUnit())},
                             false,
                             int(g)});
    }
    return lines;
}

// Whether some shown firing has no time label at its bar.
bool WeekPageNeedsTimetable(const WeekChart &chart)
{
    // The labels come from the chart's bars, so the chart must have been laid out before this is
    // called.
    std::vector<bool> labelled(chart.firings().size(), false);
    for (const WeekChart::TimeLabel &label : chart.timeLabels())
        labelled[size_t(label.firing)] = true;
    for (size_t i = 0; i < labelled.size(); ++i) {
        // Firings hidden by the bank filter get no bar and so no label; without the test of
        // shown() they alone would call for the timetable.
        if (chart.shown(int(i)) && !labelled[i])
            return true;
    }
    return false;
}

// The timetable of every day shown, small, at the top of `area`: as many
// lines as it holds, then where the rest stands. Returns the height used.
double PaintPageTimetable(QPainter &painter, const QRectF &area, const ReportInput &input)
{
    const std::vector<TimetableLine> lines = TimetableLines(input);
    const QFont headingFont = PixelFont(12, true);
    const QFont lineFont = PixelFont(11);
    const double lineHeight = QFontMetricsF(lineFont).lineSpacing();
    painter.setPen(Qt::black);
    painter.setFont(PixelFont(13, true));
    painter.drawText(QRectF(area.left(), area.top(), area.width(), 20), Qt::AlignLeft | Qt::AlignVCenter,
                     QCoreApplication::translate("Report", "Timetable"));
    double y = area.top() + 24;
    // Measured with seconds, the longest form of a time, since ShortTimeText drops them when they
    // are zero. The two spaces are the gap to the outputs.
    const double timeWidth = QFontMetricsF(lineFont).horizontalAdvance(QStringLiteral("00:00:00  "));
    const double outputWidth = (area.width() - timeWidth) * 0.6;
    // Leave room for the findings' heading and a line below.
    const double bottom = area.bottom() - 3 * lineHeight - 24;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (y + 2 * lineHeight > bottom && i + 1 < lines.size()) {
            painter.setFont(lineFont);
            painter.drawText(QPointF(area.left(), y + lineHeight * 0.8),
                             QCoreApplication::translate("Report", "... every firing: see the timetable pages"));
            // The height is counted from the area's top and includes the note, so PaintWeek can
            // place the findings below it.
            return y + lineHeight - area.top();
        }
        const TimetableLine &line = lines[i];
        if (line.heading) {
            painter.setFont(headingFont);
            painter.drawText(QPointF(area.left(), y + lineHeight * 0.9), line.cells.front());
            y += lineHeight + 2;
            continue;
        }
        painter.setFont(lineFont);
        // Text drawn at a point stands on its baseline, so 0.8 of the line height stands in for
        // the ascent.
        const double baseline = y + lineHeight * 0.8;
        painter.drawText(QPointF(area.left() + 8, baseline), line.cells[0]);
        painter.drawText(QPointF(area.left() + 8 + timeWidth, baseline),
                         QFontMetricsF(lineFont).elidedText(line.cells[1], Qt::ElideRight, outputWidth - 8));
        painter.drawText(QPointF(area.left() + 8 + timeWidth + outputWidth, baseline), line.cells[2]);
        y += lineHeight;
    }
    return y - area.top();
}

// The week with its title on the left and the findings on the right of
// `area`; on a printed page without the title (the page's heading has it)
// and with the firings' times.
void PaintWeek(QPainter &painter, const QRectF &area, const ReportInput &input, bool printed = false)
{
    // The whole table is checked, whatever options.banks says; the bank filter below narrows the
    // chart and the timetable but not this list.
    const std::vector<Finding> findings = CheckSchedule(input.table);

    painter.fillRect(area, Qt::white);
    painter.setPen(Qt::black);
    painter.setFont(PixelFont(18, true));
    // With no height, the rectangle's bottom is the area's top, so the chart moves up into the
    // title's place on a printed page.
    const QRectF titleRect(area.left(), area.top(), area.width(), printed ? 0 : 28);
    if (!printed)
        painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, WeekViewTitle());

    // The cap matters for wide areas: the PNG's 1576 pixels would give 441, so 360 is used, while
    // A4 landscape with about 1047 gives 293.
    const double listWidth = std::min(360.0, area.width() * 0.28);
    const QRectF chartArea(area.left(), titleRect.bottom() + 4, area.width() - listWidth - 10,
                           area.bottom() - titleRect.bottom() - 4);
    WeekChart chart;
    chart.setTable(input.table, findings);
    chart.setDayNames(WeekdayNames(input.texts));
    chart.setFindingsLabel(FindingsHeading());
    chart.setFilter(input.options.banks);
    chart.setTimeLabels(printed);
    // Cutting the firings into bars uses the table, the names and the filter, so those are set
    // first. paint() and the label check below both read the bars made here.
    chart.layout(chartArea);
    chart.paint(painter);

    // Where a firing's time found no room at its bar, the page lists every
    // firing of the days shown beside the chart.
    QRectF listArea(chartArea.right() + 10, chartArea.top(), listWidth, chartArea.height());
    if (printed && WeekPageNeedsTimetable(chart)) {
        const double used = PaintPageTimetable(painter, listArea, input);
        listArea.setTop(listArea.top() + used + 12);
    }
    painter.setPen(Qt::black);
    painter.setFont(PixelFont(13, true));
    painter.drawText(QRectF(listArea.left(), listArea.top(), listArea.width(), 20), Qt::AlignLeft | Qt::AlignVCenter,
                     FindingsHeading());
    const QFont lineFont = PixelFont(11);
    painter.setFont(lineFont);
    const double lineHeight = QFontMetricsF(lineFont).lineSpacing();
    double y = listArea.top() + 24;
    // A long timetable may leave room for the heading only; the list is then left out.
    if (y + lineHeight > listArea.bottom())
        return;
    if (findings.empty())
        painter.drawText(QPointF(listArea.left(), y + lineHeight * 0.8), NoFindingsText());
    for (size_t i = 0; i < findings.size(); ++i) {
        // As in the timetable, room is kept for a closing note unless this is the last finding.
        // The number counts the current finding too: stopping at i = 12 of 20 prints "... (+8)".
        if (y + 2 * lineHeight > listArea.bottom() && i + 1 < findings.size()) {
            painter.drawText(QPointF(listArea.left(), y + lineHeight * 0.8),
                             QStringLiteral("... (+%1)").arg(findings.size() - i));
            break;
        }
        const QString line =
            QFontMetricsF(lineFont).elidedText(FindingLine(findings[i]), Qt::ElideRight, listArea.width());
        painter.drawText(QPointF(listArea.left(), y + lineHeight * 0.8), line);
        y += lineHeight;
    }
}

// A page's heading and footer around its body: the title and the file
// name above, the date printed and "page n of m" below.
constexpr double kHeadingHeight = 26;
constexpr double kFooterHeight = 20;

// The extra 6 and 4 pixels keep the body clear of the two rules that PaintFrame draws 2 pixels
// from the heading and the footer. A page 718 high leaves a body of 718 - 32 - 24 = 662.
QRectF PageBody(const QRectF &page)
{
    return page.adjusted(0, kHeadingHeight + 6, 0, -(kFooterHeight + 4));
}

void PaintFrame(QPainter &painter, const QRectF &page, const ReportInput &input, const QString &title, int number,
                int count)
{
    painter.setPen(Qt::black);
    painter.setFont(PixelFont(16, true));
    const QRectF heading(page.left(), page.top(), page.width(), kHeadingHeight);
    painter.drawText(heading, Qt::AlignLeft | Qt::AlignVCenter, title);
    if (!input.options.fileName.isEmpty()) {
        painter.setFont(PixelFont(13));
        painter.drawText(heading, Qt::AlignRight | Qt::AlignVCenter, input.options.fileName);
    }
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawLine(QPointF(page.left(), heading.bottom() + 2), QPointF(page.right(), heading.bottom() + 2));
    const QRectF footer(page.left(), page.bottom() - kFooterHeight, page.width(), kFooterHeight);
    painter.drawLine(QPointF(page.left(), footer.top() - 2), QPointF(page.right(), footer.top() - 2));
    painter.setPen(Qt::black);
    painter.setFont(PixelFont(11));
    // Setting printedAt fixes the printed date, for instance for repeatable output; an invalid
    // value falls back to the clock at painting time.
    const QDateTime printed =
        input.options.printedAt.isValid() ? input.options.printedAt : QDateTime::currentDateTime();
    painter.drawText(
        footer, Qt::AlignLeft | Qt::AlignVCenter,
        QCoreApplication::translate("Report", "Printed %1").arg(QLocale().toString(printed, QLocale::ShortFormat)));
    painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter,
                     QCoreApplication::translate("Report", "Page %1 of %2").arg(number).arg(count));
}

// Slots count from 0 through both banks, so those below kBankSize are bank 1. The comparison asks
// whether filter and slot agree: for Bank2, slot kBankSize gives false == false and is shown, slot
// 0 gives false == true and is not.
bool ShowsSlot(BankFilter banks, int slot)
{
    return banks == BankFilter::Both || (banks == BankFilter::Bank1) == (slot < kBankSize);
}

// One page's drawing, once the number of pages is known.
struct Page {
    QString title;
    // Must be given the same body rectangle that the page was laid out for, since positions and
    // page breaks were measured against it.
    std::function<void(QPainter &, const QRectF &)> paint;
};

// A timetable laid out in columns at one font size: where each line goes
// (page, column, top), with a group's heading repeated at the top of a
// column that goes on with the group.
struct TimetableLayout {
    QFont lineFont;
    QFont headingFont;
    double columnWidth = 0;
    // Offsets of the three cells from the left edge of their column, the same in all columns so
    // that the cells line up.
    std::array<double, 3> cellLeft{};
    struct Placed {
        // An index into the list that was laid out, so that list must be kept unchanged for as
        // long as the layout is used.
        size_t line;
        int column;
        double top;
        bool continued; // a heading repeated
    };
    std::vector<std::vector<Placed>> pages;
};

// Measures the texts to find one column width, then fills columns downwards, from left to right,
// and then further pages. It draws nothing and returns at least one page, so AddTimetablePages can
// call it again and again to try sizes.
TimetableLayout LayOutTimetable(const std::vector<TimetableLine> &lines, const QSizeF &body, double pixels)
{
    TimetableLayout layout;
    layout.lineFont = PixelFont(pixels);
    layout.headingFont = PixelFont(pixels * 1.15, true);
    const QFontMetricsF lineMetrics(layout.lineFont);
    const QFontMetricsF headingMetrics(layout.headingFont);
    const double lineHeight = lineMetrics.lineSpacing() + pixels * 0.15;
    const double headingHeight = headingMetrics.lineSpacing() + pixels * 0.5;
    const double indent = pixels;
    const double cellGap = pixels * 1.2;
    const QString continued = QCoreApplication::translate("Report", "(continued)");
    layout.cellLeft = {indent, 0, 0};
    double widest = 0;
    for (const TimetableLine &line : lines) {
        if (line.heading) {
            // Headings are measured with "(continued)" even if they are never repeated: which ones
            // repeat is known only after placing, and placing needs the width.
            widest =
                std::max(widest, headingMetrics.horizontalAdvance(line.cells.front() + QLatin1Char(' ') + continued));
            continue;
        }
        // The width of cell k is kept at k + 1, because it decides where the next cell starts. The
        // last cell pushes nothing along and is measured in the second pass.
        for (qsizetype k = 0; k + 1 < line.cells.size(); ++k)
            layout.cellLeft[size_t(k + 1)] =
                std::max(layout.cellLeft[size_t(k + 1)], lineMetrics.horizontalAdvance(line.cells[k]) + cellGap);
    }
    // Turns widths into offsets, and in this order, as the third builds on the second. At 16
    // pixels, texts 40 and 100 wide plus gaps of 19.2 give 16, then 75.2, then 194.4.
    layout.cellLeft[1] += layout.cellLeft[0];
    layout.cellLeft[2] += layout.cellLeft[1];
    // A second pass, since a line's right end is known only once the third cell's offset is final.
    for (const TimetableLine &line : lines) {
        if (!line.heading)
            widest = std::max(widest, layout.cellLeft[2] + lineMetrics.horizontalAdvance(line.cells.back()));
    }
    layout.columnWidth = widest + 2 * pixels;
    // At least one column, even where the text is wider than the body. A body of 1047 with columns
    // of 300 takes three.
    const int columns = std::max(1, int(body.width() / layout.columnWidth));

    layout.pages.emplace_back();
    int column = 0;
    double y = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const TimetableLine &line = lines[i];
        const double height = line.heading ? headingHeight : lineHeight;
        // A heading never stands alone at the foot of a column.
        const double needed = line.heading ? height + lineHeight : height;
        // The test of y > 0 lets a line too tall for the body stay at the top of its column;
        // without it, an empty column would be left before the line.
        if (y > 0 && y + needed > body.height()) {
            y = 0;
            if (++column == columns) {
                column = 0;
                layout.pages.emplace_back();
            }
            if (!line.heading) {
                // The group goes on in this column: its heading again.
                size_t heading = i;
                // Stops because the list starts with a heading; the index is unsigned and would
                // wrap round if it passed 0.
                while (!lines[heading].heading)
                    --heading;
                layout.pages.back().push_back({heading, column, y, true});
                // The line itself goes below the repeated heading, so y must move before the line
                // is placed.
                y += headingHeight;
            }
        }
        layout.pages.back().push_back({i, column, y, false});
        y += height;
    }
    return layout;
}

// The timetable's pages: as large as one page holds it (at least 12 pt,
// 16 pixels, and no larger than reads well from across a room), over more
// pages only where even 12 pt does not fit on one.
void AddTimetablePages(std::vector<Page> &pages, const QRectF &body, const ReportInput &input)
{
    std::vector<TimetableLine> lines = TimetableLines(input);
    // With nothing to show, the page still appears with this notice. It is a heading because it
    // has one cell, and because the search back for a heading needs one at the start.
    if (lines.empty())
        lines.push_back({{QCoreApplication::translate("Report", "No program fires.")}, true, 0});
    constexpr double kSmallest = 16; // 12 pt
    constexpr double kLargest = 40;
    double pixels = kSmallest;
    // Tries 40, 39 and so on down to 17 and keeps the first size that fits on one page. 16 is not
    // tried: it is what remains when none fits, over as many pages as it needs.
    for (double size = kLargest; size > kSmallest; size -= 1) {
        if (LayOutTimetable(lines, body.size(), size).pages.size() == 1) {
            pixels = size;
            break;
        }
    }
    // Shared, as the pages are painted after this function has returned and all of them read the
    // same layout.
    auto layout = std::make_shared<TimetableLayout>(LayOutTimetable(lines, body.size(), pixels));
    // This empties lines, so it must come after the last call that measures them.
    auto shared = std::make_shared<std::vector<TimetableLine>>(std::move(lines));
    const QString title = QCoreApplication::translate("Report", "Timetable");
    const QString continued = QCoreApplication::translate("Report", "(continued)");
    for (size_t n = 0; n < layout->pages.size(); ++n) {
        // A heading is drawn 0.3 of its font size lower, within the half size that LayOutTimetable
        // added to its height: at 16 pixels the heading font is 18, so 5.4 of the 8 extra pixels
        // lie above the text.
        pages.push_back({title, [shared, layout, n, continued](QPainter &painter, const QRectF &area) {
                             painter.setPen(Qt::black);
                             for (const TimetableLayout::Placed &p : layout->pages[n]) {
                                 const TimetableLine &line = (*shared)[p.line];
                                 const QFont &font = line.heading ? layout->headingFont : layout->lineFont;
                                 painter.setFont(font);
                                 const double top = area.top() + p.top + (line.heading ? font.pixelSize() * 0.3 : 0);
                                 const double baseline = top + QFontMetricsF(font).ascent();
                                 const double left = area.left() + p.column * layout->columnWidth;
                                 if (line.heading) {
                                     painter.drawText(QPointF(left, baseline),
                                                      p.continued ? line.cells.front() + QLatin1Char(' ') + continued
                                                                  : line.cells.front());
                                     continue;
                                 }
                                 for (qsizetype k = 0; k < line.cells.size(); ++k)
                                     painter.drawText(QPointF(left + layout->cellLeft[size_t(k)], baseline),
                                                      line.cells[k]);
                             }
                         }});
    }
}

// A bank's list as the list screen shows it, heading first, without the
// empty rows unless they are kept (a bank of empty rows alone then has no
// page), in a fixed-pitch font as large as the
// width allows (within readable bounds), over as many pages as it takes.
void AddBankPages(std::vector<Page> &pages, const QRectF &body, const ReportInput &input, int bank)
{
    const QString heading = FromCp1250(ListHeading(input.texts));
    QStringList rows;
    // Banks count from 1 and slots from 0, so bank 2 starts at slot kBankSize.
    const int first = kBankSize * (bank - 1);
    for (int k = 0; k < kBankSize; ++k) {
        const ProgramSlot &slot = input.table[size_t(first + k)];
        // A row counts as empty when it switches no output, whatever its other fields hold.
        if (slot.Outputs == 0 && !input.options.keepEmptyRows)
            continue;
        rows << FromCp1250(ListRow(slot, first + k, input.display, input.texts));
    }
    const QString title = QStringLiteral("Vorevudoder -") + FromCp1250(ListTitle(input.texts, bank));
    // A bank without programs takes no page.
    if (rows.isEmpty())
        return;

    qsizetype longest = heading.size();
    for (const QString &row : rows)
        longest = std::max(longest, row.size());
    QFont font = FixedFont(100);
    // Width grows with font size, so one measurement at 100 pixels is enough. If "M" is 60 wide
    // there, a body of 1047 and 120 characters give 100 * 1047 / 7200 = 14.5, hence 14; with 80
    // characters it gives 21.8, which the next line caps at 16.
    const double byWidth =
        100 * body.width() / (QFontMetricsF(font).horizontalAdvance(QLatin1Char('M')) * double(longest));
    // Cutting off the fraction keeps the longest row within the width. At the floor of 6 a very
    // long row may run past the right edge.
    font.setPixelSize(std::max(6, int(std::min(byWidth, 16.0))));
    const QFontMetricsF metrics(font);
    // One line goes to the heading repeated on each page: 662 / 19 gives 34 lines, so 33 rows. The
    // result must be at least 1, or the loop below would never advance.
    const int perPage = std::max(1, int(body.height() / metrics.lineSpacing()) - 1);
    for (qsizetype from = 0; from < rows.size(); from += perPage) {
        QStringList part{heading};
        part << rows.mid(from, perPage);
        pages.push_back({title, [part, font](QPainter &painter, const QRectF &area) {
                             painter.setPen(Qt::black);
                             painter.setFont(font);
                             const QFontMetricsF m(font);
                             double y = area.top() + m.ascent();
                             for (const QString &line : part) {
                                 painter.drawText(QPointF(area.left(), y), line);
                                 y += m.lineSpacing();
                             }
                         }});
    }
}

} // namespace

// A name's position is its day number, which is how WeekChart looks it up.
QStringList WeekdayNames(const TextTable &texts)
{
    QStringList names;
    for (int day = 0; day < kDaysPerWeek; ++day)
        names << WeekdayName(texts, day);
    return names;
}

QString WeekViewTitle()
{
    return QStringLiteral("Vorevudoder - ") + QCoreApplication::translate("Report", "Week view");
}

// Serves both as the heading of the findings list and as the legend's label in the chart, so that
// the two agree.
QString FindingsHeading()
{
    return QCoreApplication::translate("Report", "Findings");
}

QString NoFindingsText()
{
    return QCoreApplication::translate("Report", "No findings");
}

// Days are taken in order and join the first group with the same firings, so groups follow their
// earliest day and each group's days ascend, as DayGroupName needs. If days 0 to 4 match and days
// 5 and 6 match, two groups result.
std::vector<TimetableGroup> TimetableGroups(const ProgramTable &table, BankFilter banks)
{
    const std::vector<Firing> week = WeekFirings(table);
    std::vector<TimetableGroup> groups;
    // A day's firings as the wall shows them: time, outputs and duration.
    auto sameFirings = [](const std::vector<Firing> &a, const std::vector<Firing> &b) {
        // Given both ends, std::equal also rejects lists of different length. The slot is not
        // compared, so days served by different programs can still share a group.
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Firing &x, const Firing &y) {
            return x.secondOfDay() == y.secondOfDay() && x.outputs == y.outputs && x.duration == y.duration;
        });
    };
    for (int day = 0; day < kDaysPerWeek; ++day) {
        std::vector<Firing> firings;
        // Filtered before comparing, so that days which differ only in the hidden bank fall into
        // one group.
        for (const Firing &firing : DayAgenda(week, day)) {
            if (ShowsSlot(banks, firing.slot))
                firings.push_back(firing);
        }
        // A day without shown firings joins no group and so is not named in the timetable.
        if (firings.empty())
            continue;
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const TimetableGroup &g) { return sameFirings(g.firings, firings); });
        if (group != groups.end())
            group->days.push_back(day);
        else
            groups.push_back({{day}, std::move(firings)});
    }
    return groups;
}

// Joins neighbouring days into runs and needs them ascending without repeats. Days 0, 1, 2 and 4
// give the names of 0 and 2 with a hyphen, then that of 4 after a comma. Runs do not wrap round
// the week: 0 and 6 stay apart.
QString DayGroupName(const TextTable &texts, const std::vector<int> &days)
{
    QStringList runs;
    for (size_t i = 0; i < days.size();) {
        size_t end = i;
        while (end + 1 < days.size() && days[end + 1] == days[end] + 1)
            ++end;
        QString run = WeekdayName(texts, days[i]);
        if (end > i)
            run += QLatin1Char('-') + WeekdayName(texts, days[end]);
        runs << run;
        i = end + 1;
    }
    return runs.join(QStringLiteral(", "));
}

// Only the US imperial system gets Letter; the UK one counts as a separate system in QLocale and
// gets A4.
QPageSize::PageSizeId PageSizeForLocale()
{
    return QLocale().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter : QPageSize::A4;
}

// Call this before PaintReport, which takes its page size from the device. An invalid size falls
// back to the locale's paper.
void SetUpReportPages(QPagedPaintDevice &device, const QPageSize &size)
{
    device.setPageLayout(QPageLayout(size.isValid() ? size : QPageSize(PageSizeForLocale()), QPageLayout::Landscape,
                                     QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
}

namespace {

// The devices table, as many rows a page as the body holds, each column as
// wide as its widest text (shared out when the page is too narrow).
void AddTablePages(std::vector<Page> &pages, const QRectF &body, const ReportTable &table)
{
    constexpr double kRowHeight = 20;
    constexpr double kGap = 12;
    const QFontMetricsF metrics(PixelFont(13));
    const QFontMetricsF headerMetrics(PixelFont(13, true));
    std::vector<double> widths(size_t(table.headers.size()), 0.0);
    for (qsizetype c = 0; c < table.headers.size(); ++c) {
        widths[size_t(c)] = headerMetrics.horizontalAdvance(table.headers[c]);
        for (const QStringList &row : table.rows) {
            // Rows may have fewer cells than there are headers. Cells beyond the headers have no
            // column and are not drawn.
            if (c < row.size())
                widths[size_t(c)] = std::max(widths[size_t(c)], metrics.horizontalAdvance(row[c]));
        }
    }
    double total = 0;
    // Adds the gap to the stored width and to the total in one step, so both include it in the
    // comparison below.
    for (double &w : widths)
        total += (w += kGap);
    // All columns shrink by the same factor: a total of 1250 in a body of 1000 turns a column of
    // 250 into 200. Texts that no longer fit are elided when painted.
    if (total > body.width()) {
        for (double &w : widths)
            w *= body.width() / total;
    }
    // One row is kept for the headers: a body 662 high holds 33 rows of 20, so 32 from the table.
    const auto perPage = std::max<size_t>(1, size_t(body.height() / kRowHeight) - 1);
    for (size_t first = 0; first < table.rows.size(); first += perPage) {
        const size_t last = std::min(table.rows.size(), first + perPage);
        // Holds the table by reference, so it must outlive the painting. Texts are elided with the
        // painter's current font, which is why the font is set before the headers and again before
        // the rows.
        pages.push_back({table.title, [&table, widths, first, last](QPainter &p, const QRectF &area) {
                             auto paintRow = [&](const QStringList &cells, double top) {
                                 double left = area.left();
                                 for (size_t c = 0; c < widths.size(); ++c) {
                                     const QRectF cell(left, top, widths[c] - kGap / 2, kRowHeight);
                                     if (qsizetype(c) < cells.size())
                                         p.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                                                    QFontMetricsF(p.font()).elidedText(cells[qsizetype(c)],
                                                                                       Qt::ElideRight, cell.width()));
                                     left += widths[c];
                                 }
                             };
                             p.setPen(Qt::black);
                             p.setFont(PixelFont(13, true));
                             paintRow(table.headers, area.top());
                             p.setFont(PixelFont(13));
                             for (size_t r = first; r < last; ++r)
                                 paintRow(table.rows[r], area.top() + double(r - first + 1) * kRowHeight);
                         }});
    }
}

} // namespace

// Returns the number of pages, or 0 if painting could not begin or end; the week's page is always
// there, so 0 can only mean failure.
int PaintReport(QPagedPaintDevice &device, const ReportInput &input)
{
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    // Drawn in pixels of 96 per inch, whatever the device's resolution, so
    // that pages look like the window.
    const double scale = device.logicalDpiX() / kScreenDpi;
    painter.scale(scale, scale);
    const QRectF page(0, 0, device.width() / scale, device.height() / scale);
    const QRectF body = PageBody(page);

    // Every page is laid out first, so that each can say how many there are.
    std::vector<Page> pages;
    pages.push_back({WeekViewTitle(), [&input](QPainter &p, const QRectF &area) { PaintWeek(p, area, input, true); }});
    AddTimetablePages(pages, body, input);
    // The slots of a bank share one answer, so asking about its first slot is enough.
    for (int bank : {1, 2}) {
        if (ShowsSlot(input.options.banks, (bank - 1) * kBankSize))
            AddBankPages(pages, body, input, bank);
    }
    AddTablePages(pages, body, input.options.devices);
    for (size_t i = 0; i < pages.size(); ++i) {
        // The painter starts on the first page, so a new one is begun only between pages;
        // otherwise the report would open with a blank sheet.
        if (i > 0)
            device.newPage();
        // Keeps one page's pen, font and clipping from reaching the next, while the scale set
        // before the loop stays in force.
        painter.save();
        PaintFrame(painter, page, input, pages[i].title, int(i + 1), int(pages.size()));
        pages[i].paint(painter, body);
        painter.restore();
    }
    return painter.end() ? int(pages.size()) : 0;
}

SaveResult SaveReportPdf(const QString &path, const ReportInput &input)
{
    // Drawn into memory first, then saved whole through the safe save.
    QByteArray bytes;
    {
        // The inner block ends the writer and the buffer before the bytes are saved.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // Resolution and page layout are set before PaintReport starts its painter, as it works
        // out its scale and page size from them.
        writer.setResolution(kPdfDpi);
        writer.setCreator(QStringLiteral("Vorevudoder"));
        writer.setTitle(WeekViewTitle());
        SetUpReportPages(writer, QPageSize(PageSizeForLocale()));
        // Nothing has been written to the path yet, so a failed drawing leaves a file already
        // there as it was.
        if (PaintReport(writer, input) == 0)
            return {SaveProblem::System, 0, path};
    }
    return SaveFileBytes(path, bytes);
}

QImage WeekImage(const ReportInput &input, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Leaves printed at false, so the image has its own title and no times at the bars.
    PaintWeek(painter, QRectF(QPointF(0, 0), QSizeF(size)).adjusted(12, 8, -12, -8), input);
    // Ended explicitly so that no painter is still active on the image when it is returned.
    painter.end();
    return image;
}

SaveResult SaveWeekPng(const QString &path, const ReportInput &input)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Fails if the image cannot be encoded; as with the PDF, the path has not been touched by
    // then.
    if (!WeekImage(input, kImageSize).save(&buffer, "PNG"))
        return {SaveProblem::System, 0, path};
    return SaveFileBytes(path, bytes);
}

} // namespace vv
