// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "chart/report.h"

#include <QString>

class QWidget;

namespace vv {

struct AppState;
class OperatorPrompts;

// The report commands of the File menu: the week and both banks' lists.

// Prints them with a print preview over `parent`, through the printing
// module loaded on first use; without the module, says so. The pages take
// the printer's paper, or the locale's (A4, or Letter where it is used).
void PrintReport(QWidget *parent, const AppState &state, OperatorPrompts &prompts, const ReportOptions &options = {});

// What the export writes: comma or semicolon CSV, PDF pages or a PNG image.
enum class ExportFormat { Csv, CsvSemicolon, Pdf, Png };
struct ExportTarget {
    QString path;
    ExportFormat format;
};

// The export's file and format from the dialog's answer: the format of the
// chosen filter entry (CSV, CSV with semicolons, PDF, PNG), or where the
// dialog cannot tell (-1) the name's extension's, CSV for any other. The
// format's extension is added to a name without one only.
ExportTarget ChooseExportTarget(const QString &path, int chosenFilter);

// Asks for a file and a format, asks before an existing file is replaced,
// and writes it; says so when the file was not written.
void ExportReport(const AppState &state, OperatorPrompts &prompts);

} // namespace vv
