// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/networkports.h"

#include "base/installpaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

#include <atomic>
#include <mutex>

namespace vv {
namespace {

// The texts of this file, under one translation context.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(vv::NetworkPorts)
};

std::atomic<NetworkPorts *> g_linked{nullptr};

} // namespace

void UseLinkedNetworkPorts(NetworkPorts *ports)
{
    g_linked = ports;
}

NetworkPorts *LoadNetworkPorts(QString *why)
{
    if (NetworkPorts *linked = g_linked)
        return linked;
    // Device commands on several threads (a fleet) may ask at once; the
    // first one loads, the others wait for it and take its result.
    static std::mutex loading;
    static NetworkPorts *loaded = nullptr;
    static bool tried = false;
    static QString refused; // why a module that is there was not taken
    const std::lock_guard lock(loading);
    if (!tried) {
        tried = true;
        // The folders are fixed when the program is built: the program's own
        // and the installation's module folder beside it.
        QStringList dirs;
        if (QCoreApplication::instance()) {
            const QString appDir = QCoreApplication::applicationDirPath();
            dirs = {appDir, QDir::cleanPath(appDir + QLatin1Char('/') + QLatin1String(kInstalledModulesFromBinDir))};
        }
        for (const QString &dir : dirs) {
            // A full path: the loader looks nowhere else and only adds the
            // platform's suffix. The interface check refuses a file that is
            // not this module, or one built for another Qt.
            QPluginLoader loader(QDir(dir).absoluteFilePath(QLatin1String(kNetworkPortsModule)));
            if (QObject *root = loader.instance()) {
                if ((loaded = qobject_cast<NetworkPorts *>(root))) {
                    // The thread that loaded it may end before the program.
                    if (QCoreApplication::instance())
                        root->moveToThread(QCoreApplication::instance()->thread());
                    break;
                }
            }
            if (QFileInfo::exists(loader.fileName()) && refused.isEmpty())
                refused = loader.errorString();
        }
    }
    if (!loaded && why) {
        *why = Texts::tr("Network ports cannot be used: the program's network module (%1) is missing or cannot be "
                         "loaded. Install the program again.")
                   .arg(QLatin1String(kNetworkPortsModule));
        if (!refused.isEmpty())
            *why += QLatin1Char(' ') + refused;
    }
    return loaded;
}

} // namespace vv
