// SPDX-License-Identifier: GPL-3.0-or-later
// The printed pages: the timetable's groups of days, and which pages the
// report draws for the banks it is given.

#include "chart/report.h"
#include "core/appstate.h"
#include "programs/programtable.h"

#include "support/slothelpers.h"

#include "chart/weekchart.h"
#include "programs/schedule.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <set>

namespace vv {

class ReportTest : public QObject {
    Q_OBJECT

private:
    // Bells on weekdays and Saturday in bank 1, a light every day in bank 2:
    // Monday to Friday share their firings, Saturday and Sunday differ.
    static ProgramTable Bells()
    {
        ProgramTable table{};
        test::ResetAll(table);
        test::StoreUsed(table, 0, 7, 45, 0, 0b1, 0b11111, 5);
        test::StoreUsed(table, 1, 8, 30, 0, 0b1, 0b11111, 5);
        test::StoreUsed(table, 2, 9, 0, 0, 0b1, 0b100000, 3);
        test::StoreUsed(table, 50, 18, 0, 0, 0b10, 0b1111111, 3600);
        return table;
    }

    static int Pages(const ProgramTable &table, const ReportOptions &options)
    {
        AppState state;
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        SetUpReportPages(writer, QPageSize(QPageSize::A4));
        return PaintReport(writer, ReportInput{table, state.Texts, state.Display, options});
    }

    // A school's day: a bell every five minutes or so on output 1, Monday
    // to Friday, far more than the week's rows have room to label.
    static ProgramTable BusyWeek(int bells)
    {
        ProgramTable table{};
        test::ResetAll(table);
        for (int k = 0; k < bells; ++k)
            test::StoreUsed(table, k, 7 + k / 6, (k % 6) * 7, 0, 0b1, 0b11111, 5);
        test::StoreUsed(table, 50, 18, 0, 0, 0b10, 0b1111111, 3600);
        return table;
    }

    // The PDF of a table, and its pages' words with their boxes (in points)
    // as poppler's pdftotext reads them back.
    struct Word {
        int page;
        QString text;
        double height;
    };
    static std::vector<Word> PrintedWords(const ProgramTable &table, QTemporaryDir &dir,
                                          const ReportOptions &options = {})
    {
        AppState state;
        const QString pdf = dir.filePath(QStringLiteral("week.pdf"));
        if (!SaveReportPdf(pdf, ReportInput{table, state.Texts, state.Display, options}).ok())
            return {};
        QProcess tool;
        tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        if (!tool.waitForFinished(20000))
            return {};
        const QString html = QString::fromUtf8(tool.readAllStandardOutput());
        std::vector<Word> words;
        int page = 0;
        static const QRegularExpression word(QStringLiteral(
            "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
        for (auto it = word.globalMatch(html); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (m.captured(0).startsWith(QLatin1String("<page"))) {
                ++page;
                continue;
            }
            words.push_back({page, m.captured(5), m.captured(4).toDouble() - m.captured(2).toDouble()});
        }
        return words;
    }

private slots:
    // The devices table follows the banks on pages of its own, as many as
    // its rows take, each row's cells on the page.
    void devicesTableIsPrintedAfterTheBanks()
    {
        const ProgramTable table = Bells();
        const int without = Pages(table, {});
        ReportOptions options;
        options.devices.title = QStringLiteral("Devices");
        options.devices.headers = {QStringLiteral("Device"), QStringLiteral("Port"), QStringLiteral("State")};
        options.devices.rows = {{QStringLiteral("gym"), QStringLiteral("COM1"), QStringLiteral("agree")},
                                {QStringLiteral("hall"), QStringLiteral("COM2"), QStringLiteral("unreachable")}};
        QCOMPARE(Pages(table, options), without + 1);
        for (int n = 0; n < 100; ++n)
            options.devices.rows.push_back({QStringLiteral("d%1").arg(n), QStringLiteral("COM3"), QString()});
        QVERIFY(Pages(table, options) >= without + 3);

        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils, scripts/setup.sh) is not installed");
        options.devices.rows.resize(2);
        QTemporaryDir dir;
        const std::vector<Word> words = PrintedWords(table, dir, options);
        QStringList last;
        for (const Word &word : words) {
            if (word.page == without + 1)
                last << word.text;
        }
        for (const char *text : {"Devices", "Device", "Port", "gym", "COM1", "agree", "hall", "unreachable"})
            QVERIFY2(last.contains(QLatin1String(text)), text);
    }

    // Each label stands at its own bar, on its lane, and no two overlap;
    // where some find no room, the week's page lists every firing of the
    // days shown, so that each time is on page 1 either way.
    void everyFiringsTimeIsOnTheWeekPage()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils, scripts/setup.sh) is not installed");
        const ProgramTable table = BusyWeek(40);
        WeekChart chart;
        chart.setTable(table, {});
        chart.setTimeLabels(true);
        chart.layout(QRectF(0, 0, 800, 620));
        const std::vector<WeekChart::TimeLabel> labels = chart.timeLabels();
        QVERIFY(!labels.empty());
        QVERIFY(labels.size() < chart.firings().size()); // the fault's own case: not all fit
        for (size_t i = 0; i < labels.size(); ++i) {
            const QRectF bar = chart.barOf(labels[i].firing);
            QVERIFY(std::abs(labels[i].box.center().y() - bar.center().y()) < 1);
            QVERIFY(labels[i].box.left() >= bar.left() && labels[i].box.left() <= bar.left() + 4);
            for (size_t j = i + 1; j < labels.size(); ++j)
                QVERIFY(!labels[i].box.intersects(labels[j].box));
        }

