// SPDX-License-Identifier: GPL-3.0-or-later
// The window's device commands without a window: while the Devices window
// has borrowed the port, no command of the window's own and no change of
// port reaches it, and the port comes back as it was lent.

#include "core/appstate.h"
#include "core/tablenotifier.h"
#include "ui/commandrunner.h"
#include "ui/devicecommandcontroller.h"
#include "ui/portholder.h"

#include "support/clocks.h"
#include "support/fakeserial.h"
#include "support/recordingui.h"
#include "support/tempdir.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>
#include <stdexcept>

namespace vv {

class DeviceCommandControllerTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::WorkingFolder> dir;
    test::VirtualClock clock;
    std::unique_ptr<test::FakeBackend> backend;
    test::RecordingUi ui;
    QWidget host;
    AppState state;
    std::unique_ptr<ProgramTableNotifier> notifier;
    std::unique_ptr<CommandRunner> commands;
    std::unique_ptr<DeviceCommandController> device;

private slots:
    void init()
    {
        dir = std::make_unique<test::WorkingFolder>();
        QVERIFY(dir->entered());
        backend = std::make_unique<test::FakeBackend>(clock);
        ui = test::RecordingUi();
        state = AppState();
        notifier = std::make_unique<ProgramTableNotifier>(state.Programs);
        commands = std::make_unique<CommandRunner>(host, ui, *notifier);
        device = std::make_unique<DeviceCommandController>(host, ui, state, *backend, clock, *commands);
        device->link().setPortName(QStringLiteral("COM1"));
        device->link().OpenPort();
        QVERIFY(device->link().isOpen());
    }

    void cleanup()
    {
        device.reset();
        commands.reset();
        notifier.reset();
        backend.reset();
        dir.reset();
    }

    void aBusyWindowKeepsItsPort()
    {
        commands->enterBusy();
        QVERIFY(!device->lendPort());
        commands->leaveBusy();
        QVERIFY(device->link().isOpen());
        QCOMPARE(device->heldPort(), QStringLiteral("COM1"));
    }

    void aLentPortTakesNoCommandOrChangeUntilItIsBack()
    {
        QVERIFY(device->lendPort());
        QVERIFY(!device->link().isOpen());
        QCOMPARE(device->heldPort(), QString());
        QVERIFY(!device->lendPort()); // lent once, not twice

        bool ran = false;
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error,
            device->run(QStringLiteral("download"), [&ran](DeviceContext &, DeviceCommandResult &) { ran = true; }));
        QVERIFY(!ran);
        QVERIFY(!device->choosePort(3));
        QCOMPARE(state.PortIndex, 0);
        QCOMPARE(ui.messages.size(), 1);
        QVERIFY2(ui.messages[0].contains(QLatin1String("COM1")), qPrintable(ui.messages[0]));
        QVERIFY(!device->link().isOpen());

        QSignalSpy reopened(device.get(), &DeviceCommandController::portReopened);
        device->portReturned();
        QCOMPARE(reopened.size(), 1);
        QVERIFY(device->link().isOpen());
        QCOMPARE(device->heldPort(), QStringLiteral("COM1"));
        const DeviceCommandResult result =
            device->run(QStringLiteral("download"), [&ran](DeviceContext &, DeviceCommandResult &r) {
                ran = true;
                r.done = true;
            });
        QVERIFY(ran && result.done);
    }

    // The borrower's side, as the Devices window and a device's Test use
    // it: the port is lent once however often it is asked for, and given
    // back once however often the borrower ends.
    void aLoanBorrowsOnceAndGivesBackOnce()
    {
        QSignalSpy reopened(device.get(), &DeviceCommandController::portReopened);
        PortLoan loan;
        commands->enterBusy();
        QVERIFY(!loan.take(*device));
        commands->leaveBusy();
        QVERIFY(!loan.taken());
        loan.giveBack();
        QCOMPARE(reopened.size(), 0);
        QVERIFY(device->link().isOpen());

        bool lendingSeen = false;
        QVERIFY(loan.take(*device, [&] { lendingSeen = loan.lending(); }));
        QVERIFY(lendingSeen);
        QVERIFY(!loan.lending());
        QVERIFY(loan.taken());
        QVERIFY(!device->link().isOpen());
        QVERIFY(loan.take(*device)); // already borrowed: asked again, nothing happens
        loan.giveBack();
        loan.giveBack();
        QCOMPARE(reopened.size(), 1);
        QVERIFY(device->link().isOpen());
        QVERIFY(!loan.taken());
    }
};

} // namespace vv

QTEST_MAIN(vv::DeviceCommandControllerTest)
#include "devicecommandcontroller_test.moc"
