// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: the table of commands and their options, the help
// texts, and the parsing that hands one command its invocation. The
// commands themselves live with their family: devicecli (the time switch),
// filecli (program files and the exchange with other files) and fleetcli.
#include "cli.h"

#include "argumentbytes.h"
#include "clicommon.h"
#include "consoleui.h"
#include "devicecli.h"
#include "filecli.h"
#include "fleetcli.h"
#include "interruption.h"
#include "suncli.h"

#include "base/textreader.h"
#include "base/version.h"
#include "core/appstate.h"
#include "core/languageload.h"
#include "core/settings.h"
#include "device/bytetrace.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLoggingCategory>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

namespace vv {
namespace {

// An option that some commands take. name is the long name without "--";
// valueName is empty for a switch. Commands name their options by key,
// which is the name unless two commands give one name different meanings
// (a switch for one, a value for another).
struct OptionInfo {
    // Two names occur twice in kOptions, csv and backup, so a name alone does not identify an
    // entry. The parser and the help texts use this name; the command table refers to entries by
    // id().
    const char *name;
    // Must not be null: synopsis(), commandUsage() and addCommandOptions() read it without a
    // check, and the empty string is what marks a switch.
    const char *valueName;
    // Holds the untranslated source text. The table is set up before a language is loaded, so
    // described() looks the translation up when a help text is printed.
    const char *description;
    // Needed just where a name is shared: the --csv that takes OUT has the key csv-out, which
    // export lists, while list and the others list csv and get the switch.
    const char *key = nullptr;