        QTemporaryDir dir;
        const std::vector<Word> words = PrintedWords(table, dir);
        QVERIFY(!words.empty());
        std::multiset<QString> onWeekPage;
        for (const Word &word : words) {
            if (word.page == 1)
                onWeekPage.insert(word.text);
        }
        for (int k = 0; k < 40; ++k) {
            const QString time = ShortTimeText((7 + k / 6) * 3600 + (k % 6) * 7 * 60);
            QVERIFY2(onWeekPage.count(time) >= 1, qPrintable(time));
        }
    }

    // The timetable reads from across a room: at least 12 pt, larger when
    // the page has room, and a day group that goes on in the next column
    // repeats its heading there.
    void timetableIsLargeAndRepeatsAContinuedHeading()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils, scripts/setup.sh) is not installed");
        AppState state;
        QTemporaryDir dir;
        // Few lines: the page's whole height for them, well above 12 pt.
        double few = 0;
        for (const Word &word : PrintedWords(Bells(), dir)) {
            if (word.page == 2 && word.text == QLatin1String("07:45"))
                few = word.height;
        }
        QVERIFY2(few > 20, qPrintable(QString::number(few)));
        // Many: 12 pt at the least, and the group's heading again where it
        // goes on.
        const std::vector<Word> words = PrintedWords(BusyWeek(50), dir);
        double smallest = 1000;
        int continued = 0;
        const QString mark = QCoreApplication::translate("Report", "(continued)");
        for (const Word &word : words) {
            if (word.page != 2)
                continue;
            if (QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d$")).match(word.text).hasMatch())
                smallest = std::min(smallest, word.height);
            if (word.text == mark)
                ++continued;
        }
        QVERIFY2(smallest >= 11.5, qPrintable(QString::number(smallest)));
        QVERIFY(continued >= 1);
    }

    void daysWithTheSameFiringsShareATimetable()
    {
        AppState state; // the built-in Hungarian day names
        const std::vector<TimetableGroup> both = TimetableGroups(Bells(), BankFilter::Both);
        QCOMPARE(both.size(), size_t(3));
        QCOMPARE(both[0].days, (std::vector<int>{0, 1, 2, 3, 4}));
        QCOMPARE(both[0].firings.size(), size_t(3));
        QCOMPARE(DayGroupName(state.Texts, both[0].days), QStringLiteral("Hétfő-Péntek"));
        QCOMPARE(DayGroupName(state.Texts, both[1].days), QStringLiteral("Szombat"));
        QCOMPARE(DayGroupName(state.Texts, both[2].days), QStringLiteral("Vasárnap"));
        // Without bank 2, Sunday has nothing: it has no timetable.
        QCOMPARE(TimetableGroups(Bells(), BankFilter::Bank1).size(), size_t(2));
        QCOMPARE(TimetableGroups(Bells(), BankFilter::Bank1)[1].days, std::vector<int>{5});
        QCOMPARE(DayGroupName(state.Texts, {0, 2, 3, 6}), QStringLiteral("Hétfő, Szerda-Csütörtök, Vasárnap"));
    }

    void pagesFollowTheBanksShownAndTheEmptyRowsOption()
    {
        ReportOptions options;
        // The week, the timetable and one page for each bank with programs.
        QCOMPARE(Pages(Bells(), options), 4);
        options.banks = BankFilter::Bank1;
        QCOMPARE(Pages(Bells(), options), 3);

        ProgramTable bankOne = Bells();
        ResetSlot(bankOne, 50);
        options.banks = BankFilter::Both;
        QCOMPARE(Pages(bankOne, options), 3);
        // With empty rows kept, bank 2's 50 empty rows get pages too (how
        // many rows a page holds depends on the fonts).
        options.keepEmptyRows = true;
        QVERIFY(Pages(bankOne, options) >= 4);
    }
};

} // namespace vv

QTEST_MAIN(vv::ReportTest)
#include "report_test.moc"
