// SPDX-License-Identifier: GPL-3.0-or-later
// The printed pages: the timetable's groups of days, and which pages the
// report draws for the banks it is given.

#include "chart/report.h"
#include "core/appstate.h"
#include "programs/programtable.h"

#include "support/slothelpers.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QTest>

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

private slots:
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
