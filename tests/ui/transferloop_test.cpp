// SPDX-License-Identifier: GPL-3.0-or-later
// The window during a real transfer: the serial link on a pseudo-terminal
// against the emulator, in real time. The window's thread keeps handling
// its events throughout a failing upload (four attempts, each with a read
// time-out), and a click that arrives meanwhile is handled. How long the
// thread is kept from its events is bench/window_gap_bench's figure.

#include "base/systemclock.h"
#include "device/qtserialbackend.h"
#include "ui/mainwindow.h"

#include "support/emulatorprocess.h"
#include "support/pty.h"
#include "support/queueddialogs.h"
#include "support/tempdir.h"
#include "support/widgetdriver.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>

namespace vv {

class TransferLoopTest : public QObject {
    Q_OBJECT

private slots:
    // An upload whose second half the device never answers: each attempt
    // ends in a full read time-out, with the pause between attempts, until
    // Cancel is clicked during the third.
    void windowKeepsHandlingEventsThroughAFailingUpload()
    {
        if (!test::ptyAvailable())
            QSKIP("no pseudo-terminals here");
        test::WorkingFolder dir;
        QVERIFY(dir.entered());
        test::EmulatorProcess emulator;
        const std::string link = dir.path(QStringLiteral("timeswitch")).toStdString();
        QVERIFY(emulator.start(VV_EMULATOR_PATH, {"--state", dir.path(QStringLiteral("device.state")).toStdString(),
                                                  "--link", link, "--block-answer=upload2:none"}));

        QtSerialBackend backend;
        RealClock clock;
        test::RecordingDialogs dialogs;
        TMyForm window(backend, clock, dialogs);
        window.startUp();
        for (const char *safeguard : {"BackupBeforeUpload1", "VerifyAfterUpload1"})
            test::FindControl<QAction>(&window, safeguard)->setChecked(false);
        window.link().ChangePort(QString::fromStdString(link));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        dialogs.messages.clear();

        // A timer of the window's thread notes which attempt the panel shows
        // at each tick; at the third, the operator clicks Cancel.
        window.infoPanel(); // built on first use
        auto *attempt = test::FindControl<QLabel>(&window, "InfoAttempt");
        auto *stop = test::FindControl<QPushButton>(&window, "InfoStopButton");
        QSet<QString> attemptsSeen;
        bool clicked = false;
        QTimer ticks;
        ticks.setInterval(10);
        connect(&ticks, &QTimer::timeout, this, [&] {
            const QString shown = attempt->isVisible() ? attempt->text() : QStringLiteral("1/4");
            attemptsSeen.insert(shown);
            if (shown == QLatin1String("3/4") && !clicked && stop->isVisible()) {
                clicked = true;
                QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                                  stop->mapTo(&window, stop->rect().center()));
            }
        });
        ticks.start();
        test::FindControl<QAction>(&window, "ProgramokLetltse1")->trigger();
        ticks.stop();

        QVERIFY(clicked);
        QCOMPARE(attemptsSeen, (QSet<QString>{QStringLiteral("1/4"), QStringLiteral("2/4"), QStringLiteral("3/4")}));
        // No fourth attempt; the operator is told once what the device may
        // hold (a message, or a mix with the upload offered again).
        QCOMPARE(dialogs.messages.size() + dialogs.questions.size(), 1);
        QVERIFY(!window.link().isOpen());
    }
};

} // namespace vv

QTEST_MAIN(vv::TransferLoopTest)
#include "transferloop_test.moc"
