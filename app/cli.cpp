#include "cli.h"

#include "consoleui.h"

#include "core/appstate.h"
#include "base/codepage.h"
#include "core/languageload.h"
#include "core/settings.h"
#include "base/systemclock.h"
#include "base/textreader.h"
#include "device/devicecommands.h"
#include "device/qtserialbackend.h"
#include "device/seriallink.h"
#include "lang/languagefile.h"
#include "programs/listrow.h"
#include "core/programfilecommands.h"
#include "programs/programfile.h"
#include "programs/programtable.h"
#include "lang/textids.h"

#include <QDateTime>
#include <QTextStream>

#include <cstdio>
#include <cstring>
#include <optional>

namespace vv {
namespace {

enum ExitCode { ExitOk = 0, ExitDevice = 1, ExitUsage = 2 };

const char kUsage[] =
    "Usage: vorevudoder [COMMAND ARGUMENTS]\n"
    "\n"
    "Without a command the configurator window opens. The commands below run\n"
    "without a window, for scripts and service work. They use the settings file\n"
    "vorevudoder.cfg (port and language), the ports file vorevudoder.ports and the\n"
    "language texts exactly as the window does; messages go to standard error in\n"
    "the loaded language.\n"
    "\n"
    "  upload FILE.dat [--port P]\n"
    "      Load the program file and send all 100 programs to the time switch.\n"
    "  download FILE.dat [--port P]\n"
    "      Read all 100 programs from the time switch and save them to FILE.dat\n"
    "      (a name without .dat gets it). The file is written only after a\n"
    "      complete, checked transfer.\n"
    "  set-clock [--port P] [--at \"YYYY-MM-DD hh:mm:ss\"]\n"
    "      Set the time switch's clock to the PC's local time, or to the given\n"
    "      local time, without asking.\n"
    "  send-texts FILE.lng [--port P]\n"
    "      Send the device text blocks of a language file to the time switch.\n"
    "      The settings file is not changed.\n"
    "  list FILE.dat [--bank 1|2]\n"
    "      Print the 50 rows of bank 1 (default) or 2 as the program list shows them.\n"
    "  --help\n"
    "      Show this text.\n"
    "\n"
    "P is COM1..COM9 (mapped through vorevudoder.ports, else /dev/ttyS0..8) or a\n"
    "device path. Without --port the settings file's port is used.\n"
    "\n"
    "Exit codes: 0 success; 1 the exchange with the time switch failed;\n"
    "2 bad usage, or a file that cannot be read or written.\n";

const char *const kCommands[] = {"upload", "download", "set-clock", "send-texts", "list"};

struct Options {
    QString command;
    QString file;
    QString port;
    QString at;
    int bank = 1;
};

void printError(const QString &text)
{
    const QByteArray bytes = ("vorevudoder: " + text + "\n").toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

// Parses "COMMAND [FILE] [--port P] [--at T] [--bank N]"; nullopt after
// printing what is wrong.
std::optional<Options> parse(const QStringList &args)
{
    Options o;
    o.command = args.value(1);
    const bool takesFile = o.command != QLatin1String("set-clock");
    for (int i = 2; i < args.size(); ++i) {
        const QString &a = args[i];
        auto value = [&](const char *name) -> std::optional<QString> {
            if (a.startsWith(QLatin1String(name) + '='))
                return a.mid(int(std::strlen(name)) + 1);
            if (i + 1 < args.size())
                return args[++i];
            printError(QStringLiteral("%1 needs a value").arg(QLatin1String(name)));
            return std::nullopt;
        };
        if (a == QLatin1String("--port") || a.startsWith(QLatin1String("--port="))) {
            auto v = value("--port");
            if (!v)
                return std::nullopt;
            if (v->isEmpty()) {
                printError(QStringLiteral("--port needs a value"));
                return std::nullopt;
            }
            o.port = *v;
        } else if (a == QLatin1String("--at") || a.startsWith(QLatin1String("--at="))) {
            auto v = value("--at");
            if (!v)
                return std::nullopt;
            o.at = *v;
        } else if (a == QLatin1String("--bank") || a.startsWith(QLatin1String("--bank="))) {
            auto v = value("--bank");
            if (!v)
                return std::nullopt;
            if (*v != QLatin1String("1") && *v != QLatin1String("2")) {
                printError(QStringLiteral("--bank takes 1 or 2"));
                return std::nullopt;
            }
            o.bank = v->toInt();
        } else if (a.startsWith(QLatin1Char('-'))) {
            printError(QStringLiteral("unknown option %1").arg(a));
            return std::nullopt;
        } else if (takesFile && o.file.isEmpty()) {
            o.file = a;
        } else {
            printError(QStringLiteral("unexpected argument %1").arg(a));
            return std::nullopt;
        }
    }
    if (takesFile && o.file.isEmpty()) {
        printError(QStringLiteral("%1 needs a file name").arg(o.command));
        return std::nullopt;
    }
    const bool usesPort = o.command != QLatin1String("list");
    if (!usesPort && !o.port.isEmpty()) {
        printError(QStringLiteral("list takes no --port"));
        return std::nullopt;
    }
    if (!o.at.isEmpty() && o.command != QLatin1String("set-clock")) {
        printError(QStringLiteral("--at goes with set-clock"));
        return std::nullopt;
    }
    if (o.bank != 1 && o.command != QLatin1String("list")) {
        printError(QStringLiteral("--bank goes with list"));
        return std::nullopt;
    }
    return o;
}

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
bool loadPrograms(AppState &state, ConsoleUi &ui, const QString &file)
{
    for (int slot = 0; slot < kSlotCount; ++slot)
        ResetSlot(state.Programs, slot);
    return LoadProgramFileFrom(state, ui, file) == LoadOutcome::Loaded;
}

int runList(AppState &state, ConsoleUi &ui, const Options &o)
{
    if (!loadPrograms(state, ui, o.file))
        return ExitUsage;
    QTextStream out(stdout);
    const int first = kBankSize * (o.bank - 1);
    for (int k = 0; k < kBankSize; ++k)
        out << FromCp1250(ListRow(state.Programs[size_t(first + k)], first + k, state.Display, state.Texts)) << '\n';
    return ExitOk;
}

std::optional<QDateTime> parseAt(const QString &text)
{
    QDateTime at = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!at.isValid())
        return std::nullopt;
    return at;
}

int runDevice(AppState &state, ConsoleUi &ui, const Options &o)
{
    if (o.command == QLatin1String("upload") && !loadPrograms(state, ui, o.file))
        return ExitUsage;
    std::optional<QDateTime> at;
    if (o.command == QLatin1String("set-clock") && !o.at.isEmpty()) {
        at = parseAt(o.at);
        if (!at) {
            printError(QStringLiteral("--at wants \"YYYY-MM-DD hh:mm:ss\", not \"%1\"").arg(o.at));
            return ExitUsage;
        }
    }
    if (o.command == QLatin1String("send-texts")) {
        std::optional<TextReader> reader = TextReader::open(o.file);
        if (!reader) {
            ui.showMessage(state.Texts.text(txt::FileNotOpened));
            printError(QStringLiteral("cannot read %1").arg(o.file));
            return ExitUsage;
        }
        TextTable texts;
        if (!ReadLanguageTexts(*reader, texts)) {
            ui.showMessage(state.Texts.text(txt::WrongHeader));
            printError(QStringLiteral("%1 is not a language file").arg(o.file));
            return ExitUsage;
        }
        ReadDeviceBlocks(*reader, state.Blocks);
        // The device's answers are reported in the language being sent.
        state.Texts = texts;
    }

    QtSerialBackend backend;
    RealClock clock;
    SerialLink link(backend, ui);
    link.setPortName(o.port.isEmpty() ? QStringLiteral("COM%1").arg(state.PortIndex + 1) : o.port);
    DeviceContext ctx{state, link, ui, clock};

    const bool download = o.command == QLatin1String("download");
    bool ok = false;
    if (o.command == QLatin1String("upload"))
        ok = UploadPrograms(ctx);
    else if (download)
        ok = DownloadPrograms(ctx);
    else if (o.command == QLatin1String("set-clock"))
        ok = SendClock(ctx, ReadClockValues(at ? *at : clock.now()));
    else
        ok = UploadDeviceTexts(ctx);

    // The device's messages cannot tell a port that would not open from a
    // device that did not answer; the operating system's reason can.
    const QString portProblem = link.isOpen() ? QString() : link.openErrorText();
    link.ClosePort();
    if (!ok) {
        if (!portProblem.isEmpty())
            printError(QStringLiteral("cannot open %1: %2").arg(link.portName(), portProblem));
        if (download)
            printError(QStringLiteral("no programs read; %1 not written").arg(o.file));
        else
            printError(QStringLiteral("%1 failed").arg(o.command));
        return ExitDevice;
    }
    if (download)
        return SaveProgramFileTo(state, ui, o.file) ? ExitOk : ExitUsage;
    return ExitOk;
}

} // namespace

bool IsCommandLineMode(int argc, char **argv)
{
    if (argc < 2)
        return false;
    const char *first = argv[1];
    if (std::strcmp(first, "--help") == 0 || std::strcmp(first, "-h") == 0)
        return true;
    for (const char *command : kCommands) {
        if (std::strcmp(first, command) == 0)
            return true;
    }
    return false;
}

int RunCommandLine(const QStringList &arguments)
{
    const QString command = arguments.value(1);
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        std::fputs(kUsage, stdout);
        return ExitOk;
    }
    const std::optional<Options> options = parse(arguments);
    if (!options) {
        std::fputs("Try 'vorevudoder --help'.\n", stderr);
        return ExitUsage;
    }

    AppState state;
    ConsoleUi ui(ConsoleUi::Normal);
    loadSettingsAndLanguage(state);
    if (options->command == QLatin1String("list"))
        return runList(state, ui, *options);
    return runDevice(state, ui, *options);
}

} // namespace vv
