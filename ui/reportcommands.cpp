// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <QDir>
#include <QFileInfo>
#include <QPagedPaintDevice>

#include <array>
#include <optional>

namespace vv {

namespace {

// Prints the schedule report or exports it to a file. Printing loads a module at run time and
// hands it two callbacks, one that sets up the pages and one that paints them. Export asks for a
// file and a filter, settles the final name and format, and writes through the saver for that
// format. Both build a ReportInput from the application state and report problems through the
// prompts passed in. The filter text and the format list belong together: the dialog's filter
// number is used as an index into the list.
struct ReportText {
    Q_DECLARE_TR_FUNCTIONS(vv::ReportCommands)
};

// The export's formats in the order of the dialog's filter.
constexpr std::array<ExportFormat, 4> kFilterFormats = {ExportFormat::Csv, ExportFormat::CsvSemicolon,
                                                        ExportFormat::Pdf, ExportFormat::Png};

QString ExportFilter()
{
    // Each filter is a name and a pattern between bars, so a bar inside the translated text would
    // shift the numbers of the filters after it.
    return QStringLiteral("CSV (*.csv)|*.csv|") + ReportText::tr("CSV with semicolons, for spreadsheets")
           + QStringLiteral(" (*.csv)|*.csv|PDF (*.pdf)|*.pdf|PNG (*.png)|*.png");
}

const char *Extension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Pdf:
        return "pdf";
    case ExportFormat::Png:
        return "png";
    case ExportFormat::Csv:
    case ExportFormat::CsvSemicolon:
        break;
    }
    return "csv";
}

} // namespace

// A valid filter number decides the format; the suffix counts only without one, and CSV is left
// when neither tells. With filter 2, "week" becomes "week.pdf", while "week.txt" keeps its name
// and gets PDF contents. A path that ends in a dot gets nothing added.
ExportTarget ChooseExportTarget(const QString &path, int chosenFilter)
{
    ExportTarget target{path, ExportFormat::Csv};
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (chosenFilter >= 0 && size_t(chosenFilter) < kFilterFormats.size())
        target.format = kFilterFormats[size_t(chosenFilter)];
    else if (suffix == QLatin1String("pdf"))
        target.format = ExportFormat::Pdf;
    else if (suffix == QLatin1String("png"))
        target.format = ExportFormat::Png;
    // A name of its own choosing keeps its extension, whatever the format.
    if (suffix.isEmpty() && !path.endsWith(QLatin1Char('.')))
        target.path += QLatin1Char('.') + QLatin1String(Extension(target.format));
    return target;
}

void PrintReport(QWidget *parent, const AppState &state, OperatorPrompts &prompts, const ReportOptions &options)
{
    ReportPrinter *printer = LoadReportPrinter();
    if (!printer) {
        prompts.showMessage(QCoreApplication::translate(
            "vv::ReportCommands", "The printing module is missing: no printing. Export can still write a PDF."));
        return;
    }
    // The painting callback refers to this local, so preview() must be done with it before this
    // function returns.
    const ReportInput input{state.Programs, state.Texts, state.Display, options};
    printer->preview(
        parent, WeekViewTitle(),
        [](QPagedPaintDevice &pages) { SetUpReportPages(pages, pages.pageLayout().pageSize()); },
        [&input](QPagedPaintDevice &pages) { PaintReport(pages, input); });
}

void ExportReport(const AppState &state, OperatorPrompts &prompts)
{
    // Below zero means no filter, which sends ChooseExportTarget() to the suffix.
    int chosenFilter = -1;
    const std::optional<QString> chosen = prompts.chooseSaveFileAndFilter(ExportFilter(), chosenFilter);
    if (!chosen)
        return;
    const ExportTarget target = ChooseExportTarget(*chosen, chosenFilter);
    // Asked about the completed name: the dialog may have returned "week" when the file to be
    // written is "week.pdf".
    if (QFileInfo::exists(target.path)
        && !prompts.askYesNo(ReportText::tr("%1 already exists. Replace it?")
                                 .arg(QDir::toNativeSeparators(QFileInfo(target.path).fileName())),
                             ReportText::tr("Export")))
        return;
    ReportOptions options;
    options.fileName = state.FilePath.isEmpty() ? QString() : QFileInfo(state.FilePath).fileName();
    const ReportInput input{state.Programs, state.Texts, state.Display, options};
    SaveResult saved;
    switch (target.format) {
    case ExportFormat::Pdf:
        saved = SaveReportPdf(target.path, input);
        break;
    case ExportFormat::Png:
        saved = SaveWeekPng(target.path, input);
        break;
    case ExportFormat::Csv:
    case ExportFormat::CsvSemicolon:
        saved = SaveTextFile(target.path,
                             ExportCsv(state.Programs, false, target.format == ExportFormat::CsvSemicolon ? ';' : ','));
        break;
    }
    if (!saved.ok())
        prompts.showMessage(
            WithSaveProblem(QCoreApplication::translate("vv::ReportCommands", "The file cannot be written."), saved));
}

} // namespace vv
