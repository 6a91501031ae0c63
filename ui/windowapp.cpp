// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windowapp.h"

#include "base/systemclock.h"
#include "core/journal.h"
#include "device/anyportbackend.h"
#include "device/bytetrace.h"
#include "ui/dialogs.h"
#include "ui/firstpaint.h"
#include "ui/fontsaside.h"
#include "ui/mainwindow.h"
#include "ui/staleclocklookup.h"
#include "ui/windowsignals.h"
#include "ui/windowicon.h"

#include <QApplication>
#include <QMessageBox>
#include <QSessionManager>
#include <QTimer>

#include <exception>
#include <memory>
#include <optional>

namespace vv {
namespace {

// The last resort for an error that escapes the start-up or the message
// loop: its text in a message box, then an orderly end.
void ShowFatal(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Vorevudoder"), text, QMessageBox::Ok);
    box.exec();
}

} // namespace

int RunWindow(int &argc, char **argv, const std::function<void(QWidget &)> &beforeShow)
{
    // The font configuration is read while the application connects to
    // the display; the window's first widget waits for it.
    FontsAside fonts;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorevudoder"));
    QApplication::setDesktopFileName(QStringLiteral("vorevudoder"));
    QApplication::setWindowIcon(WindowIcon());
    fonts.wait();
    // Qt's font database is filled while the window's first widgets are
    // made; the first that needs a font waits for it.
    const FontsAside database(LoadFontDatabase);

    try {
        AnyPortBackend backend; // a serial port or a network port
        // QT_LOGGING_RULES=vorevudoder.device.debug=true: the device
        // exchange, byte by byte, on standard error, as the command line's -v.
        const std::unique_ptr<ByteTrace> exchange = DeviceExchangeLogged() ? ByteTrace::logOnly() : nullptr;
        std::optional<TracingBackend> traced;
        if (exchange)
            traced.emplace(backend, *exchange, QStringLiteral("window"));
        RealClock clock;
        QtDialogs dialogs;
        TMyForm window(traced ? static_cast<SerialBackend &>(*traced) : backend, clock, dialogs);
        const WindowStopSignals stopSignals(window.shutdown());
        // The desktop session ends: the changes are kept and the port put back.
        QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                         [&window](QSessionManager &manager) { window.shutdown().sessionEnding(manager); });
        window.startUp([&window] { window.centreOnScreen(); });
        // A stop signal during start-up (the recovery question) ends the
        // program before the window is shown.
        if (window.shutdown().stopSignal() != 0)
            return 128 + window.shutdown().stopSignal();
        // Once the window is on the screen: a clock that a change of
        // daylight saving time left an hour off is offered to be set. The
        // journal is read after the first paint, which it would only delay.
        AfterFirstPaint(window, [&window] {
            LookUpStaleClock(&window, DefaultJournalPath(), window.link().portName(), [&window](const QString &why) {
                if (!why.isEmpty())
                    OfferClockSetting(window, why);
            });
        });
        // Last, so that it learns of the first paint before the work above.
        if (beforeShow)
            beforeShow(window);
        window.show();
        // Qt has taken its own options out: what is left is a program file
        // to open (the desktop entry's %f). It opens once the message loop
        // runs, over the window already on the screen: its list, or the
        // message of a file that cannot be read, then has a window to
        // return to.
        if (const QStringList arguments = QApplication::arguments(); arguments.size() == 2)
            QTimer::singleShot(0, &window, [&window, file = arguments[1]] { window.openProgramFile(file); });
        QApplication::exec();
        if (window.shutdown().stopSignal() != 0)
            return 128 + window.shutdown().stopSignal();
    } catch (const std::exception &error) {
        ShowFatal(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ShowFatal(QStringLiteral("Unknown error"));
    }
    return 0;
}

} // namespace vv