    // Gives "csv" for the switch and "csv-out" for the option with a value, though both are typed
    // as --csv.
    const char *id() const { return key ? key : name; }
};

// The order of the entries does not matter, but each id() must be unique, as findOption() returns
// the first match and would hide a later one. A new option also has to be listed by id in the
// commands that take it, or the parser refuses it there.
const OptionInfo kOptions[] = {
    {"port", "P",
     QT_TRANSLATE_NOOP("vv::Cli",
                       "COM1..COM9 (mapped through vorevudoder.ports), a device path, or a network port "
                       "socket://HOST:PORT or rfc2217://HOST:PORT; without it the settings file's port is used.")},
    {"trace", "FILE",
     QT_TRANSLATE_NOOP("vv::Cli", "Append every byte each way, with a time stamp to the millisecond, the port's opens "
                                  "and closes and the attempts to FILE, as text.")},
    {"at", "\"YYYY-MM-DD hh:mm:ss\"", QT_TRANSLATE_NOOP("vv::Cli", "The local time to set instead of the PC's.")},
    {"bank", "1|2", QT_TRANSLATE_NOOP("vv::Cli", "The bank whose rows are printed (default 1).")},
    {"csv", "", QT_TRANSLATE_NOOP("vv::Cli", "Print comma-separated lines with a header line, for scripts.")},
    {"verify", "",
     QT_TRANSLATE_NOOP("vv::Cli",
                       "Read the programs back after the upload and compare them; exit 3 when they differ.")},
    {"backup", "DIR",
     QT_TRANSLATE_NOOP("vv::Cli", "Before the upload, save the device's programs as backup-YYYYMMDD-HHMMSS.dat in DIR "
                                  "(the newest 50 are kept); without a backup nothing is uploaded.")},
    {"no-backup-ok", "",
     QT_TRANSLATE_NOOP("vv::Cli", "With --backup: upload even when the device's programs could not be backed up.")},
    {"csv", "OUT|-",
     QT_TRANSLATE_NOOP("vv::Cli", "Write the programs as comma-separated values to OUT, or to standard output with -."),
     "csv-out"},
    {"all", "", QT_TRANSLATE_NOOP("vv::Cli", "Write every slot to the CSV, the empty ones too.")},
    {"day", "Mo|Tu|We|Th|Fr|Sa|Su",
     QT_TRANSLATE_NOOP("vv::Cli", "The day whose agenda is printed (default: every day).")},
    {"pdf", "OUT",
     QT_TRANSLATE_NOOP(
         "vv::Cli",
         "Write the week view, the timetable of each group of days and both banks' lists to OUT as landscape pages "
         "(A4, or Letter in a locale that uses it).")},
    {"png", "OUT", QT_TRANSLATE_NOOP("vv::Cli", "Write the week view to OUT as an image.")},
    {"devices", "FILE",
     QT_TRANSLATE_NOOP("vv::Cli", "The devices file (default: vorevudoder.devices in the working folder).")},
    {"on", "YYYY-MM-DD", QT_TRANSLATE_NOOP("vv::Cli", "The day whose program files are due (default: today).")},
    {"dry-run", "", QT_TRANSLATE_NOOP("vv::Cli", "Compare only; upload nothing.")},
    {"backup", "DIR",
     QT_TRANSLATE_NOOP("vv::Cli", "Before an upload, save the device's programs as a backup in DIR/DEVICE/."),
     "fleet-backup"},
    {"jobs", "N",
     QT_TRANSLATE_NOOP("vv::Cli",
                       "Serve at most N devices at once (1 to 64; by default every device at once, up to 64).")},
    {"if-stale", "",
     QT_TRANSLATE_NOOP(
         "vv::Cli",
         "Only the devices whose clock the journal shows set under another offset from UTC than now (before a change "
         "of daylight saving time), or never set.")},
    {"device", "NAME", QT_TRANSLATE_NOOP("vv::Cli", "Only the lines of this device.")},
    {"since", "YYYY-MM-DD", QT_TRANSLATE_NOOP("vv::Cli", "Only the lines of this day and later.")},
    {"empty-rows", "", QT_TRANSLATE_NOOP("vv::Cli", "With --pdf: list the banks' empty rows too.")},
    {"into", "BASE.dat",
     QT_TRANSLATE_NOOP("vv::Cli", "Start from the programs of BASE.dat instead of 100 empty slots.")},
    {"separator", "C",
     QT_TRANSLATE_NOOP(
         "vv::Cli",
         "The field separator of --csv: ',' (default), or ';' for spreadsheets of a locale with a decimal comma.")},
    {"rule", "RULE",
     QT_TRANSLATE_NOOP(
         "vv::Cli",
         "A sun rule, such as outputs=2,3;place=47.4979,19.0402;on=sunset+15m;off=sunrise-10m;rows=2-44..2-50 "
         "(quoted for the shell); given again for more rules.")},
    {"week", "YYYY-MM-DD", QT_TRANSLATE_NOOP("vv::Cli", "A day of the week to compute (default: today).")},
    {"zone", "ZONE",
     QT_TRANSLATE_NOOP("vv::Cli", "The time zone of the times, such as Europe/Budapest (default: the PC's).")},
    {"times", "", QT_TRANSLATE_NOOP("vv::Cli", "Print the sun's times instead of writing a program file.")},
    {"place", "LAT,LON",
     QT_TRANSLATE_NOOP("vv::Cli", "With --times: latitude and longitude in degrees, north and east positive.")},
    {"from", "YYYY-MM-DD", QT_TRANSLATE_NOOP("vv::Cli", "With --times: the first day (default: today).")},
    {"days", "N", QT_TRANSLATE_NOOP("vv::Cli", "With --times: how many days, 1 to 3660 (default 7).")},
};

// One row drives everything about a command: findCommand() selects it by name, the help texts are
// built from it, the parser gets its options from it, the number of required files is counted from
// fileArgument, and run is called at the end.
struct CommandInfo {
    // For a fleet command this is both words with a single space between them, which is how
    // RunCommandLine() joins what was typed.
    const char *name;
    // The words are also counted: "IN.csv OUT.dat" splits at the space into two required files. A
    // leading '[' turns the count off and leaves the check to the command.
    const char *fileArgument; // "FILE.dat" ("A.dat B.dat" for two); nullptr when the command takes no file
    const char *description;
    // Ids of kOptions, not names. The list merely points to its array, which lives as long as
    // kCommands because the rows are initialized in place; a CommandInfo built inside a function
    // and returned would be left with a dangling list.
    std::initializer_list<const char *> options;
    // Called once the arguments have passed the checks in RunCommandLine(); what it returns
    // becomes the process exit code unchanged.
    int (*run)(Invocation &);
};

// The settings and language of the window, without creating a settings
// file: a script run in a folder must not leave one behind. The file is
// read from the reader opened here, not through the window's reader, which
// writes the defaults over a settings file that cannot be read.
void loadSettingsAndLanguage(AppState &state)
{
    // A file that cannot be opened, a missing one included, is not an error here: the else branch
    // supplies the port and the language instead.
    if (std::optional<TextReader> settings = TextReader::open(SettingsPath())) {
        ReadSettingsFrom(state, *settings);
    } else {
        // These two are the only values set here; every other member of the state keeps what its
        // construction gave it.
        state.PortIndex = 0;
        state.LanguagePath = LocaleLanguageFile();
    }
    // A missing language file only costs the message texts; say so once,
    // since its own messages would be empty.
    ConsoleUi quiet(ConsoleUi::Quiet);
    // The quiet console is passed for this call alone; commands get a console of their own in
    // RunCommandLine(). A failure is reported but does not stop the command.
    if (!LoadStartupLanguage(state, quiet))
        printError(CliText::tr("language file %1 not loaded; messages will be empty").arg(state.LanguagePath));
}

// The order of the rows is the order in which the help texts print the commands and in which an
// error message lists the takers of an option. A row must not list two ids with the same name,
// such as csv and csv-out, because one parser cannot hold both.
const CommandInfo kCommands[] = {
    {"upload",
     "FILE.dat",
     QT_TRANSLATE_NOOP(
         "vv::Cli",
         "Load the program file and send all 100 programs to the time switch. With --backup the device's programs "
         "are saved first; with --verify they are read back afterwards and compared."),
     {"port", "verify", "backup", "no-backup-ok", "trace"},
     runUpload},
    {"download",
     "FILE.dat",
     QT_TRANSLATE_NOOP(
         "vv::Cli",
         "Read all 100 programs from the time switch and save them to FILE.dat (a name without .dat gets it). "
         "The file is written only after a complete, checked transfer."),
     {"port", "trace"},
     runDownload},
    {"set-clock",
     nullptr,
     QT_TRANSLATE_NOOP(
         "vv::Cli", "Set the time switch's clock to the PC's local time, or to the given local time, without asking."),
     {"port", "at", "trace"},
     runSetClock},
    {"send-texts",
     "FILE.lng",
     QT_TRANSLATE_NOOP(
         "vv::Cli",
         "Send the device text blocks of a language file to the time switch. The settings file is not changed."),
     {"port", "trace"},
     runSendTexts},
    {"list",
     "FILE.dat",
     QT_TRANSLATE_NOOP(
         "vv::Cli", "Print the 50 rows of bank 1 (default) or 2 as the program list shows them; with --csv the bank's "
                    "slots in the columns of export."),
     {"bank", "csv"},
     runList},
    {"verify",
     "FILE.dat",
     QT_TRANSLATE_NOOP(
         "vv::Cli",
         "Read all 100 programs from the time switch and compare them with the program file; print the programs "
         "that differ. Exit 0 when all agree, 3 when any differs."),
     {"port", "csv", "trace"},
     runVerify},
    {"ports",
     nullptr,
     QT_TRANSLATE_NOOP("vv::Cli", "List the serial ports of this system and what COM1..COM9 map to now."),
     {"csv"},
     runPorts},
    {"check",
     "FILE.dat",
     QT_TRANSLATE_NOOP(
         "vv::Cli", "Check the programs: values the device cannot hold, programs that never fire or are not timed, and "
                    "programs that switch a shared output at the same time or while another holds it on. One finding a "
                    "line, the program as bank-row. Exit code 3 when anything is found."),
     {"csv"},
     runCheck},
    {"agenda",
     "FILE.dat",
     QT_TRANSLATE_NOOP(
         "vv::Cli",
         "Print each day's firings in time order: time, outputs, duration and program. A duration that runs past "
         "midnight is listed on the day it starts."),
     {"day", "csv"},
     runAgenda},
    {"export",
     "FILE.dat",
     QT_TRANSLATE_NOOP(
         "vv::Cli",
         "Write the programs as comma-separated values (one line per slot with outputs), and the week view and "
         "the lists as PDF pages or the week view as a PNG image."),
     {"csv-out", "all", "separator", "pdf", "empty-rows", "png"},
     runExport},
    {"import",
     "IN.csv OUT.dat",
     QT_TRANSLATE_NOOP(
         "vv::Cli",
         "Read a table of programs as export --csv writes it or a spreadsheet saves it (separator ',', ';' or TAB, "
         "columns in any order) and write it as a program file (a name without .dat gets it). Slots the table does "
         "not name are empty, or as in BASE.dat. Each refused line is reported as IN.csv:LINE: column: reason, and "
         "nothing is written then."),
     {"into"},
     runImport},
    {"diff",
     "A.dat B.dat",
     QT_TRANSLATE_NOOP(
         "vv::Cli",
         "Compare the programs of two program files as verify compares them; print the programs that differ. Exit 0 "
         "when all agree, 3 when any differs."),
     {"csv"},
     runDiff},
    {"sun",
     "[IN.dat OUT.dat]",
     QT_TRANSLATE_NOOP(
         "vv::Cli",
         "Write OUT.dat (a name without .dat gets it) as IN.dat with each rule's rows replaced by the programs of "
         "the week that holds --week: on and off at fixed times or at sunrise, sunset, civil dawn or civil dusk with "
         "an offset, in the local time of ZONE. Days the device cannot switch as written are capped at 65535 s or "
         "left out, and told; two rules that name one row, a rule with fewer rows than the week needs, and a row "
         "that holds a program of other outputs or one not timed are refused. Errors exit 2 and write nothing. With "
         "--times: the sun's times of a place, one line a day."),
     {"rule", "week", "zone", "times", "place", "from", "days", "csv"},
     runSun},
    {"fleet status",
     nullptr,
     QT_TRANSLATE_NOOP(
         "vv::Cli",
         "Read every device's programs named in the devices file and compare them with the program file due on "
         "the day; one line per device. Exit 0 when every device agrees, 1 when a device was unreachable, else 2 "
         "when a file could not be read, else 3 when any differs."),
     {"devices", "on", "csv", "jobs", "trace"},
     runFleetStatus},
    {"fleet sync",
     nullptr,
     QT_TRANSLATE_NOOP(
         "vv::Cli",
         "The status, then for each device that differs a backup (with --backup), an upload and a verify. Exit 0 "
         "when every device ends agreeing, 1 when any was unreachable or failed, else 2 for a file error, else 3 "
         "when --dry-run found devices that differ."),
     {"devices", "on", "dry-run", "fleet-backup", "csv", "jobs", "trace"},
     runFleetSync},
    {"fleet set-clock",
     nullptr,
     QT_TRANSLATE_NOOP(
         "vv::Cli",
         "Set every device's clock to the PC's local time; with --if-stale only the clocks that the journal shows "
         "set under another offset from UTC than now (left an hour off by a change of daylight saving time), or "
         "never set. Exit 0 when every clock to be set was set, 1 when any was not, 2 when the devices file or the "
         "journal cannot be read."),
     {"devices", "if-stale", "csv", "jobs", "trace"},
     runFleetSetClock},
    {"fleet journal",
     nullptr,
     QT_TRANSLATE_NOOP(
         "vv::Cli", "Print the journal: one line per action on a device (time, device, port, command, result, programs "
                    "differing, backup). Exit 2 when the journal cannot be read."),
     {"device", "since", "csv"},
     runFleetJournal},
};

// Compares the whole name, case included, so "List" or "up" finds nothing. The pointer refers to
// the static table and stays valid for the whole run; null means an unknown command.
const CommandInfo *findCommand(const QString &name)
{
    for (const CommandInfo &command : kCommands) {
        if (name == QLatin1String(command.name))
            return &command;
    }
    return nullptr;
}

// Looks up by id, not by the typed name: "backup" gives the option of upload, "fleet-backup" the
// one of fleet sync. The reference is valid whenever the function returns, since a key without an
// entry ends the program. Printing the full help looks up every key of every command, so running
// --help after a change to the tables shows a misspelt one.
const OptionInfo &findOption(const char *key)
{
    for (const OptionInfo &option : kOptions) {
        if (std::strcmp(option.id(), key) == 0)
            return option;
    }
    std::abort(); // a command names an option that is not in the table
}

// Compares the typed name, not the id, so for export "csv" is found through csv-out.
// RunCommandLine() asks this before it queries the parser, because QCommandLineParser prints a
// warning when asked about an option that was not added to it.
bool takesOption(const CommandInfo &command, const char *option)
{
    for (const char *key : command.options) {
        if (std::strcmp(findOption(key).name, option) == 0)
            return true;
    }
    return false;
}

// A description as an indented paragraph of lines of at most 78 characters.
QString wrapped(const QString &text, int indent)
{
    // Every line starts with this margin, the first one too, so an empty text still gives one line
    // of spaces.
    const QString margin(indent, QLatin1Char(' '));
    QString out = margin;
    // Counts the margin as well as the text. A value equal to indent therefore means that the line
    // has no word yet, which both conditions in the loop rely on.
    qsizetype lineLength = indent;
    // Skipping empty parts makes a run of several spaces count as one.
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The 1 is the space before the word. With 70 characters on the line, a word of 7 still
        // fits (70 + 1 + 7 = 78), and one of 8 would make 79 and starts a new line. The first
        // condition keeps a word too long for any line from leaving an empty line before it; such
        // a word is not split.
        if (lineLength > indent && lineLength + 1 + word.size() > 78) {
            out += QLatin1Char('\n') + margin;
            // The new line holds nothing but its margin, so the word is appended below without a
            // space before it.
            lineLength = indent;
        } else if (lineLength > indent) {
            out += QLatin1Char(' ');
            ++lineLength;
        }
        out += word;
        lineLength += word.size();
    }
    return out + QLatin1Char('\n');
}

// The commands that take an option, for a message about one given to another.
QStringList commandsTaking(const QString &option)
{
    // Works on names, so both meanings of an option count: for "backup" the result is upload and
    // fleet sync. It is empty when no command knows the option, which parseFailure() uses to tell
    // a misplaced option from an unknown one.
    QStringList names;
    for (const CommandInfo &command : kCommands) {
        for (const char *key : command.options) {
            if (option == QLatin1String(findOption(key).name))
                names << QLatin1String(command.name);
        }
    }
    return names;
}

// Builds the line from the table, for example "list FILE.dat [--bank 1|2] [--csv]". All three help
// texts use it, so a changed row shows up in each of them.
QString synopsis(const CommandInfo &command)
{
    QString line = QLatin1String(command.name);
    if (command.fileArgument)
        line += QLatin1Char(' ') + QLatin1String(command.fileArgument);
    for (const char *name : command.options) {
        const OptionInfo &option = findOption(name);
        line += QStringLiteral(" [--%1").arg(QLatin1String(option.name));
        // An empty valueName marks a switch, which gets its brackets without a value, as in
        // [--csv].
        if (*option.valueName)
            line += QStringLiteral(" %1").arg(QLatin1String(option.valueName));
        line += QLatin1Char(']');
    }
    return line;
}

// Every exit code, for the help texts.
QString exitCodes()
{
    // The line breaks belong to the text, because this paragraph does not go through wrapped(). A
    // translation has to carry its own.
    return CliText::tr("Exit codes: 0 success; 1 the exchange with the time switch failed;\n"
                       "2 bad usage, or a file that cannot be read or written; 3 a check or\n"
                       "comparison found something; 128 + N ended by signal N (130 for Ctrl-C,\n"
                       "143 for SIGTERM, 129 for SIGHUP).\n");
}

// A command's or an option's description in the loaded language.
QString described(const char *description)
{
    return CliText::tr(description);
}

// `fleet --help`: the fleet commands, each with its synopsis and what it
// does, and the devices file.
QString fleetUsage()
{
    QString text = CliText::tr("Usage: vorevudoder fleet COMMAND [OPTIONS]\n\n"
                               "The fleet commands serve every time switch of the devices file\n"
                               "vorevudoder.devices (or --devices FILE), one line per device in the\n"
                               "file's order. A stop signal ends the work under way; every device is\n"
                               "still reported, an unfinished one as interrupted.\n\n");
    for (const CommandInfo &command : kCommands) {
        // The space in the prefix ties the match to two-word names. A new row whose name starts
        // with "fleet " appears here without further changes.
        if (QLatin1String(command.name).startsWith(QLatin1String("fleet ")))
            text += QStringLiteral("  %1\n").arg(synopsis(command)) + wrapped(described(command.description), 6);
    }
    return text + CliText::tr("\nvorevudoder fleet COMMAND --help shows a command's options.\n\n") + exitCodes();
}

QString usage()
{
    QString text = CliText::tr("Usage: vorevudoder [-q|-v] [COMMAND ARGUMENTS]\n"
                               "\n"
                               "Without a command the configurator window opens. The commands below run\n"
                               "without a window, for scripts and service work. They use the settings file\n"
                               "vorevudoder.cfg (port and language), the ports file vorevudoder.ports and the\n"
                               "language texts exactly as the window does; messages go to standard error in\n"
                               "the loaded language. Without a settings file the language follows the locale\n"
                               "(LC_ALL, LC_MESSAGES, LANG): English for en, else Hungarian. The ports file is\n"
                               "read from the working folder when it is there, else from\n"
                               "~/.config/vorevudoder/. Every --csv output ends its lines with CR LF.\n"
                               "\n");
    // Goes through the whole table, so the fleet commands are listed here as well as in
    // fleetUsage().
    for (const CommandInfo &command : kCommands)
        text += QStringLiteral("  %1\n").arg(synopsis(command)) + wrapped(described(command.description), 6);
    // The options in this part have no entry in kOptions. They are handled by name in
    // ReadGlobalOption() and RunCommandLine(), so a new one must be added to this text by hand.
    text += CliText::tr("  -h, --help, COMMAND --help, fleet --help\n"
                        "      Show this text, or one command's.\n"
                        "  -V, --version\n"
                        "      Show the program's version.\n"
                        "  -q, --quiet (before or after COMMAND)\n"
                        "      No notes and no progress: results and errors only.\n"
                        "  -v, --verbose (before or after COMMAND)\n"
                        "      Also every byte of the device exchange, with its time, on standard\n"
                        "      error (the same as QT_LOGGING_RULES=vorevudoder.device.debug=true).\n"
                        "  [Qt window options] [FILE.dat]\n"
                        "      Open the window, with the program file loaded.\n"
                        "\n"
                        "P is COM1..COM9 (mapped through vorevudoder.ports, else /dev/ttyS0..8), a\n"
                        "device path, or a network port socket://HOST:PORT or rfc2217://HOST:PORT.\n"
                        "Without --port the settings file's port is used. The fleet commands take\n"
                        "their devices from vorevudoder.devices (or --devices FILE);\n"
                        "vorevudoder fleet --help tells more.\n"
                        "\n")
            + exitCodes();
    return text;
}

// The parser only reads the options: the help texts come from the tables
// above, so its options carry no descriptions of their own.
void addCommandOptions(QCommandLineParser &parser, const CommandInfo &command)
{
    // Uses the typed name, since that is what the user writes; the id stays internal to the
    // tables. The names h, help, q, quiet, v and verbose are already taken when this runs, and
    // QCommandLineParser refuses a second option of the same name.
    for (const char *name : command.options) {
        const OptionInfo &option = findOption(name);
        QCommandLineOption parsed(QLatin1String(option.name));
        // The value name decides how the option is parsed: with an empty one QCommandLineOption is
        // a switch and takes no value, with any other it expects one.
        parsed.setValueName(QLatin1String(option.valueName));
        parser.addOption(parsed);
    }
}

// Tells why the parser refused the command's arguments; the usage exit code.
int parseFailure(const QCommandLineParser &parser)
{
    // The names come without their dashes, which is why the messages below put them back.
    const QStringList unknown = parser.unknownOptionNames();
    // With no unknown name the failure concerns the value of a known option, and the parser's own
    // text is all there is to go by.
    if (unknown.isEmpty()) {
        // Qt names an option given without its value as "Missing value after '--port'."
        const QString error = parser.errorText();
        // Finds where the option's name starts. In "Missing value after '--port'." the quote is at
        // index 20; the text after it is "--port'.", and dropping the last two characters, the
        // quote and the full stop, leaves "--port".
        const qsizetype quote = error.indexOf(QLatin1Char('\''));
        if (error.startsWith(QLatin1String("Missing value")) && quote >= 0)
            return usageError(CliText::tr("%1 needs a value").arg(error.mid(quote + 1).chopped(2)));
        // ... and a switch given a value as "Unexpected value after '--csv'."
        if (error.startsWith(QLatin1String("Unexpected value")) && quote >= 0)
            return usageError(CliText::tr("%1 takes no value").arg(error.mid(quote + 1).chopped(2)));
        // Any other wording, a translated one included, matches neither prefix and is passed on
        // whole.
        return usageError(error);
    }
    // Reports just the first unknown option, even when there are several. For `list --day Mo` the
    // name is "day", which agenda takes, so the message says that --day goes with agenda.
    const QStringList takers = commandsTaking(unknown.front());
    if (!takers.isEmpty())
        return usageError(CliText::tr("--%1 goes with %2").arg(unknown.front(), takers.join(QStringLiteral(", "))));
    // One letter gets one dash and a longer name two. As the parser reads words after a single
    // dash as long options, a mistyped -foo is reported as --foo.
    return usageError(
        CliText::tr("unknown option %1%2")
            .arg(unknown.front().size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), unknown.front()));
}

