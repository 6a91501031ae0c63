// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/filesave.h"
#include "chart/weekchart.h"
#include "programs/programtable.h"

#include <QDateTime>
#include <QImage>
#include <QPageSize>
#include <QString>
#include <QStringList>

#include <vector>

class QPagedPaintDevice;

namespace vv {

class TextTable;
struct DisplayTables;

// A table printed on pages of its own after the others (the devices of a
// fleet): a heading, the column headings and the rows, as they are shown.
struct ReportTable {
    QString title;
    QStringList headers;
    std::vector<QStringList> rows;
};

// How the printed pages are made.
struct ReportOptions {
    BankFilter banks = BankFilter::Both; // the banks whose programs are printed
    bool keepEmptyRows = false;          // the bank lists with their empty rows too
    QString fileName;                    // the program file's name in each page's heading
    QDateTime printedAt;                 // the date in each page's footer; invalid: now
    ReportTable devices;                 // printed after the banks when it has rows
};

// What the printed and exported pictures are drawn from.
struct ReportInput {
    const ProgramTable &table;
    const TextTable &texts;
    const DisplayTables &display;
    ReportOptions options = {};
};

// One group of days of the timetable: the days 0..6 that share the same
// firings (time, outputs and duration), and those firings in time order.
struct TimetableGroup {
    std::vector<int> days;
    std::vector<Firing> firings; // of the first day
};
// The groups of the days that have firings of the shown banks, by their
// first day.
std::vector<TimetableGroup> TimetableGroups(const ProgramTable &table, BankFilter banks);
// The group's days in the loaded language: runs of days joined with "-",
// runs separated by ", " ("Hétfő-Péntek", "Hétfő, Szerda").
QString DayGroupName(const TextTable &texts, const std::vector<int> &days);

// The paper of the locale: Letter where the locale measures in inches
// (the United States), A4 elsewhere.
QPageSize::PageSizeId PageSizeForLocale();

// The weekday names of the loaded language, Monday first, with the
// built-in names where the language leaves them empty.
QStringList WeekdayNames(const TextTable &texts);

// "Vorevudoder - " and the week view's name, translated (UseTextLanguage).
QString WeekViewTitle();

// The heading of the list of findings, and the list's one line when there
// are none; translated.
QString FindingsHeading();
QString NoFindingsText();

// Makes the device's pages landscape with margins of 10 mm, on paper of
// the given size.
void SetUpReportPages(QPagedPaintDevice &device, const QPageSize &size = QPageSize(QPageSize::A4));

// Draws the report on a paged device (a printer, a PDF writer): the week
// with the time of each firing where there is room and the findings; the
// timetable of each group of days; the used rows of the banks (every row
// with keepEmptyRows), as many pages as they take; the devices table, when
// it has rows, on as many pages as it takes. Each page has a heading
// with the file name and a footer with the date printed and "page n of m".
// Returns the number of pages, 0 when the device cannot be painted on.
int PaintReport(QPagedPaintDevice &device, const ReportInput &input);

// The report as a PDF file on the locale's paper, through the safe save
// of every file: path is replaced only once it is complete, and never when
// it is not a regular file.
SaveResult SaveReportPdf(const QString &path, const ReportInput &input);

// The week, its title and the findings as an image of the given size.
QImage WeekImage(const ReportInput &input, const QSize &size);

// WeekImage of 1600 x 900 as a PNG file, saved as SaveReportPdf saves.
SaveResult SaveWeekPng(const QString &path, const ReportInput &input);

} // namespace vv
