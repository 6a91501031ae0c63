// SPDX-License-Identifier: GPL-3.0-or-later
// The sun times dialog: the week's preview and the year's plot of a rule,
// and what the operator types turning OK off and on again.
#include "ui/sundialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

namespace vv {

// Each test builds its own dialog from the same rule, with a fixed date and a fixed time zone, so
// the expected times hold whatever clock and zone the machine has.
class SunDialogTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheWeekAndTheYearOfTheRule();
    void typedRowsTooFewForTheWeekTurnOkOff();
    void labelsShowTheirKeysAndTheDurationFits();
};

namespace {

const QTimeZone kBudapest("Europe/Budapest");

// The rows 2-44 to 2-50 are seven, one for each day of the week. The text must stay one that
// ParseSunRule accepts, since its result is dereferenced at once.
SunRule YardLight()
{
    return *ParseSunRule(QStringLiteral("outputs=2;place=47.4979,19.0402;on=sunset+15m;off=sunrise-10m;"
                                        "rows=2-44..2-50"))
                .rule;
}

QPushButton *OkButton(QDialog &dialog)
{
    return dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
}

} // namespace

void SunDialogTest::showsTheWeekAndTheYearOfTheRule()
{
    SunTimesDialog dialog(YardLight(), QDate(2027, 12, 15), kBudapest);
    // The spy is attached before the dialog is shown, so a year that arrives early is still
    // counted. QSignalSpy::wait only sees signals from its call onwards, hence the second look at
    // the spy below.
    QSignalSpy shown(dialog.yearPlot(), &SunYearPlot::yearShown);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.rule(), std::optional<SunRule>(YardLight()));
    QVERIFY(OkButton(dialog)->isEnabled());
    const auto *preview = dialog.findChild<QTableWidget *>(QStringLiteral("sunPreview"));
    QVERIFY(preview);
    // The rule switches on 15 minutes after sunset, so 16:08 stands for a sunset at 15:53.
    QCOMPARE(preview->item(0, 0)->text(), QStringLiteral("16:08"));
    QVERIFY(preview->item(0, 1)->text().startsWith(QStringLiteral("07:")));

    // The year comes from a worker: on at dusk, off at dawn all year round.
    QVERIFY(shown.wait(60000) || !shown.isEmpty());
    const std::vector<SunYearPlot::Day> &days = dialog.yearPlot()->days();
    QCOMPARE(int(days.size()), 365);
    // The index is the number of days since 1 January: 171 for 21 June and 348 for 15 December.
    const SunYearPlot::Day &june = days[size_t(QDate(2027, 1, 1).daysTo(QDate(2027, 6, 21)))];
    const SunYearPlot::Day &december = days[size_t(QDate(2027, 1, 1).daysTo(QDate(2027, 12, 15)))];
    QVERIFY(june.on && *june.on > 20 * 3600 + 55 * 60 && *june.on < 21 * 3600 + 5 * 60);
    QVERIFY(june.off && *june.off > 4 * 3600 + 30 * 60 && *june.off < 4 * 3600 + 40 * 60);
    // Times are seconds of the day: 16:08 is 58080, the same minute as the preview shows.
    QVERIFY(december.on && *december.on == 16 * 3600 + 8 * 60);
}

void SunDialogTest::typedRowsTooFewForTheWeekTurnOkOff()
{
    SunTimesDialog dialog(YardLight(), QDate(2027, 11, 10), kBudapest);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *rows = dialog.findChild<QLineEdit *>(QStringLiteral("sunRows"));
    auto *problem = dialog.findChild<QLabel *>(QStringLiteral("sunProblem"));
    QVERIFY(rows && problem);
    rows->setFocus();
    rows->selectAll();
    // 2-45 to 2-50 are six rows, one fewer than the seven the week needs.
    QTest::keyClicks(rows, QStringLiteral("2-45..2-50"));
    QVERIFY(!OkButton(dialog)->isEnabled());
    QVERIFY(problem->text().contains(QStringLiteral("7")));
    // Home and four Deletes take away just "2-45". Mending the text key by key leads the field
    // through unfinished values, from which OK has to come back on.
    QTest::keyClick(rows, Qt::Key_Home);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(rows, Qt::Key_Delete);
    QTest::keyClicks(rows, QStringLiteral("2-44"));
    QCOMPARE(rows->text(), QStringLiteral("2-44..2-50"));
    QVERIFY(OkButton(dialog)->isEnabled());
    QVERIFY(problem->text().isEmpty());

    auto *on = dialog.findChild<QLineEdit *>(QStringLiteral("sunOn"));
    on->selectAll();
    // The word is no valid switching time here, so OK goes off and rule() is empty until the field
    // can be read again.
    QTest::keyClicks(on, QStringLiteral("dusk"));
    QVERIFY(!OkButton(dialog)->isEnabled());
    QVERIFY(!dialog.rule());
}

// A label shows an ampersand as it stands unless a field is its buddy; the
// preview's duration ("15:06 (54360 s)") is not cut or wrapped.
void SunDialogTest::labelsShowTheirKeysAndTheDurationFits()
{
    SunTimesDialog dialog(YardLight(), QDate(2027, 12, 15), kBudapest);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    for (const QLabel *label : dialog.findChildren<QLabel *>()) {
        if (label->text().contains(QLatin1Char('&')))
            QVERIFY2(label->buddy(), qPrintable(label->text()));
    }
    const auto *preview = dialog.findChild<QTableWidget *>(QStringLiteral("sunPreview"));
    const QTableWidgetItem *duration = preview->item(0, 2);
    QVERIFY(duration);
    QVERIFY(preview->columnWidth(2) >= preview->fontMetrics().horizontalAdvance(duration->text()));
}

} // namespace vv

QTEST_MAIN(vv::SunDialogTest)
#include "sundialog_test.moc"