// One command's help: its synopsis, what it does, and its options.
QString commandUsage(const CommandInfo &command)
{
    // The command's description starts at the left margin, while those of the options are indented
    // by 6 under their names.
    QString text =
        CliText::tr("Usage: vorevudoder %1\n\n").arg(synopsis(command)) + wrapped(described(command.description), 0);
    for (const char *name : command.options) {
        const OptionInfo &option = findOption(name);
        // Shows the typed name, so the help of export has --csv OUT|- and nowhere mentions the key
        // csv-out.
        text += QStringLiteral("\n  --%1%2\n")
                    .arg(QLatin1String(option.name),
                         *option.valueName ? QStringLiteral(" ") + QLatin1String(option.valueName) : QString())
                + wrapped(described(option.description), 6);
    }
    return text + QLatin1Char('\n') + exitCodes();
}

// The byte trace of a command that takes --trace: the file it names, or
// with -v (or QT_LOGGING_RULES) and no file, standard error only. False
// after the message when the file cannot be written.
bool openTrace(const QCommandLineParser &parser, const QStringList &arguments, std::unique_ptr<ByteTrace> &trace)
{
    // Without --trace the pointer stays null unless the exchange is being logged, and the command
    // then runs without a trace. The logging rule for --verbose has to be set before this is
    // asked, which RunCommandLine() does just before the call.
    if (!parser.isSet(QStringLiteral("trace"))) {
        if (DeviceExchangeLogged())
            trace = ByteTrace::logOnly();
        return true;
    }
    const QString tracePath = parser.value(QStringLiteral("trace"));
    // The option can be set and still be empty, as in --trace= or --trace "". That is refused
    // before a file is opened.
    if (tracePath.isEmpty()) {
        // The exit code usageError() returns is dropped here: the caller turns false into
        // ExitUsage itself, for this case and for a file that cannot be written.
        usageError(CliText::tr("--trace needs a value"));
        return false;
    }
    QString why;
    trace = ByteTrace::open(tracePath, &why);
    if (!trace) {
        printError(CliText::tr("cannot write the trace %1: %2").arg(tracePath, why));
        return false;
    }
    // Heads this run's entries with the version and the command line as typed. mid(1) leaves out
    // the program's name.
    trace->note(QStringLiteral("-"),
                QStringLiteral("vorevudoder %1: %2").arg(VersionText(), arguments.mid(1).join(QLatin1Char(' '))));
    return true;
}

} // namespace

