#pragma once

class QWidget;

namespace vv {

struct AppState;
class OperatorPrompts;

// The report commands of the File menu: the week and both banks' lists.

// Prints them with a print preview over `parent`, through the printing
// module loaded on first use; without the module, says so.
void PrintReport(QWidget *parent, const AppState &state, OperatorPrompts &prompts);

// Asks for a file and writes CSV, PDF or PNG by its extension (CSV, with
// ".csv" added, for any other); says so when the file was not written.
void ExportReport(const AppState &state, OperatorPrompts &prompts);

} // namespace vv
