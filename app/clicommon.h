// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <string>

namespace vv {

struct AppState;
class ByteTrace;
class ConsoleUi;

enum ExitCode { ExitOk = 0, ExitDevice = 1, ExitUsage = 2, ExitFound = 3 };

// The command line's own messages: English sources, shown in the language
// the settings (or the locale) name, as the language file's texts are.
class CliText {
    Q_DECLARE_TR_FUNCTIONS(vv::Cli)
};

// The one printer of the command line's messages: "vorevudoder: " and the
// text on standard error. Messages carry words of files and language
// texts: their control characters are shown escaped, never sent raw.
void printError(const QString &text);

// A note: what was done on the side, such as a backup's name. Silent
// with -q/--quiet.
void printNote(const QString &text);
void setNotesShown(bool on);

// A bad usage told, with the hint to --help; returns the usage exit code.
int usageError(const QString &text);

// Text on standard output, control characters escaped.
void printOut(const QString &text);

// Bytes on standard output as they are.
void printBytes(const std::string &bytes);

// Comma-separated values for scripts, with the CR LF line ends of RFC 4180.
// A script gets the bytes as they are; a terminal gets control characters
// (a program file's mode byte) escaped.
void printCsv(const std::string &csv);

// One run of a command: the parsed arguments and what the command works on.
struct Invocation {
    const QCommandLineParser &parser;
    QString file; // the command's file argument, when it takes one
    AppState &state;
    ConsoleUi &ui;
    ByteTrace *trace = nullptr; // with --trace
    QStringList files;          // every file argument, for commands that take more than one

    QString value(const QString &option) const { return parser.value(option); }
    bool isSet(const QString &option) const { return parser.isSet(option); }
};

// The command's program file read over the default slots, as the window
// starts with them; false after the reader's message.
bool loadPrograms(Invocation &in);

} // namespace vv
