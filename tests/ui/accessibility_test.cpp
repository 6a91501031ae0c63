// SPDX-License-Identifier: GPL-3.0-or-later
// Every control that takes the keyboard focus has a name for screen
// readers: each window is walked along its focus chain, as Tab goes, and
// every control the walk reaches must be named.

#include "device/verify.h"
#include "ui/mainwindow.h"
#include "ui/backupsdialog.h"
#include "ui/infopanel.h"
#include "ui/portsdialog.h"
#include "ui/verifydialog.h"
#include "ui/weekview.h"

#include "support/queueddialogs.h"
#include "support/widgetdriver.h"
#include "support/windowfixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace vv {

namespace {

// The name a screen reader announces for a control: its accessible name,
// else the text of the label that is its buddy, else a button's own text.
QString SpokenName(const QWidget *control)
{
    if (!control->accessibleName().isEmpty())
        return control->accessibleName();
    const QWidget *top = control->window();
    for (const QLabel *label : top->findChildren<QLabel *>()) {
        if (label->buddy() == control && !label->text().remove(QLatin1Char('&')).trimmed().isEmpty())
            return label->text();
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(control)) {
        if (!button->text().remove(QLatin1Char('&')).trimmed().isEmpty())
            return button->text();
    }
    return {};
}

// The controls of window `top` that Tab reaches (visible, enabled, taking
// the focus by the keyboard) and have no name, as "class objectName".
QStringList UnnamedControls(QWidget *top, int *reached)
{
    QStringList unnamed;
    *reached = 0;
    QWidget *control = top;
    // A chain links every widget of the window once; the bound only stops a
    // broken chain from looping.
    for (int step = 0; step < 10000; ++step) {
        control = control->nextInFocusChain();
        if (control == top)
            break;
        // A control that hands its focus to another (an editable combo
        // box's line edit to the box) is reached as that one.
        if (control->window() != top || !control->isVisible() || !control->isEnabled()
            || !(control->focusPolicy() & Qt::TabFocus) || control->focusProxy())
            continue;
        ++*reached;
        if (SpokenName(control).trimmed().isEmpty())
            unnamed << QStringLiteral("%1 %2").arg(QLatin1String(control->metaObject()->className()),
                                                   control->objectName());
    }
    return unnamed;
}

} // namespace

class AccessibilityTest : public QObject, protected test::WindowFixture<test::RecordingDialogs> {
    Q_OBJECT

private:
    test::OperatorSteps steps{[this] { window->commands().waitCode() = WaitEnd::Exit; }};
    QStringList walked; // the windows walked, for the test's report

    // Walks one window; a failure names the window and its unnamed controls.
    void walk(QWidget *top, const QString &what)
    {
        QVERIFY2(top && top->isVisible(), qPrintable(what));
        int reached = 0;
        const QStringList unnamed = UnnamedControls(top, &reached);
        walked << QStringLiteral("%1 (%2 controls)").arg(what).arg(reached);
        QVERIFY2(reached > 0, qPrintable(what + QStringLiteral(": no control takes the focus")));
        QVERIFY2(unnamed.isEmpty(),
                 qPrintable(what + QStringLiteral(": no accessible name: ") + unnamed.join(QStringLiteral(", "))));
    }

