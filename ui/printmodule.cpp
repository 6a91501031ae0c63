// SPDX-License-Identifier: GPL-3.0-or-later
// The printing module: the print preview and the print dialog of the
// desktop, over the pages that the window lays out and draws. The window
// loads it the first time the operator prints (ui/reportprinter.h).

#include "ui/reportprinter.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace vv {

class PrintModule : public QObject, public ReportPrinter {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VV_REPORT_PRINTER_IID)
    Q_INTERFACES(vv::ReportPrinter)

public:
    void preview(QWidget *parent, const QString &title, const PageWork &setUp, const PageWork &paint) override
    {
        QPrinter printer(QPrinter::HighResolution);
        setUp(printer);
        QPrintPreviewDialog dialog(&printer, parent);
        dialog.setObjectName(QStringLiteral("PrintPreview"));
        dialog.setWindowTitle(title);
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                         [&paint](QPrinter *target) { paint(*target); });
        dialog.exec();
    }
};

} // namespace vv

#include "printmodule.moc"
