#include "cli.h"

#include "base/systemclock.h"
#include "device/qtserialbackend.h"
#include "ui/dialogs.h"
#include "ui/mainwindow.h"
#include "ui/windowicon.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>

#include <exception>

namespace {

// The last resort for an error that escapes the start-up or the message
// loop: its text in a message box, then an orderly end.
void ShowFatal(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Vorevudoder"), text, QMessageBox::Ok);
    box.exec();
}

int RunWindow(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorevudoder"));
    QApplication::setDesktopFileName(QStringLiteral("vorevudoder"));
    QApplication::setWindowIcon(vv::WindowIcon());

    try {
        vv::QtSerialBackend backend;
        vv::RealClock clock;
        vv::QtDialogs dialogs;
        vv::TMyForm window(backend, clock, dialogs);
        window.startUp();
        window.centreOnScreen();
        window.show();
        QApplication::exec();
    } catch (const std::exception &error) {
        ShowFatal(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ShowFatal(QStringLiteral("Unknown error"));
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (vv::IsCommandLineMode(argc, argv)) {
        QCoreApplication app(argc, argv);
        return vv::RunCommandLine(QCoreApplication::arguments());
    }
    return RunWindow(argc, argv);
}
