// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The numbers of the text-table entries, named by their role. Entry N is the
// (N+1)-th entry line of a language file; the numbering is fixed by the
// language files in use, so a number never changes meaning.
namespace vv::txt {

// The language the file is written in, as a locale name ("hu", "en"): the
// translation of the texts beside the table and Qt's own dialog texts
// follow it. Empty (or "-") in a file that does not say.
inline constexpr int LanguageName = 0;

// Captions of the main menu, in the order of the menu bar.
inline constexpr int MenuFile = 1;              // first menu: program files
inline constexpr int MenuFileSave = 2;          // save the programs to a file (F2)
inline constexpr int MenuFileLoad = 3;          // load the programs from a file (F3)
inline constexpr int MenuPrograms = 4;          // second menu: the program banks
inline constexpr int MenuProgramBank1 = 5;      // open the list of bank 1 (F4)
inline constexpr int MenuProgramBank2 = 6;      // open the list of bank 2 (F5)
inline constexpr int MenuDevice = 7;            // third menu: device commands
inline constexpr int MenuDeviceClock = 8;       // set the device clock
inline constexpr int MenuDeviceUpload = 9;      // send the programs to the device
inline constexpr int MenuDeviceDownload = 10;   // read the programs from the device
inline constexpr int MenuAbout = 11;            // fifth menu: about
inline constexpr int MenuAboutItem = 12;        // its item: the about box
inline constexpr int MenuSettings = 13;         // fourth menu: settings
inline constexpr int MenuSettingsLanguage = 14; // load a language file

// Weekday names, Monday first: FirstWeekday + k names weekday k (0..6).
inline constexpr int FirstWeekday = 30;

// Messages about files.
inline constexpr int SettingsNotWritten = 48;    // the settings file cannot be written
inline constexpr int ProgramFileNotWritten = 49; // the chosen program file cannot be written
inline constexpr int ProgramFileCutShort = 50;   // a record of the program file cannot be read
inline constexpr int WrongHeader = 51;           // a program or language file's header is wrong
inline constexpr int FileNotOpened = 52;         // a program or language file cannot be read

// Device commands: messages and info panel lines.
inline constexpr int ExchangeFailed = 53;               // the exchange failed
inline constexpr int DeviceAcknowledged = 54;           // the device acknowledged: success
inline constexpr int DataNotAcknowledged = 55;          // the device refused the data
inline constexpr int CommandNotAcknowledged = 56;       // the device refused the command
inline constexpr int TransferTitle = 57;                // info panel title during a transfer
inline constexpr int TransferStarted = 58;              // info panel line: a transfer starts
inline constexpr int DownloadFailedLine = 59;           // info panel line: a download failed
inline constexpr int UploadHalfDoneLine = 60;           // info panel line: first half acknowledged
inline constexpr int UploadFirstHalfFailedLine = 61;    // first half failed at the last attempt
inline constexpr int TransferDoneLine = 62;             // upload or device texts acknowledged
inline constexpr int TransferSecondPartFailedLine = 63; // second half or device texts failed

// The program list.
inline constexpr int ListTitle = 64;    // list title, " %s %2d" with the bank
inline constexpr int ListHeading1 = 65; // column headings, left to right
inline constexpr int ListHeading2 = 66;
inline constexpr int ListHeading3 = 67;
inline constexpr int ListHeading4 = 68;
inline constexpr int EmptyRow = 69;      // a row whose slot is empty
inline constexpr int NoRowSelected = 70; // the list was clicked with no row selected

// The editor's checks and labels.
inline constexpr int OnHourNotNumber = 71;
inline constexpr int OnHourOutOfRange = 72;
inline constexpr int OnMinuteNotNumber = 73;
inline constexpr int OnMinuteOutOfRange = 74;
inline constexpr int OnSecondNotNumber = 75;
inline constexpr int OnSecondOutOfRange = 76;
inline constexpr int OutputsWord = 77; // fifth list heading; "%s: %03d" in the editor
inline constexpr int DurationNotNumber = 91;
inline constexpr int DurationOutOfRange = 92;
inline constexpr int NoOutputSelected = 93; // stored all the same

// The close question, and the clock prompt.
inline constexpr int CloseQuestion = 97;
inline constexpr int CloseQuestionTitle = 98;
inline constexpr int ClockPromptTitle = 99;
inline constexpr int ClockDateWord = 100; // before the date in the clock line
inline constexpr int ClockTimeWord = 101; // before the time in the clock line

// Captions of the editor and the list.
inline constexpr int EditorOnHeading = 108;
inline constexpr int EditorFieldLabels = 109;
inline constexpr int EditorListLabels = 110;
inline constexpr int ListStore = 112;
inline constexpr int ListDelete = 113;
inline constexpr int ListExit = 114;
inline constexpr int EditorAllDays = 115;
inline constexpr int EditorWorkdays = 116;
inline constexpr int EditorWeekend = 117;

// Day display strings once a language file is applied.
inline constexpr int FirstEarlyDayText = 120; // 16 entries, day code bits 0..3
inline constexpr int FirstLateDayText = 136;  // 8 entries, day code bits 4..6

// Entries that the texts above leave free: 15-29, 37-47, 78-90, 94-96,
// 102-107, 111, 118, 119 and 144-159. A language file holds a line for each
// of them (the shipped files hold "-"), so that the numbering holds; nothing
// reads them. Captions and messages beside these entries are Qt translation
// texts (core/translations.h), not entries of the table.

} // namespace vv::txt
