#include "cli.h"

#include "ui/windowapp.h"

#include <QCoreApplication>
#include <QGuiApplication>

int main(int argc, char **argv)
{
    if (vv::IsCommandLineMode(argc, argv)) {
        if (vv::NeedsGuiApplication(argc, argv)) {
            // Pages and images are drawn without a window: no display is
            // needed unless the caller names a platform of its own.
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            QGuiApplication app(argc, argv);
            return vv::RunCommandLine(QCoreApplication::arguments());
        }
        QCoreApplication app(argc, argv);
        return vv::RunCommandLine(QCoreApplication::arguments());
    }
    return vv::RunWindow(argc, argv);
}