// Sets a flag but does not clear the other one. After `-q -v` both are true, and RunCommandLine()
// refuses the pair once it has also seen the options after the command.
bool ReadGlobalOption(const QString &option, GlobalOptions &options)
{
    if (option == QLatin1String("-q") || option == QLatin1String("--quiet"))
        options.quiet = true;
    else if (option == QLatin1String("-v") || option == QLatin1String("--verbose"))
        options.verbose = true;
    else
        return false;
    return true;
}

// Works on the raw arguments, as the kind of application object has to be known before one exists.
// It only looks for the option names; whether the command line is valid is decided later by
// RunCommandLine().
bool NeedsGuiApplication(int argc, char **argv)
{
    if (argc < 2 || std::strcmp(argv[1], "export") != 0)
        return false;
    for (int i = 2; i < argc; ++i) {
        // Long options may be written with one dash, and with their value after "=".
        std::string_view option(argv[i]);
        // The two dashes must be tested first: "--pdf" also starts with "-", and removing one dash
        // would leave "-pdf", which matches nothing. Words without a dash are file names or values
        // and are skipped.
        if (option.starts_with("--"))
            option.remove_prefix(2);
        else if (option.starts_with("-"))
            option.remove_prefix(1);
        else
            continue;
        // Cuts "pdf=week.pdf" down to "pdf". Without a '=' find() returns npos, and substr() then
        // keeps the whole word.
        option = option.substr(0, option.find('='));
        if (option == "pdf" || option == "png")
            return true;
    }
    return false;
}

