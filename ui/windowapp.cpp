#include "ui/windowapp.h"

#include "base/systemclock.h"
#include "device/anyportbackend.h"
#include "ui/dialogs.h"
#include "ui/mainwindow.h"
#include "ui/windowsignals.h"
#include "ui/windowicon.h"

#include <QApplication>
#include <QMessageBox>
#include <QSessionManager>

#include <exception>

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
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorevudoder"));
    QApplication::setDesktopFileName(QStringLiteral("vorevudoder"));
    QApplication::setWindowIcon(WindowIcon());

    try {
        AnyPortBackend backend; // a serial port or a network port
        RealClock clock;
        QtDialogs dialogs;
        TMyForm window(backend, clock, dialogs);
        const WindowStopSignals stopSignals(window);
        // The desktop session ends: the changes are kept and the port put back.
        QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                         [&window](QSessionManager &) { window.endFromOutside(false); });
        window.startUp();
        window.centreOnScreen();
        if (beforeShow)
            beforeShow(window);
        window.show();
        QApplication::exec();
    } catch (const std::exception &error) {
        ShowFatal(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ShowFatal(QStringLiteral("Unknown error"));
    }
    return 0;
}

} // namespace vv