    void createWindow()
    {
        window = std::make_unique<TMyForm>(*backend, clock, *dialogs);
        window->startUp();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

private slots:
    void init() { QVERIFY(setUpFixture()); }
    void cleanup()
    {
        steps.reset();
        tearDownFixture();
    }
    void cleanupTestCase() { qInfo("windows walked: %s", qPrintable(walked.join(QStringLiteral("; ")))); }

    void mainWindowListScreenAndEditor()
    {
        createWindow();
        walk(window.get(), QStringLiteral("main window"));

        // The list screen with its editor is a part of the main window,
        // open while the list's wait runs.
        bool listWalked = false;
        steps.play({[&] {
            walk(window.get(), QStringLiteral("main window with the list screen and the editor"));
            listWalked = true;
            window->commands().waitCode() = WaitEnd::Exit;
        }});
        window->Program11Click();
        QVERIFY(listWalked);
        QCOMPARE(steps.takeVerdict(), QString());

        // The info panel with the clock prompt, answered with Cancel.
        bool promptWalked = false;
        steps.play({[&] {
            walk(window.get(), QStringLiteral("main window with the info panel's clock prompt"));
            promptWalked = true;
            QTest::mouseClick(test::FindControl<QAbstractButton>(window.get(), "InfoCancelButton"), Qt::LeftButton);
        }});
        window->DtumldLetltse1Click();
        QVERIFY(promptWalked);
        QCOMPARE(steps.takeVerdict(), QString());
    }

    void weekView()
    {
        createWindow();
        QTest::keyClick(window.get(), Qt::Key_F6);
        WeekView *view = window->weekView();
        QVERIFY(view);
        QVERIFY(QTest::qWaitForWindowExposed(view));
        walk(view, QStringLiteral("week view"));
    }

    void portsAndVerifyDialogs()
    {
        DetectedPort adapter;
        adapter.path = QStringLiteral("/dev/ttyUSB0");
        adapter.description = QStringLiteral("FT232R USB UART");
        adapter.vendorId = 0x0403;
        adapter.productId = 0x6001;
        adapter.byId = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1-if00-port0");
        PortMapping mapping;
        mapping[2] = QStringLiteral("rfc2217://gym:2001");
        PortsDialog ports(mapping, {adapter});
        ports.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ports));
        walk(&ports, QStringLiteral("ports dialog"));

        VerifyDialog verify(VerifyResult{VerifyOutcome::Different, {SlotDifference{3, {FieldDifference{}}}}});
        verify.show();
        QVERIFY(QTest::qWaitForWindowExposed(&verify));
        walk(&verify, QStringLiteral("verify dialog"));

        ProgramTable current{};
        for (int s = 0; s < kSlotCount; ++s)
            ResetSlot(current, s);
        BackupsDialog backups({BackupEntry{QStringLiteral("backup-20261216-080000.dat"),
                                           QDateTime(QDate(2026, 12, 16), QTime(8, 0)), 12}},
                              current);
        backups.show();
        QVERIFY(QTest::qWaitForWindowExposed(&backups));
        walk(&backups, QStringLiteral("restore from a backup dialog"));
    }

    // The info panel while a transfer runs: its Cancel button.
    void transferState()
    {
        createWindow();
        InfoPanel *panel = window->infoPanel();
        QVERIFY(panel);
        panel->showTransfer(QStringLiteral("Programok küldése"), QStringLiteral("12/100"));
        walk(window.get(), QStringLiteral("main window during a transfer"));
        panel->showEnd();
    }

    // The walker itself: an unnamed control is found, a named one or one
    // with a buddy label is not, nor one that Tab does not reach.
    void walkerFindsAnUnnamedControl()
    {
        QWidget top;
        auto *named = new QLineEdit(&top);
        named->setAccessibleName(QStringLiteral("Named"));
        auto *captioned = new QLineEdit(&top);
        (new QLabel(QStringLiteral("&Caption"), &top))->setBuddy(captioned);
        auto *bare = new QLineEdit(&top);
        bare->setObjectName(QStringLiteral("Bare"));
        (new QLineEdit(&top))->setFocusPolicy(Qt::NoFocus);
        (new QLineEdit(&top))->setEnabled(false);
        top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&top));
        int reached = 0;
        QCOMPARE(UnnamedControls(&top, &reached), QStringList{QStringLiteral("QLineEdit Bare")});
        QCOMPARE(reached, 3);
    }
};

} // namespace vv

QTEST_MAIN(vv::AccessibilityTest)
#include "accessibility_test.moc"
