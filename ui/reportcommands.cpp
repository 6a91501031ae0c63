#include "ui/reportcommands.h"

#include "base/filesave.h"
#include "base/operatorprompts.h"
#include "base/textwriter.h"
#include "chart/report.h"
#include "core/appstate.h"
#include "lang/textids.h"
#include "programs/schedulereport.h"
#include "ui/reportprinter.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <optional>

namespace vv {

namespace {

const QString kExportFilter = QStringLiteral("CSV (*.csv)|*.csv|PDF (*.pdf)|*.pdf|PNG (*.png)|*.png");

} // namespace

void PrintReport(QWidget *parent, const AppState &state, OperatorPrompts &prompts)
{
    ReportPrinter *printer = LoadReportPrinter();
    if (!printer) {
        prompts.showMessage(QCoreApplication::translate(
            "vv::ReportCommands", "The printing module is missing: no printing. Export can still write a PDF."));
        return;
    }
    const ReportInput input{state.Programs, state.Texts, state.Display};
    printer->preview(
        parent, WeekViewTitle(), [](QPagedPaintDevice &pages) { SetUpReportPages(pages); },
        [&input](QPagedPaintDevice &pages) { PaintReport(pages, input); });
}

void ExportReport(const AppState &state, OperatorPrompts &prompts)
{
    const std::optional<QString> chosen = prompts.chooseSaveFile(kExportFilter);
    if (!chosen)
        return;
    QString path = *chosen;
    const QString suffix = QFileInfo(path).suffix().toLower();
    const ReportInput input{state.Programs, state.Texts, state.Display};
    SaveResult saved;
    if (suffix == QLatin1String("pdf")) {
        saved = SaveReportPdf(path, input);
    } else if (suffix == QLatin1String("png")) {
        saved = SaveWeekPng(path, input);
    } else {
        if (suffix != QLatin1String("csv"))
            path += QStringLiteral(".csv");
        saved = SaveTextFile(path, ExportCsv(state.Programs, false));
    }
    if (!saved.ok())
        prompts.showMessage(
            WithSaveProblem(QCoreApplication::translate("vv::ReportCommands", "The file cannot be written."), saved));
}

} // namespace vv
