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

#include <algorithm>

namespace vv {

namespace {

constexpr double kScreenDpi = 96;
constexpr int kPdfDpi = 300;
constexpr QSize kImageSize(1600, 900);

QFont PixelFont(double pixels, bool bold = false)
{
    QFont font;
    font.setPixelSize(std::max(1, int(pixels)));
    font.setBold(bold);
    return font;
}

QFont FixedFont(double pixels)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(std::max(1, int(pixels)));
    return font;
}

// The week with its title on the left and the findings on the right of `area`.
void PaintWeek(QPainter &painter, const QRectF &area, const ReportInput &input)
{
    const std::vector<Finding> findings = CheckSchedule(input.table);

    painter.fillRect(area, Qt::white);
    painter.setPen(Qt::black);
    painter.setFont(PixelFont(18, true));
    const QRectF titleRect(area.left(), area.top(), area.width(), 28);
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, WeekViewTitle());

    const double listWidth = std::min(360.0, area.width() * 0.28);
    const QRectF chartArea(area.left(), titleRect.bottom() + 4, area.width() - listWidth - 10,
                           area.bottom() - titleRect.bottom() - 4);
    WeekChart chart;
    chart.setTable(input.table, findings);
    chart.setDayNames(WeekdayNames(input.texts));
    chart.setFindingsLabel(FindingsHeading());
    chart.layout(chartArea);
    chart.paint(painter);

    // The findings, as many as the column holds.
    const QRectF listArea(chartArea.right() + 10, chartArea.top(), listWidth, chartArea.height());
    painter.setPen(Qt::black);
    painter.setFont(PixelFont(13, true));
    painter.drawText(QRectF(listArea.left(), listArea.top(), listArea.width(), 20), Qt::AlignLeft | Qt::AlignVCenter,
                     FindingsHeading());
    const QFont lineFont = PixelFont(11);
    painter.setFont(lineFont);
    const double lineHeight = QFontMetricsF(lineFont).lineSpacing();
    double y = listArea.top() + 24;
    if (findings.empty())
        painter.drawText(QPointF(listArea.left(), y + lineHeight * 0.8), NoFindingsText());
    for (size_t i = 0; i < findings.size(); ++i) {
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

// One bank's list as the list screen shows it: title, heading and the 50
// rows, in a fixed-pitch font that fits the page.
void PaintBank(QPainter &painter, const QRectF &area, const ReportInput &input, int bank)
{
    QStringList lines;
    lines << FromCp1250(ListHeading(input.texts));
    const int first = kBankSize * (bank - 1);
    for (int k = 0; k < kBankSize; ++k)
        lines << FromCp1250(ListRow(input.table[size_t(first + k)], first + k, input.display, input.texts));

    painter.setPen(Qt::black);
    painter.setFont(PixelFont(16, true));
    const QRectF titleRect(area.left(), area.top(), area.width(), 26);
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Vorevudoder -") + FromCp1250(ListTitle(input.texts, bank)));

    const QRectF body = area.adjusted(0, titleRect.height() + 6, 0, 0);
    qsizetype longest = 1;
    for (const QString &line : lines)
        longest = std::max(longest, line.size());
    // Sizes the font so that every column and every row fits.
    QFont font = FixedFont(100);
    const QFontMetricsF probe(font);
    const double byWidth = 100 * body.width() / (probe.horizontalAdvance(QLatin1Char('M')) * double(longest));
    const double byHeight = 100 * body.height() / (probe.lineSpacing() * double(lines.size()));
    font.setPixelSize(std::max(4, int(std::min({byWidth, byHeight, 16.0}))));
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    double y = body.top() + metrics.ascent();
    for (const QString &line : lines) {
        painter.drawText(QPointF(body.left(), y), line);
        y += metrics.lineSpacing();
    }
}

} // namespace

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

QString FindingsHeading()
{
    return QCoreApplication::translate("Report", "Findings");
}

QString NoFindingsText()
{
    return QCoreApplication::translate("Report", "No findings");
}

void SetUpReportPages(QPagedPaintDevice &device)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                     QPageLayout::Millimeter));
}

bool PaintReport(QPagedPaintDevice &device, const ReportInput &input)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Drawn in pixels of 96 per inch, whatever the device's resolution, so
    // that pages look like the window.
    const double scale = device.logicalDpiX() / kScreenDpi;
    painter.scale(scale, scale);
    const QRectF page(0, 0, device.width() / scale, device.height() / scale);

    PaintWeek(painter, page, input);
    for (int bank : {1, 2}) {
        device.newPage();
        PaintBank(painter, page, input, bank);
    }
    return painter.end();
}

SaveResult SaveReportPdf(const QString &path, const ReportInput &input)
{
    // Drawn into memory first, then saved whole through the safe save.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfDpi);
        writer.setCreator(QStringLiteral("Vorevudoder"));
        writer.setTitle(WeekViewTitle());
        SetUpReportPages(writer);
        if (!PaintReport(writer, input))
            return {SaveProblem::System, 0, path};
    }
    return SaveFileBytes(path, bytes);
}

bool WriteReportPdf(const QString &path, const ReportInput &input)
{
    return SaveReportPdf(path, input).ok();
}

QImage WeekImage(const ReportInput &input, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintWeek(painter, QRectF(QPointF(0, 0), QSizeF(size)).adjusted(12, 8, -12, -8), input);
    painter.end();
    return image;
}

SaveResult SaveWeekPng(const QString &path, const ReportInput &input)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!WeekImage(input, kImageSize).save(&buffer, "PNG"))
        return {SaveProblem::System, 0, path};
    return SaveFileBytes(path, bytes);
}

bool WriteWeekPng(const QString &path, const ReportInput &input)
{
    return SaveWeekPng(path, input).ok();
}

} // namespace vv
