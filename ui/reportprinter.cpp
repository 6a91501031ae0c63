// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/reportprinter.h"

#include "base/installpaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>
#include <QtDebug>

namespace vv {

QStringList ReportPrinterDirs()
{
    if (!QCoreApplication::instance())
        return {};
    const QString appDir = QCoreApplication::applicationDirPath();
    return {appDir, QDir::cleanPath(appDir + QLatin1Char('/') + QLatin1String(kInstalledModulesFromBinDir))};
}

ReportPrinter *LoadReportPrinter(const QStringList &dirs)
{
    for (const QString &dir : dirs) {
        // A full path: the loader looks nowhere else, and only adds the
        // platform's suffix. A module once loaded stays loaded, and a
        // second loader gets the same printer at once.
        QPluginLoader loader(QDir(dir).absoluteFilePath(QLatin1String(kReportPrinterModule)));
        // The interface check refuses a file that is not this module, or
        // one built for another Qt.
        if (auto *printer = qobject_cast<ReportPrinter *>(loader.instance()))
            return printer;
        if (QFileInfo::exists(loader.fileName()))
            qWarning().noquote() << loader.errorString();
    }
    return nullptr;
}

} // namespace vv