// Goes from the general to the particular, and each step returns as soon as it fails: language,
// encoding of the arguments, options before the command, the command's row, its options and files,
// then notes, logging and trace. The command runs last, so none of these errors can occur after it
// has begun to work on a file or a device.
int RunCommandLine(const QStringList &arguments, const QByteArrayList &argumentBytes)
{
    QCoreApplication::setApplicationVersion(VersionText());
    RemoveTemporaryFilesOnStop();
    // Every text from here on, the help among them, is in the language the
    // settings (or the locale) name.
    AppState state;
    loadSettingsAndLanguage(state);
    // A file name in another encoding than the one names are read in
    // would be turned into the name of another file: refused instead.
    if (const std::optional<qsizetype> bad = UndecodableArgument(argumentBytes, arguments)) {
        // The index counts from the program's name as 0, so in `vorevudoder list x.dat` the file
        // is argument 2. The program's name itself is not checked. Indexing arguments with it is
        // within range, because an index is returned only when both lists have the same size.
        printError(CliText::tr("argument %1 (%2) is not valid UTF-8, the encoding file names are read in; rename "
                               "the file or give another name")
                       .arg(*bad)
                       .arg(arguments[*bad]));
        return ExitUsage;
    }
    // Options before the command: help, version, quiet and verbose.
    qsizetype at = 1;
    // Collects -q and -v from before the command; those after it are merged in once the parser has
    // run.
    GlobalOptions global;
    QString unknownOption;
    // Stops at the first word without a dash, which leaves `at` on the command: 1 for `vorevudoder
    // list x.dat`, 2 with -q in front. Options are taken in order, so `-q --help` prints the help,
    // while an unknown option before --help is reported instead.
    for (; at < arguments.size() && arguments[at].startsWith(QLatin1Char('-')); ++at) {
        const QString &option = arguments[at];
        if (option == QLatin1String("--help") || option == QLatin1String("-h")
            || option == QLatin1String("--help-all")) {
            printOut(usage());
            return ExitOk;
        }
        if (option == QLatin1String("--version") || option == QLatin1String("-V")) {
            printOut(QStringLiteral("vorevudoder %1\n").arg(VersionText()));
            return ExitOk;
        }
        if (!ReadGlobalOption(option, global)) {
            unknownOption = option;
            break;
        }
    }
    if (!unknownOption.isEmpty())
        return usageError(CliText::tr("unknown option %1").arg(unknownOption));
    // Reached with options alone: for `vorevudoder -q` both `at` and the size are 2.
    if (at >= arguments.size())
        return usageError(CliText::tr("a command is missing"));
    const QString first = arguments.value(at);
    // The fleet commands are two words; the parser then starts after both.
    const bool fleet = first == QLatin1String("fleet");
    // Has to come before the next check, which reads the word after "fleet". For `vorevudoder
    // fleet` alone the size is 2 and at + 2 is 3.
    if (fleet && arguments.size() < at + 2)
        return usageError(CliText::tr("fleet needs status, sync, set-clock or journal"));
    // Handled here because "fleet" has no row of its own, so the look-up below would report an
    // unknown command.
    if (fleet && (arguments[at + 1] == QLatin1String("--help") || arguments[at + 1] == QLatin1String("-h"))) {
        printOut(fleetUsage());
        return ExitOk;
    }
    // Joins `fleet sync` with one space, however many the shell had between the words, to match
    // the name in the table.
    const QString commandName = fleet ? first + QLatin1Char(' ') + arguments.value(at + 1) : first;
    const CommandInfo *command = findCommand(commandName);
    if (!command)
        return usageError(CliText::tr("unknown command %1").arg(commandName));

    QCommandLineParser parser;
    // Makes -pdf mean the same as --pdf, in agreement with NeedsGuiApplication(). The parser's
    // default would read it as the three short options p, d and f.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    // An ordinary option, so the parser does nothing on its own when it is given; commandUsage()
    // answers it below.
    parser.addOption(help);
    const QCommandLineOption quiet(QStringList{QStringLiteral("q"), QStringLiteral("quiet")});
    const QCommandLineOption verbose(QStringList{QStringLiteral("v"), QStringLiteral("verbose")});
    // Lets -q and -v stand after the command too, where the loop above does not see them.
    parser.addOption(quiet);
    parser.addOption(verbose);
    addCommandOptions(parser, *command);
    // Files in brackets are optional: the command checks them itself.
    const bool filesOptional = command->fileArgument && *command->fileArgument == '[';
    // "FILE.dat" gives one entry and "A.dat B.dat" two. The list is empty both for a command
    // without files and for one with optional files, and filesOptional tells these apart when
    // surplus arguments are checked.
    const QStringList fileArguments =
        command->fileArgument && !filesOptional ? QString::fromLatin1(command->fileArgument).split(QLatin1Char(' '))
                                                : QStringList();
    // QCommandLineParser uses these declarations for its own help text and does not enforce them,
    // so the number of files is checked separately below.
    for (const QString &fileArgument : fileArguments)
        parser.addPositionalArgument(fileArgument, QString());

    // The command word stands where the parser expects the program's name.
    QStringList commandLine = arguments.mid(at + (fleet ? 1 : 0));
    // parse() returns false on an error, where process() would print a message of its own and end
    // the program. For `vorevudoder -q fleet sync --dry-run`, `at` is 2 and the list passed starts
    // at "sync", which the parser skips as the program's name.
    if (!parser.parse(commandLine))
        return parseFailure(parser);
    // Comes before the files are counted, so that `upload --help` works without a file name. A
    // wrong option on the same line is still reported first.
    if (parser.isSet(help)) {
        printOut(commandUsage(*command));
        return ExitOk;
    }

    const QStringList positional = parser.positionalArguments();
    const qsizetype wanted = fileArguments.size();
    // A command with several files names them all in the message, as in "import needs IN.csv
    // OUT.dat". With optional files wanted is 0 and this check passes.
    if (positional.size() < wanted)
        return usageError(
            wanted > 1
                ? CliText::tr("%1 needs %2").arg(QLatin1String(command->name), fileArguments.join(QLatin1Char(' ')))
                : CliText::tr("%1 needs a file name").arg(QLatin1String(command->name)));
    // The element at index wanted is the first one too many: `ports x` wants 0 files and names x.
    // Commands with optional files are exempt, since they get the whole list and count it
    // themselves.
    if (positional.size() > wanted && !filesOptional)
        return usageError(CliText::tr("unexpected argument %1").arg(positional.value(wanted)));
    // The order of the conditions matters: the parser is asked about "port" only if the command
    // has that option. An empty value, as in --port=, is refused before the command sees it.
    if (takesOption(*command, "port") && parser.isSet(QStringLiteral("port"))
        && parser.value(QStringLiteral("port")).isEmpty())
        return usageError(CliText::tr("--port needs a value"));

    // The options count wherever they stood, so `-q list x.dat -v` ends up with both set and is
    // refused just like `-q -v`.
    global.quiet = global.quiet || parser.isSet(quiet);
    global.verbose = global.verbose || parser.isSet(verbose);
    if (global.quiet && global.verbose)
        return usageError(CliText::tr("--quiet and --verbose exclude each other"));
    setNotesShown(!global.quiet);
    // Must precede openTrace(), which creates a trace without a file when it finds the exchange
    // being logged.
    if (global.verbose)
        QLoggingCategory::setFilterRules(QStringLiteral("vorevudoder.device.debug=true"));

    // Owns the trace until this function returns. The command gets a plain pointer, which must not
    // be kept after run() ends.
    std::unique_ptr<ByteTrace> trace;
    // A command without --trace in its row gets no trace at all, whatever the logging rules say.
    // The message has been printed by the time false comes back.
    if (takesOption(*command, "trace") && !openTrace(parser, arguments, trace))
        return ExitUsage;

    ConsoleUi ui(ConsoleUi::Normal);
    // Takes the same value as setNotesShown() above; the two are separate settings and have to
    // agree for --quiet to cover both.
    ui.setNotes(!global.quiet);
    // value(0) gives an empty string when no file was named, where indexing an empty list would be
    // out of range. The whole list goes along for commands with two files or optional ones, and
    // the trace pointer is null when there is no trace.
    Invocation in{parser, positional.value(0), state, ui, trace.get(), positional};
    return command->run(in);
}

} // namespace vv
