#include "cli.h"

#include "ui/windowapp.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    if (vv::IsCommandLineMode(argc, argv)) {
        QCoreApplication app(argc, argv);
        return vv::RunCommandLine(QCoreApplication::arguments());
    }
    return vv::RunWindow(argc, argv);
}
