#include "cli.h"

#include "consoleui.h"
#include "interruption.h"

#include "base/codepage.h"
#include "base/systemclock.h"
#include "base/textreader.h"
#include "base/version.h"
#include "core/appstate.h"
#include "core/languageload.h"
#include "core/programfilecommands.h"
#include "core/settings.h"
#include "device/devicecommands.h"
#include "device/qtserialbackend.h"
#include "device/seriallink.h"
#include "lang/languagefile.h"
#include "lang/textids.h"
#include "programs/listrow.h"
#include "programs/programtable.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QTextStream>

#include <cstdio>
#include <cstring>
#include <optional>

namespace vv {
namespace {

enum ExitCode { ExitOk = 0, ExitDevice = 1, ExitUsage = 2 };

void printError(const QString &text)
{
    const QByteArray bytes = ("vorevudoder: " + text + "\n").toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

void printOut(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

// One run of a command: the parsed arguments and what the command works on.
struct Invocation {
    const QCommandLineParser &parser;
    QString file; // the command's file argument, when it takes one
    AppState &state;
    ConsoleUi &ui;

    QString value(const QString &option) const { return parser.value(option); }
    bool isSet(const QString &option) const { return parser.isSet(option); }
};

// An option that some commands take. name is the long name without "--";
// valueName is empty for a switch.
struct OptionSpec {
    const char *name;
    const char *valueName;
    const char *description;
};

const OptionSpec kOptions[] = {
    {"port", "P", "COM1..COM9 (mapped through vorevudoder.ports) or a device path; without it the "
                  "settings file's port is used."},
    {"at", "\"YYYY-MM-DD hh:mm:ss\"", "The local time to set instead of the PC's."},
    {"bank", "1|2", "The bank whose rows are printed (default 1)."},
};

struct CommandSpec {
    const char *name;
    const char *fileArgument; // "FILE.dat"; nullptr when the command takes no file
    const char *description;
    std::initializer_list<const char *> options;
    int (*run)(Invocation &);
};

// The settings and language of the window, without creating a settings
// file: a script run in a folder must not leave one behind. The file is
// read from the reader opened here, not through the window's reader, which
// writes the defaults over a settings file that cannot be read.
void loadSettingsAndLanguage(AppState &state)
{
    if (std::optional<TextReader> settings = TextReader::open(kSettingsFileName)) {
        ReadSettingsFrom(state, *settings);
    } else {
        state.PortIndex = 0;
        state.LanguagePath = kDefaultLanguageFile;
    }
    // A missing language file only costs the message texts; say so once,
    // since its own messages would be empty.
    ConsoleUi quiet(ConsoleUi::Quiet);
    if (!LoadStartupLanguage(state, quiet))
        printError(QStringLiteral("language file %1 not loaded; messages will be empty").arg(state.LanguagePath));
}

// A program file read over the default slots, as the window starts with them.
bool loadPrograms(Invocation &in)
{
    for (int slot = 0; slot < kSlotCount; ++slot)
        ResetSlot(in.state.Programs, slot);
    return LoadProgramFileFrom(in.state, in.ui, in.file) == LoadOutcome::Loaded;
}

// Runs one device command on the port the options or the settings name,
// and reports a port that would not open with the system's reason.
int runOnDevice(Invocation &in, bool (*command)(DeviceContext &, const std::optional<QDateTime> &),
                const std::optional<QDateTime> &at = std::nullopt)
{
    QtSerialBackend backend;
    // A stop signal during the exchange puts the port back and ends the
    // command before anything is written.
    InterruptGuard interrupts(backend);
    RealClock clock;
    SerialLink link(backend, in.ui);
    const QString port = in.value(QStringLiteral("port"));
    link.setPortName(port.isEmpty() ? QStringLiteral("COM%1").arg(in.state.PortIndex + 1) : port);
    DeviceContext ctx{in.state, link, in.ui, clock};
    const bool ok = command(ctx, at);

    // The device's messages cannot tell a port that would not open from a
    // device that did not answer; the operating system's reason can.
    const QString portProblem = link.isOpen() ? QString() : link.openErrorText();
    link.ClosePort();
    if (!ok && !portProblem.isEmpty())
        printError(QStringLiteral("cannot open %1: %2").arg(link.portName(), portProblem));
    return ok ? ExitOk : ExitDevice;
}

int runUpload(Invocation &in)
{
    if (!loadPrograms(in))
        return ExitUsage;
    // Values the device cannot store make the file unusable for an upload:
    // refused before the port is opened.
    if (!CheckProgramsFitDevice(in.state, in.ui))
        return ExitUsage;
    const int code = runOnDevice(in, [](DeviceContext &ctx, const auto &) { return UploadPrograms(ctx); });
    if (code != ExitOk)
        printError(QStringLiteral("upload failed"));
    return code;
}

int runDownload(Invocation &in)
{
    const int code = runOnDevice(in, [](DeviceContext &ctx, const auto &) { return DownloadPrograms(ctx); });
    if (code != ExitOk) {
        printError(QStringLiteral("no programs read; %1 not written").arg(in.file));
        return code;
    }
    return SaveProgramFileTo(in.state, in.ui, in.file) ? ExitOk : ExitUsage;
}

int runSetClock(Invocation &in)
{
    std::optional<QDateTime> at;
    if (in.isSet(QStringLiteral("at"))) {
        const QString text = in.value(QStringLiteral("at"));
        at = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!at->isValid()) {
            printError(QStringLiteral("--at wants \"YYYY-MM-DD hh:mm:ss\", not \"%1\"").arg(text));
            return ExitUsage;
        }
    }
    const int code = runOnDevice(
        in,
        [](DeviceContext &ctx, const std::optional<QDateTime> &when) {
            return SendClock(ctx, ReadClockValues(when ? *when : ctx.clock.now()));
        },
        at);
    if (code != ExitOk)
        printError(QStringLiteral("set-clock failed"));
    return code;
}

int runSendTexts(Invocation &in)
{
    TextTable texts;
    switch (ReadLanguageFile(in.file, texts, &in.state.Blocks)) {
    case LanguageFileRead::NotOpened:
        in.ui.showMessage(in.state.Texts.text(txt::FileNotOpened));
        printError(QStringLiteral("cannot read %1").arg(in.file));
        return ExitUsage;
    case LanguageFileRead::WrongHeader:
        in.ui.showMessage(in.state.Texts.text(txt::WrongHeader));
        printError(QStringLiteral("%1 is not a language file").arg(in.file));
        return ExitUsage;
    case LanguageFileRead::Read:
        break;
    }
    // The device's answers are reported in the language being sent.
    in.state.Texts = texts;
    const int code = runOnDevice(in, [](DeviceContext &ctx, const auto &) { return UploadDeviceTexts(ctx); });
    if (code != ExitOk)
        printError(QStringLiteral("send-texts failed"));
    return code;
}

int runList(Invocation &in)
{
    const QString bankText = in.isSet(QStringLiteral("bank")) ? in.value(QStringLiteral("bank")) : QStringLiteral("1");
    if (bankText != QLatin1String("1") && bankText != QLatin1String("2")) {
        printError(QStringLiteral("--bank takes 1 or 2"));
        return ExitUsage;
    }
    if (!loadPrograms(in))
        return ExitUsage;
    const int bank = bankText.toInt();
    QTextStream out(stdout);
    const int first = kBankSize * (bank - 1);
    for (int k = 0; k < kBankSize; ++k)
        out << FromCp1250(ListRow(in.state.Programs[size_t(first + k)], first + k, in.state.Display, in.state.Texts))
            << '\n';
    return ExitOk;
}

const CommandSpec kCommands[] = {
    {"upload", "FILE.dat", "Load the program file and send all 100 programs to the time switch.", {"port"}, runUpload},
    {"download", "FILE.dat",
     "Read all 100 programs from the time switch and save them to FILE.dat (a name without .dat gets it). "
     "The file is written only after a complete, checked transfer.",
     {"port"}, runDownload},
    {"set-clock", nullptr,
     "Set the time switch's clock to the PC's local time, or to the given local time, without asking.",
     {"port", "at"}, runSetClock},
    {"send-texts", "FILE.lng",
     "Send the device text blocks of a language file to the time switch. The settings file is not changed.",
     {"port"}, runSendTexts},
    {"list", "FILE.dat", "Print the 50 rows of bank 1 (default) or 2 as the program list shows them.", {"bank"},
     runList},
};

const CommandSpec *findCommand(const QString &name)
{
    for (const CommandSpec &command : kCommands) {
        if (name == QLatin1String(command.name))
            return &command;
    }
    return nullptr;
}

const OptionSpec &findOption(const char *name)
{
    for (const OptionSpec &option : kOptions) {
        if (std::strcmp(option.name, name) == 0)
            return option;
    }
    std::abort(); // a command names an option that is not in the table
}

bool takesOption(const CommandSpec &command, const char *option)
{
    for (const char *name : command.options) {
        if (std::strcmp(name, option) == 0)
            return true;
    }
    return false;
}

// A description as an indented paragraph of lines of at most 78 characters.
QString wrapped(const QString &text, int indent)
{
    const QString margin(indent, QLatin1Char(' '));
    QString out = margin;
    qsizetype lineLength = indent;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (lineLength > indent && lineLength + 1 + word.size() > 78) {
            out += QLatin1Char('\n') + margin;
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
    QStringList names;
    for (const CommandSpec &command : kCommands) {
        for (const char *name : command.options) {
            if (option == QLatin1String(name))
                names << QLatin1String(command.name);
        }
    }
    return names;
}

QString synopsis(const CommandSpec &command)
{
    QString line = QLatin1String(command.name);
    if (command.fileArgument)
        line += QLatin1Char(' ') + QLatin1String(command.fileArgument);
    for (const char *name : command.options) {
        const OptionSpec &option = findOption(name);
        line += QStringLiteral(" [--%1").arg(QLatin1String(option.name));
        if (*option.valueName)
            line += QStringLiteral(" %1").arg(QLatin1String(option.valueName));
        line += QLatin1Char(']');
    }
    return line;
}

QString usage()
{
    QString text = QStringLiteral(
        "Usage: vorevudoder [COMMAND ARGUMENTS]\n"
        "\n"
        "Without a command the configurator window opens. The commands below run\n"
        "without a window, for scripts and service work. They use the settings file\n"
        "vorevudoder.cfg (port and language), the ports file vorevudoder.ports and the\n"
        "language texts exactly as the window does; messages go to standard error in\n"
        "the loaded language.\n"
        "\n");
    for (const CommandSpec &command : kCommands)
        text += QStringLiteral("  %1\n").arg(synopsis(command)) + wrapped(QLatin1String(command.description), 6);
    text += QStringLiteral(
        "  --help, COMMAND --help\n"
        "      Show this text, or one command's.\n"
        "  --version\n"
        "      Show the program's version.\n"
        "\n"
        "P is COM1..COM9 (mapped through vorevudoder.ports, else /dev/ttyS0..8) or a\n"
        "device path. Without --port the settings file's port is used.\n"
        "\n"
        "Exit codes: 0 success; 1 the exchange with the time switch failed;\n"
        "2 bad usage, or a file that cannot be read or written.\n");
    return text;
}

int usageError(const QString &text)
{
    printError(text);
    std::fputs("Try 'vorevudoder --help'.\n", stderr);
    return ExitUsage;
}

} // namespace

bool IsCommandLineMode(int argc, char **argv)
{
    // A first word that is not an option is a command, known or not: a
    // misspelt command must not open the window. Options of the window
    // itself (Qt's own, such as -platform) leave it to the window.
    if (argc < 2)
        return false;
    const char *first = argv[1];
    if (first[0] != '-')
        return true;
    for (const char *option : {"--help", "-h", "--help-all", "--version", "-v"}) {
        if (std::strcmp(first, option) == 0)
            return true;
    }
    return false;
}

int RunCommandLine(const QStringList &arguments)
{
    QCoreApplication::setApplicationVersion(VersionText());
    const QString first = arguments.value(1);
    if (first == QLatin1String("--help") || first == QLatin1String("-h") || first == QLatin1String("--help-all")) {
        printOut(usage());
        return ExitOk;
    }
    if (first == QLatin1String("--version") || first == QLatin1String("-v")) {
        printOut(QStringLiteral("vorevudoder %1\n").arg(VersionText()));
        return ExitOk;
    }
    const CommandSpec *command = findCommand(first);
    if (!command)
        return usageError(QStringLiteral("unknown command %1").arg(first));

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this command's help."));
    parser.addOption(help);
    for (const char *name : command->options) {
        const OptionSpec &spec = findOption(name);
        if (*spec.valueName)
            parser.addOption(QCommandLineOption(QLatin1String(spec.name), QLatin1String(spec.description),
                                                QLatin1String(spec.valueName)));
        else
            parser.addOption(QCommandLineOption(QLatin1String(spec.name), QLatin1String(spec.description)));
    }
    if (command->fileArgument)
        parser.addPositionalArgument(QLatin1String(command->fileArgument), QStringLiteral("The file."));

    // The command word stands where the parser expects the program's name.
    QStringList commandLine = arguments.mid(1);
    if (!parser.parse(commandLine)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (unknown.isEmpty()) {
            // Qt names an option given without its value as "Missing value after '--port'."
            const QString error = parser.errorText();
            const qsizetype quote = error.indexOf(QLatin1Char('\''));
            if (error.startsWith(QLatin1String("Missing value")) && quote >= 0)
                return usageError(QStringLiteral("%1 needs a value").arg(error.mid(quote + 1).chopped(2)));
            return usageError(error);
        }
        const QStringList takers = commandsTaking(unknown.front());
        if (!takers.isEmpty())
            return usageError(QStringLiteral("--%1 goes with %2").arg(unknown.front(), takers.join(QStringLiteral(", "))));
        return usageError(QStringLiteral("unknown option %1%2").arg(unknown.front().size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), unknown.front()));
    }
    if (parser.isSet(help)) {
        QString text = QStringLiteral("Usage: vorevudoder %1\n\n").arg(synopsis(*command))
                       + wrapped(QLatin1String(command->description), 0);
        for (const char *name : command->options) {
            const OptionSpec &option = findOption(name);
            text += QStringLiteral("\n  --%1%2\n").arg(QLatin1String(option.name),
                                                        *option.valueName ? QStringLiteral(" ") + QLatin1String(option.valueName) : QString())
                    + wrapped(QLatin1String(option.description), 6);
        }
        printOut(text);
        return ExitOk;
    }

    const QStringList positional = parser.positionalArguments();
    const qsizetype wanted = command->fileArgument ? 1 : 0;
    if (positional.size() < wanted)
        return usageError(QStringLiteral("%1 needs a file name").arg(QLatin1String(command->name)));
    if (positional.size() > wanted)
        return usageError(QStringLiteral("unexpected argument %1").arg(positional.value(wanted)));
    if (takesOption(*command, "port") && parser.isSet(QStringLiteral("port"))
        && parser.value(QStringLiteral("port")).isEmpty())
        return usageError(QStringLiteral("--port needs a value"));

    AppState state;
    ConsoleUi ui(ConsoleUi::Normal);
    loadSettingsAndLanguage(state);
    Invocation in{parser, positional.value(0), state, ui};
    return command->run(in);
}

} // namespace vv
