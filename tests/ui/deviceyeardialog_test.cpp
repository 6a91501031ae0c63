// SPDX-License-Identifier: GPL-3.0-or-later
// The year of a device: days chosen on the strip with the mouse, changes
// added from a day, for a period and back, and removed, each written at
// once into the devices file with every other line kept.

#include "ui/deviceyeardialog.h"

#include "support/tempdir.h"
#include "support/widgetdriver.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTest>

namespace vv {

class DeviceYearDialogTest : public QObject {
    Q_OBJECT

    static std::string Day(int fromToday) { return QDate::currentDate().addDays(fromToday).toString(Qt::ISODate).toStdString(); }

    // A click where the window system puts it: on the dialog's window.
    static void Click(QDialog &dialog, QWidget *widget, const QPoint &at)
    {
        QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, widget->mapTo(&dialog, at));
    }
    static void Press(QDialog &dialog, const char *name)
    {
        auto *button = test::FindControl<QPushButton>(&dialog, name);
        Click(dialog, button, button->rect().center());
    }
    static void ChooseDay(QDialog &dialog, int fromToday)
    {
        auto *strip = test::FindControl<YearStrip>(&dialog, "YearStrip");
        const QDate day = QDate::currentDate().addDays(fromToday);
        Click(dialog, strip, strip->dayRect(day).center());
        QCOMPARE(strip->chosenDay(), day);
    }

private slots:
    void editsAreWrittenIntoTheDevicesFile()
    {
        test::TempDir dir;
        const std::string head = "# school switches\r\n[gym]\r\nport=COM1\r\nprograms=week.dat\r\n";
        const std::string hall = "; the hall keeps its year\r\n[hall]\r\nport=COM2\r\nprograms=week.dat\r\nfrom-"
                                 + Day(5) + "=other.dat\r\n";
        dir.write("vorevudoder.devices", head + "from-" + Day(40) + "=summer.dat\r\n" + hall);
        DeviceYearDialog dialog(dir.path("vorevudoder.devices"), QStringLiteral("gym"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *file = test::FindControl<QComboBox>(&dialog, "YearFile");

        ChooseDay(dialog, 10);
        file->setCurrentText(QStringLiteral("holiday.dat"));
        Press(dialog, "AddChangeButton");
        QCOMPARE(dir.read("vorevudoder.devices").toStdString(),
                 head + "from-" + Day(10) + "=holiday.dat\r\nfrom-" + Day(40) + "=summer.dat\r\n" + hall);
        QVERIFY(dialog.changed());

        // A camp from day 20 to 25, then back to the holiday file.
        ChooseDay(dialog, 20);
        test::FindControl<QDateEdit>(&dialog, "PeriodEnd")->setDate(QDate::currentDate().addDays(25));
        file->setCurrentText(QStringLiteral("camp.dat"));
        Press(dialog, "AddPeriodButton");
        QCOMPARE(dir.read("vorevudoder.devices").toStdString(),
                 head + "from-" + Day(10) + "=holiday.dat\r\nfrom-" + Day(20) + "=camp.dat\r\nfrom-" + Day(26)
                     + "=holiday.dat\r\nfrom-" + Day(40) + "=summer.dat\r\n" + hall);

        ChooseDay(dialog, 10);
        Press(dialog, "RemoveChangeButton");
        QCOMPARE(dir.read("vorevudoder.devices").toStdString(),
                 head + "from-" + Day(20) + "=camp.dat\r\nfrom-" + Day(26) + "=holiday.dat\r\nfrom-" + Day(40)
                     + "=summer.dat\r\n" + hall);
        // A day without a change has nothing to remove.
        ChooseDay(dialog, 11);
        QVERIFY(!test::FindControl<QPushButton>(&dialog, "RemoveChangeButton")->isEnabled());
    }
};

} // namespace vv

QTEST_MAIN(vv::DeviceYearDialogTest)
#include "deviceyeardialog_test.moc"
