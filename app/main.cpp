// SPDX-License-Identifier: GPL-3.0-or-later
#include "argumentbytes.h"
#include "cli.h"
#include "startmode.h"

#include "ui/windowapp.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    if (vv::IsCommandLineMode(argc, argv)) {
        const QByteArrayList raw = vv::ArgumentBytes(argc, argv);
        std::unique_ptr<QCoreApplication> app;
        if (vv::NeedsGuiApplication(argc, argv)) {
            // Pages and images are drawn without a window: no display is
            // needed unless the caller names a platform of its own.
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            app = std::make_unique<QGuiApplication>(argc, argv);
        } else {
            app = std::make_unique<QCoreApplication>(argc, argv);
        }
        const QStringList arguments = QCoreApplication::arguments();
        // A file name in another encoding than the one names are read in
        // would be turned into the name of another file: refused instead.
        if (const std::optional<qsizetype> bad = vv::UndecodableArgument(raw, arguments)) {
            std::fprintf(stderr,
                         "vorevudoder: argument %d (%s) is not valid UTF-8, the encoding file names are "
                         "read in; rename the file or give another name\n",
                         int(*bad), arguments[*bad].toUtf8().constData());
            return 2;
        }
        return vv::RunCommandLine(arguments);
    }
    return vv::RunWindow(argc, argv);
}
