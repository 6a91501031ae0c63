// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QPagedPaintDevice;
class QWidget;

namespace vv {

// Prints the report through the desktop's print preview and print dialog.
// It lives in a module of its own, loaded the first time the operator
// prints: the printing library then stays out of the window's start-up.
class ReportPrinter {
public:
    using PageWork = std::function<void(QPagedPaintDevice &)>;

    virtual ~ReportPrinter() = default;

    // Shows the preview of the pages that setUp lays out and paint draws;
    // the operator prints from it or closes it. Returns when it is closed.
    virtual void preview(QWidget *parent, const QString &title, const PageWork &setUp, const PageWork &paint) = 0;
};

// The module's file name, without the platform's suffix.
inline constexpr char kReportPrinterModule[] = "vorevudoder-print";

// Where the module is looked for: beside the program, then in the module
// folder of an installation.
QStringList ReportPrinterDirs();

// The printer of the first usable module in dirs, which stays loaded for
// the rest of the run; nullptr when there is none.
ReportPrinter *LoadReportPrinter(const QStringList &dirs = ReportPrinterDirs());

} // namespace vv

#define VV_REPORT_PRINTER_IID "org.vorevudoder.ReportPrinter/1"
Q_DECLARE_INTERFACE(vv::ReportPrinter, VV_REPORT_PRINTER_IID)
