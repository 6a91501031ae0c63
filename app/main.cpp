#include "cli.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    if (vv::IsCommandLineMode(argc, argv)) {
        QCoreApplication app(argc, argv);
        return vv::RunCommandLine(QCoreApplication::arguments());
    }
    // The window comes here.
    std::printf("Vorevudoder 2.3\n");
    return 0;
}
