// SPDX-License-Identifier: GPL-3.0-or-later
#include "argumentbytes.h"
#include "cli.h"
#include "startmode.h"

#include "ui/windowapp.h"

#include <QCoreApplication>
#include <QGuiApplication>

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
        return vv::RunCommandLine(QCoreApplication::arguments(), raw);
    }
    return vv::RunWindow(argc, argv);
}
