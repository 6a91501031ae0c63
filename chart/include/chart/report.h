#pragma once

#include "base/filesave.h"
#include "programs/programtable.h"

#include <QImage>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;

namespace vv {

class TextTable;
struct DisplayTables;

// What the printed and exported pictures are drawn from.
struct ReportInput {
    const ProgramTable &table;
    const TextTable &texts;
    const DisplayTables &display;
};

// The weekday names of the loaded language, Monday first, with the
// built-in names where the language leaves them empty.
QStringList WeekdayNames(const TextTable &texts);

// "Vorevudoder - " and the week view's name, translated (UseTextLanguage).
QString WeekViewTitle();

// The heading of the list of findings, and the list's one line when there
// are none; translated.
QString FindingsHeading();
QString NoFindingsText();

// Makes the device's pages A4 landscape with margins of 10 mm.
void SetUpReportPages(QPagedPaintDevice &device);

// Draws the report on a paged device (a printer, a PDF writer): the week
// with the list of findings on the first page, the rows of bank 1 and of
// bank 2 on one page each. Returns false when the device cannot be
// painted on.
bool PaintReport(QPagedPaintDevice &device, const ReportInput &input);

// The report as a PDF file, through the safe save of every file: path is
// replaced only once it is complete, and never when it is not a regular
// file.
SaveResult SaveReportPdf(const QString &path, const ReportInput &input);
bool WriteReportPdf(const QString &path, const ReportInput &input);

// The week, its title and the findings as an image of the given size.
QImage WeekImage(const ReportInput &input, const QSize &size);

// WeekImage of 1600 x 900 as a PNG file, saved as SaveReportPdf saves.
SaveResult SaveWeekPng(const QString &path, const ReportInput &input);
bool WriteWeekPng(const QString &path, const ReportInput &input);

} // namespace vv
