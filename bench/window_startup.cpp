// The configurator's window started as the program starts it (start-up
// sequence, settings, language file, port), ended at its first paint.

#include "firstshown.h"

#include "base/systemclock.h"
#include "device/qtserialbackend.h"
#include "ui/dialogs.h"
#include "ui/mainwindow.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication app(argc, argv);
    vv::QtSerialBackend backend;
    vv::RealClock clock;
    vv::QtDialogs dialogs;
    vv::TMyForm window(backend, clock, dialogs);
    window.startUp();
    window.centreOnScreen();
    vv::bench::FirstShown probe(window, sinceStart);
    window.show();
    return QApplication::exec();
}
