// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli.h"

#include "consoleui.h"
#include "exchangecli.h"
#include "fleet.h"
#include "interruption.h"

#include "base/codepage.h"
#include "base/csvwriter.h"
#include "base/systemclock.h"
#include "base/terminaltext.h"
#include "base/textreader.h"
#include "base/textwriter.h"
#include "base/version.h"
#include "core/appstate.h"
#include "core/devicesfile.h"
#include "core/languageload.h"
#include "core/programfilecommands.h"
#include "core/settings.h"
#include "core/translations.h"
#include "device/anyportbackend.h"
#include "device/backup.h"
#include "device/bytetrace.h"
#include "device/checkedupload.h"
#include "device/devicecommands.h"
#include "device/portmap.h"
#include "device/qtserialbackend.h"
#include "device/seriallink.h"
#include "device/verify.h"
#include "chart/report.h"
#include "lang/languagefile.h"
#include "lang/textids.h"
#include "programs/listrow.h"
#include "programs/programtable.h"
#include "programs/schedule.h"
#include "programs/schedulereport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTextStream>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vv {
namespace {

enum ExitCode { ExitOk = 0, ExitDevice = 1, ExitUsage = 2, ExitFound = 3 };

// Messages and printed lines carry words of files and language texts:
// their control characters are shown escaped, never sent raw.
void printError(const QString &text)
{
    const QByteArray bytes = (QStringLiteral("vorevudoder: ") + EscapedForTerminal(text) + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

void printOut(const QString &text)
{
    const QByteArray bytes = EscapedForTerminal(text).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

bool standardOutputIsTerminal()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stdout)) != 0;
#else
    return ::isatty(STDOUT_FILENO) == 1;
#endif
}

void printBytes(const std::string &bytes)
{
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

// Comma-separated values for scripts, with the CR LF line ends of RFC 4180.
// A script gets the bytes as they are; a terminal gets control characters
// (a program file's mode byte) escaped.
void printCsv(const std::string &csv)
{
    printBytes(
        WithCrLf(standardOutputIsTerminal() ? EscapedForTerminal(QString::fromStdString(csv)).toStdString() : csv));
}

int usageError(const QString &text);

// -q/--quiet: notes (what was done on the side, such as a backup's name)
// and progress stay silent; results and errors are still told.
bool g_quiet = false;

void printNote(const QString &text)
{
    if (!g_quiet)
        printError(text);
}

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

// An option that some commands take. name is the long name without "--";
// valueName is empty for a switch. Commands name their options by key,
// which is the name unless two commands give one name different meanings
// (a switch for one, a value for another).
struct OptionInfo {
    const char *name;
    const char *valueName;
    const char *description;
    const char *key = nullptr;

    const char *id() const { return key ? key : name; }
};

const OptionInfo kOptions[] = {
    {"port", "P",
     "COM1..COM9 (mapped through vorevudoder.ports), a device path, or a network port "
     "socket://HOST:PORT or rfc2217://HOST:PORT; without it the settings file's port is used."},
    {"trace", "FILE",
     "Append every byte each way, with a time stamp to the millisecond, the port's opens "
     "and closes and the attempts to FILE, as text."},
    {"at", "\"YYYY-MM-DD hh:mm:ss\"", "The local time to set instead of the PC's."},
    {"bank", "1|2", "The bank whose rows are printed (default 1)."},
    {"csv", "", "Print comma-separated lines with a header line, for scripts."},
    {"verify", "", "Read the programs back after the upload and compare them; exit 3 when they differ."},
    {"backup", "DIR",
     "Before the upload, save the device's programs as backup-YYYYMMDD-HHMMSS.dat in DIR "
     "(the newest 50 are kept); without a backup nothing is uploaded."},
    {"no-backup-ok", "", "With --backup: upload even when the device's programs could not be backed up."},
    {"csv", "OUT|-", "Write the programs as comma-separated values to OUT, or to standard output with -.", "csv-out"},
    {"all", "", "Write every slot to the CSV, the empty ones too."},
    {"day", "Mo|Tu|We|Th|Fr|Sa|Su", "The day whose agenda is printed (default: every day)."},
    {"pdf", "OUT",
     "Write the week view, the timetable of each group of days and both banks' lists to OUT as landscape pages "
     "(A4, or Letter in a locale that uses it)."},
    {"png", "OUT", "Write the week view to OUT as an image."},
    {"devices", "FILE", "The devices file (default: vorevudoder.devices in the working folder)."},
    {"on", "YYYY-MM-DD", "The day whose program files are due (default: today)."},
    {"dry-run", "", "Compare only; upload nothing."},
    {"backup", "DIR", "Before an upload, save the device's programs as a backup in DIR/DEVICE/.", "fleet-backup"},
    {"jobs", "N", "Serve at most N devices at once (1 to 64, default 8)."},
    {"empty-rows", "", "With --pdf: list the banks' empty rows too."},
    {"into", "BASE.dat", "Start from the programs of BASE.dat instead of 100 empty slots."},
    {"separator", "C",
     "The field separator of --csv: ',' (default), or ';' for spreadsheets of a locale with a decimal comma."},
};

struct CommandInfo {
    const char *name;
    const char *fileArgument; // "FILE.dat" ("A.dat B.dat" for two); nullptr when the command takes no file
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
        state.LanguagePath = LocaleLanguageFile();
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
int runOnDevice(Invocation &in, const std::function<bool(DeviceContext &, const std::optional<QDateTime> &)> &command,
                const std::optional<QDateTime> &at = std::nullopt)
{
    AnyPortBackend portBackend;
    // A stop signal during the exchange puts the port back and ends the
    // command before anything is written.
    InterruptGuard interrupts(portBackend.serial());
    RealClock clock;
    const QString option = in.value(QStringLiteral("port"));
    const QString port = option.isEmpty() ? QStringLiteral("COM%1").arg(in.state.PortIndex + 1) : option;
    std::optional<TracingBackend> traced;
    if (in.trace) {
        traced.emplace(portBackend, *in.trace, port);
        in.ui.onAttempt = [&traced](int attempt, int of) { traced->attempt(attempt, of); };
    }
    SerialLink link(traced ? static_cast<SerialBackend &>(*traced) : portBackend, in.ui);
    link.setPortName(port);
    DeviceContext ctx{in.state, link, in.ui, clock};
    const bool ok = command(ctx, at);

    // The device's messages cannot tell a port that would not open from a
    // device that did not answer; the operating system's reason can.
    const QString portProblem = link.isOpen() ? QString() : link.openErrorText();
    link.ClosePort();
    in.ui.onAttempt = nullptr;
    if (!ok && !portProblem.isEmpty())
        printError(QStringLiteral("cannot open %1: %2").arg(link.portName(), portProblem));
    return ok ? ExitOk : ExitDevice;
}

// The differing programs on standard output: one line per program in the
// loaded language, or with csv the lines "program,bank,row,field,pc,device"
// after their header, one per differing field.
void printDifferences(const std::vector<SlotDifference> &differences, bool csv)
{
    if (csv) {
        printBytes(WithCrLf(DifferencesCsv(differences, "pc", "device")));
        return;
    }
    QString out;
    for (const SlotDifference &difference : differences)
        out += DifferenceLine(difference) + QLatin1Char('\n');
    printOut(out);
}

int runUpload(Invocation &in)
{
    CheckedUploadOptions options;
    options.backup = in.isSet(QStringLiteral("backup"));
    options.backupFolder = in.value(QStringLiteral("backup"));
    options.backupAbout = {QStringLiteral("upload"), QFileInfo(in.file).fileName()};
    options.onBackupFailure =
        in.isSet(QStringLiteral("no-backup-ok")) ? BackupFailurePolicy::UploadAnyway : BackupFailurePolicy::Stop;
    options.verify = in.isSet(QStringLiteral("verify"));
    // One line when verified, and no acknowledgement before a failure.
    options.oneResult = true;
    if (options.backup && options.backupFolder.isEmpty())
        return usageError(QStringLiteral("--backup needs a folder"));
    if (in.isSet(QStringLiteral("no-backup-ok")) && !options.backup)
        return usageError(QStringLiteral("--no-backup-ok goes with --backup"));
    if (!loadPrograms(in))
        return ExitUsage;
    // Values the device cannot store make the file unusable for an upload:
    // refused before the port is opened (and before any backup is taken).
    if (!CheckProgramsFitDevice(in.state, in.ui))
        return ExitUsage;

    CheckedUploadResult result;
    const int code = runOnDevice(in, [&](DeviceContext &ctx, const auto &) {
        // A stop signal once the backup is whole says which backup it is.
        result = CheckedUpload(ctx, options, &InterruptGuard::noteBackupWritten);
        return result.uploaded && (!result.verify || result.verify->outcome != VerifyOutcome::DownloadFailed);
    });

    if (result.backup) {
        switch (result.backup->outcome) {
        case BackupOutcome::Saved:
            printNote(QStringLiteral("device programs backed up to %1").arg(result.backup->path));
            break;
        case BackupOutcome::DeviceEmpty:
            printNote(QStringLiteral("the device holds no programs; no backup needed"));
            break;
        case BackupOutcome::DownloadFailed:
        case BackupOutcome::NotWritten: {
            const bool notWritten = result.backup->outcome == BackupOutcome::NotWritten;
            const QString reason = notWritten
                                       ? QStringLiteral("cannot write a backup into %1").arg(options.backupFolder)
                                       : QStringLiteral("the device's programs could not be read for a backup");
            if (!result.stoppedForBackup) {
                printError(reason + QStringLiteral("; uploading without a backup (--no-backup-ok)"));
                break;
            }
            if (notWritten)
                printError(SaveProblemText(result.backup->saved));
            printError(reason + QStringLiteral("; nothing uploaded"));
            return notWritten ? ExitUsage : ExitDevice;
        }
        }
    }
    if (!result.uploaded) {
        printError(QStringLiteral("upload failed"));
        if (result.mixed) {
            const bool saved = result.backup && result.backup->outcome == BackupOutcome::Saved;
            printError(MixedDeviceText(saved ? result.backup->path : QString()));
        }
        return code;
    }
    if (code != ExitOk) {
        printError(QStringLiteral("uploaded, but the programs could not be read back to verify them"));
        return code;
    }
    if (result.verify && result.verify->outcome == VerifyOutcome::Different) {
        in.ui.showMessage(
            QCoreApplication::translate("CommandLine", "Verify failed: the device did not store what the PC sent."));
        printDifferences(result.verify->differences, false);
        return ExitFound;
    }
    return ExitOk;
}

int runVerify(Invocation &in)
{
    if (!loadPrograms(in))
        return ExitUsage;
    VerifyResult result;
    const int code = runOnDevice(in, [&result](DeviceContext &ctx, const auto &) {
        result = VerifyPrograms(ctx, ctx.state.Programs);
        return result.outcome != VerifyOutcome::DownloadFailed;
    });
    if (code != ExitOk) {
        printError(QStringLiteral("verify failed: the device's programs could not be read"));
        return code;
    }
    const bool csv = in.isSet(QStringLiteral("csv"));
    if (result.outcome == VerifyOutcome::Identical) {
        in.ui.showMessage(
            QCoreApplication::translate("CommandLine", "The device's programs are identical to the PC's."));
        if (csv)
            printDifferences({}, true);
        return ExitOk;
    }
    in.ui.showMessage(QCoreApplication::translate("CommandLine", "These programs differ on the device:"));
    printDifferences(result.differences, csv);
    return ExitFound;
}

int runPorts(Invocation &in)
{
    const std::vector<DetectedPort> detected = DetectedPorts();
    const bool csv = in.isSet(QStringLiteral("csv"));
    const QString present = QCoreApplication::translate("CommandLine", "present");
    const QString missing = QCoreApplication::translate("CommandLine", "missing");
    const QString network = QCoreApplication::translate("CommandLine", "network");

    // COM1..COM9 with what they map to now, then the detected ports that
    // no COMn names; a mapped port's details come from the detected port
    // it is.
    struct Row {
        QString port;
        QString path;
        std::optional<bool> present; // for COMn only
        const DetectedPort *info = nullptr;
        bool network = false;
    };
    std::vector<Row> rows;
    std::vector<bool> named(detected.size(), false);
    const std::array<ComPortState, kComPortCount> mapped = ComPortStates(detected);
    for (int k = 0; k < kComPortCount; ++k) {
        const ComPortState &state = mapped[size_t(k)];
        Row row{QStringLiteral("COM%1").arg(k + 1), state.device, state.present, nullptr, state.network};
        if (state.detected) {
            row.info = &detected[*state.detected];
            named[*state.detected] = true;
        }
        rows.push_back(row);
    }
    for (size_t d = 0; d < detected.size(); ++d) {
        if (!named[d])
            rows.push_back(Row{QString(), detected[d].path, std::nullopt, &detected[d], false});
    }

    QString out;
    if (csv) {
        CsvWriter table;
        for (const char *column : {"port", "path", "present", "description", "manufacturer", "serial_number",
                                   "vendor_id", "product_id", "by_id"})
            table.field(column);
        table.endLine();
        for (const Row &row : rows) {
            table.field(row.port).field(row.path).field(row.network                    ? "network"
                                                        : row.present && !*row.present ? "no"
                                                                                       : "yes");
            if (row.info)
                table.field(row.info->description)
                    .field(row.info->manufacturer)
                    .field(row.info->serialNumber)
                    .field(UsbId(row.info->vendorId))
                    .field(UsbId(row.info->productId))
                    .field(row.info->byId);
            else
                table.field("").field("").field("").field("").field("").field("");
            table.endLine();
        }
        printBytes(WithCrLf(table.text()));
        return ExitOk;
    }

    out += QCoreApplication::translate("CommandLine", "Serial ports of this system:") + QLatin1Char('\n');
    for (const DetectedPort &port : detected) {
        QStringList details;
        for (const QString &detail : {port.description, port.manufacturer, port.serialNumber})
            if (!detail.isEmpty())
                details << detail;
        if (port.vendorId || port.productId)
            details << UsbId(port.vendorId) + QLatin1Char(':') + UsbId(port.productId);
        out += QStringLiteral("  ") + port.path + (port.byId.isEmpty() ? QString() : QStringLiteral("  ") + port.byId)
               + (details.isEmpty() ? QString() : QStringLiteral("  ") + details.join(QStringLiteral(", ")))
               + QLatin1Char('\n');
    }
    for (int k = 0; k < kComPortCount; ++k) {
        const Row &row = rows[size_t(k)];
        out += QStringLiteral("%1 = %2 (%3)\n")
                   .arg(row.port, row.path,
                        row.network    ? network
                        : *row.present ? present
                                       : missing);
    }
    printOut(out);
    return ExitOk;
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
    UseTextLanguage(in.state.Texts);
    const int code = runOnDevice(in, [](DeviceContext &ctx, const auto &) { return UploadDeviceTexts(ctx); });
    if (code != ExitOk)
        printError(QStringLiteral("send-texts failed"));
    return code;
}

// The options of the fleet commands; nullopt after a usage message.
std::optional<FleetOptions> fleetOptions(Invocation &in)
{
    // The three commands take different options; one not given to this
    // command counts as not set.
    const QStringList given = in.parser.optionNames();
    auto isSet = [&given](const char *name) { return given.contains(QLatin1String(name)); };
    FleetOptions options;
    options.devicesFile = isSet("devices") ? in.value(QStringLiteral("devices")) : kDevicesFileName;
    options.day = QDate::currentDate();
    if (isSet("on")) {
        options.day = QDate::fromString(in.value(QStringLiteral("on")), QStringLiteral("yyyy-MM-dd"));
        if (!options.day.isValid()) {
            usageError(QStringLiteral("--on wants YYYY-MM-DD, not \"%1\"").arg(in.value(QStringLiteral("on"))));
            return std::nullopt;
        }
    }
    if (isSet("jobs")) {
        bool ok = false;
        options.jobs = in.value(QStringLiteral("jobs")).toInt(&ok);
        if (!ok || options.jobs < 1 || options.jobs > kMaxFleetJobs) {
            usageError(QStringLiteral("--jobs takes 1 to %1").arg(kMaxFleetJobs));
            return std::nullopt;
        }
    }
    options.csv = isSet("csv");
    options.dryRun = isSet("dry-run");
    options.backupFolder = isSet("backup") ? in.value(QStringLiteral("backup")) : QString();
    if (isSet("backup") && options.backupFolder.isEmpty()) {
        usageError(QStringLiteral("--backup needs a folder"));
        return std::nullopt;
    }
    options.trace = in.trace;
    return options;
}

int runFleetStatus(Invocation &in)
{
    const std::optional<FleetOptions> options = fleetOptions(in);
    return options ? RunFleetStatus(in.state, *options) : ExitUsage;
}

int runFleetSync(Invocation &in)
{
    const std::optional<FleetOptions> options = fleetOptions(in);
    return options ? RunFleetSync(in.state, *options) : ExitUsage;
}

int runFleetSetClock(Invocation &in)
{
    const std::optional<FleetOptions> options = fleetOptions(in);
    return options ? RunFleetSetClock(in.state, *options) : ExitUsage;
}

// The export's columns for the 50 slots of one bank, empty ones too: the
// header, then the records whose bank column is the bank (a quoted field
// may hold a line break, so records are told apart outside quotes).
std::string BankCsv(const ProgramTable &table, int bank)
{
    const std::string all = ExportCsv(table, true);
    std::string out;
    std::string record;
    bool quoted = false;
    int index = 0; // 0 the header, then slot k + 1
    for (char c : all) {
        record += c;
        if (c == '"')
            quoted = !quoted;
        if (c != '\n' || quoted)
            continue;
        if (index == 0 || BankOfSlot(index - 1) == bank)
            out += record;
        record.clear();
        ++index;
    }
    return out;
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
    if (in.isSet(QStringLiteral("csv"))) {
        printCsv(BankCsv(in.state.Programs, bank));
        return ExitOk;
    }
    QTextStream out(stdout);
    const int first = kBankSize * (bank - 1);
    for (int k = 0; k < kBankSize; ++k)
        out << EscapedForTerminal(
            FromCp1250(ListRow(in.state.Programs[size_t(first + k)], first + k, in.state.Display, in.state.Texts)))
            << '\n';
    return ExitOk;
}

int runCheck(Invocation &in)
{
    if (!loadPrograms(in))
        return ExitUsage;
    const std::vector<Finding> findings = CheckSchedule(in.state.Programs);
    if (in.isSet(QStringLiteral("csv"))) {
        printCsv(FindingsCsv(findings));
    } else {
        QString lines;
        for (const Finding &finding : findings)
            lines += FindingLine(finding) + QLatin1Char('\n');
        printOut(lines);
    }
    return findings.empty() ? ExitOk : ExitFound;
}

int runAgenda(Invocation &in)
{
    int onlyDay = -1;
    if (in.isSet(QStringLiteral("day"))) {
        onlyDay = DayFromAbbreviation(in.value(QStringLiteral("day")));
        if (onlyDay < 0) {
            printError(QStringLiteral("--day takes Mo, Tu, We, Th, Fr, Sa or Su"));
            return ExitUsage;
        }
    }
    if (!loadPrograms(in))
        return ExitUsage;
    const std::vector<Firing> week = WeekFirings(in.state.Programs);
    if (in.isSet(QStringLiteral("csv"))) {
        printCsv(AgendaCsv(onlyDay < 0 ? week : DayAgenda(week, onlyDay)));
        return ExitOk;
    }
    QString lines;
    for (int day = 0; day < kDaysPerWeek; ++day) {
        if (onlyDay >= 0 && day != onlyDay)
            continue;
        lines += WeekdayName(in.state.Texts, day) + QLatin1Char('\n');
        for (const Firing &firing : DayAgenda(week, day))
            lines += QStringLiteral("  ") + AgendaLine(firing) + QLatin1Char('\n');
    }
    printOut(lines);
    return ExitOk;
}

// Whether two paths name one existing file, through links and whatever
// the spelling.
bool sameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
#ifdef Q_OS_WIN
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca.compare(QFileInfo(b).canonicalFilePath(), Qt::CaseInsensitive) == 0;
#else
    struct stat sa {};
    struct stat sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0
           && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
#endif
}

int runExport(Invocation &in)
{
    const bool csv = in.isSet(QStringLiteral("csv"));
    const bool pdf = in.isSet(QStringLiteral("pdf"));
    const bool png = in.isSet(QStringLiteral("png"));
    if (!csv && !pdf && !png) {
        printError(QStringLiteral("export needs --csv, --pdf or --png"));
        return ExitUsage;
    }
    for (const char *option : {"csv", "pdf", "png"}) {
        if (in.isSet(QLatin1String(option)) && in.value(QLatin1String(option)).isEmpty()) {
            printError(QStringLiteral("--%1 needs a value").arg(QLatin1String(option)));
            return ExitUsage;
        }
    }
    // An output that is one of the files the export reads would be
    // replaced by what was read from it: refused before anything is written.
    const QStringList inputs{in.file, kSettingsFileName, in.state.LanguagePath};
    for (const char *option : {"csv", "pdf", "png"}) {
        const QString out = in.value(QLatin1String(option));
        if (!in.isSet(QLatin1String(option)) || out == QLatin1String("-"))
            continue;
        for (const QString &input : inputs) {
            if (sameFile(out, input)) {
                printError(QCoreApplication::translate("vv::Cli", "--%1 %2 is %3, which the export reads; choose "
                                                                  "another output")
                               .arg(QLatin1String(option), out, input));
                return ExitUsage;
            }
        }
    }
    char separator = ',';
    if (in.isSet(QStringLiteral("separator"))) {
        separator = CsvSeparatorOption(in.value(QStringLiteral("separator")));
        if (!separator || !csv)
            return usageError(csv ? QCoreApplication::translate("vv::Cli", "--separator takes ',' or ';'")
                                  : QCoreApplication::translate("vv::Cli", "--separator goes with --csv"));
    }
    if (!loadPrograms(in))
        return ExitUsage;

    bool written = true;
    auto report = [&](const SaveResult &saved, const QString &path) {
        if (saved.ok())
            return;
        in.ui.showMessage(QCoreApplication::translate("CommandLine", "The file cannot be written."));
        printError(QStringLiteral("cannot write %1").arg(path));
        printError(SaveProblemText(saved));
        written = false;
    };
    if (csv) {
        const QString out = in.value(QStringLiteral("csv"));
        const std::string table = ExportCsv(in.state.Programs, in.isSet(QStringLiteral("all")), separator);
        if (out == QLatin1String("-"))
            printCsv(table);
        else
            report(SaveTextFile(out, table), out);
    }
    ReportOptions pages;
    pages.fileName = QFileInfo(in.file).fileName();
    pages.keepEmptyRows = in.isSet(QStringLiteral("empty-rows"));
    const ReportInput input{in.state.Programs, in.state.Texts, in.state.Display, pages};
    if (pdf)
        report(SaveReportPdf(in.value(QStringLiteral("pdf")), input), in.value(QStringLiteral("pdf")));
    if (png)
        report(SaveWeekPng(in.value(QStringLiteral("png")), input), in.value(QStringLiteral("png")));
    return written ? ExitOk : ExitUsage;
}

int runImport(Invocation &in)
{
    return RunImportCommand(in.state, in.ui, in.files.value(0), in.files.value(1), in.value(QStringLiteral("into")));
}

int runDiff(Invocation &in)
{
    return RunDiffCommand(in.state, in.ui, in.files.value(0), in.files.value(1), in.isSet(QStringLiteral("csv")));
}

const CommandInfo kCommands[] = {
    {"upload",
     "FILE.dat",
     "Load the program file and send all 100 programs to the time switch. With --backup the device's programs "
     "are saved first; with --verify they are read back afterwards and compared.",
     {"port", "verify", "backup", "no-backup-ok", "trace"},
     runUpload},
    {"download",
     "FILE.dat",
     "Read all 100 programs from the time switch and save them to FILE.dat (a name without .dat gets it). "
     "The file is written only after a complete, checked transfer.",
     {"port", "trace"},
     runDownload},
    {"set-clock",
     nullptr,
     "Set the time switch's clock to the PC's local time, or to the given local time, without asking.",
     {"port", "at", "trace"},
     runSetClock},
    {"send-texts",
     "FILE.lng",
     "Send the device text blocks of a language file to the time switch. The settings file is not changed.",
     {"port", "trace"},
     runSendTexts},
    {"list",
     "FILE.dat",
     "Print the 50 rows of bank 1 (default) or 2 as the program list shows them; with --csv the bank's "
     "slots in the columns of export.",
     {"bank", "csv"},
     runList},
    {"verify",
     "FILE.dat",
     "Read all 100 programs from the time switch and compare them with the program file; print the programs "
     "that differ. Exit 0 when all agree, 3 when any differs.",
     {"port", "csv", "trace"},
     runVerify},
    {"ports", nullptr, "List the serial ports of this system and what COM1..COM9 map to now.", {"csv"}, runPorts},
    {"check",
     "FILE.dat",
     "Check the programs: values the device cannot hold, programs that never fire or are not timed, and "
     "programs that switch a shared output at the same time or while another holds it on. One finding a "
     "line, the program as bank-row. Exit code 3 when anything is found.",
     {"csv"},
     runCheck},
    {"agenda",
     "FILE.dat",
     "Print each day's firings in time order: time, outputs, duration and program. A duration that runs past "
     "midnight is listed on the day it starts.",
     {"day", "csv"},
     runAgenda},
    {"export",
     "FILE.dat",
     "Write the programs as comma-separated values (one line per slot with outputs), and the week view and "
     "the lists as PDF pages or the week view as a PNG image.",
     {"csv-out", "all", "separator", "pdf", "empty-rows", "png"},
     runExport},
    {"import",
     "IN.csv OUT.dat",
     "Read a table of programs as export --csv writes it or a spreadsheet saves it (separator ',', ';' or TAB, "
     "columns in any order) and write it as a program file (a name without .dat gets it). Slots the table does "
     "not name are empty, or as in BASE.dat. Each refused line is reported as IN.csv:LINE: column: reason, and "
     "nothing is written then.",
     {"into"},
     runImport},
    {"diff",
     "A.dat B.dat",
     "Compare the programs of two program files as verify compares them; print the programs that differ. Exit 0 "
     "when all agree, 3 when any differs.",
     {"csv"},
     runDiff},
    {"fleet status",
     nullptr,
     "Read every device's programs named in the devices file and compare them with the program file due on "
     "the day; one line per device. Exit 1 when a device was unreachable, else 2 when a file could not be "
     "read, else 3 when any differs.",
     {"devices", "on", "csv", "jobs", "trace"},
     runFleetStatus},
    {"fleet sync",
     nullptr,
     "The status, then for each device that differs a backup (with --backup), an upload and a verify. Exit 0 "
     "when every device ends agreeing, 1 when any was unreachable or failed, else 2 for a file error.",
     {"devices", "on", "dry-run", "fleet-backup", "csv", "jobs", "trace"},
     runFleetSync},
    {"fleet set-clock",
     nullptr,
     "Set every device's clock to the PC's local time.",
     {"devices", "csv", "jobs", "trace"},
     runFleetSetClock},
};

const CommandInfo *findCommand(const QString &name)
{
    for (const CommandInfo &command : kCommands) {
        if (name == QLatin1String(command.name))
            return &command;
    }
    return nullptr;
}

const OptionInfo &findOption(const char *key)
{
    for (const OptionInfo &option : kOptions) {
        if (std::strcmp(option.id(), key) == 0)
            return option;
    }
    std::abort(); // a command names an option that is not in the table
}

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
    for (const CommandInfo &command : kCommands) {
        for (const char *key : command.options) {
            if (option == QLatin1String(findOption(key).name))
                names << QLatin1String(command.name);
        }
    }
    return names;
}

QString synopsis(const CommandInfo &command)
{
    QString line = QLatin1String(command.name);
    if (command.fileArgument)
        line += QLatin1Char(' ') + QLatin1String(command.fileArgument);
    for (const char *name : command.options) {
        const OptionInfo &option = findOption(name);
        line += QStringLiteral(" [--%1").arg(QLatin1String(option.name));
        if (*option.valueName)
            line += QStringLiteral(" %1").arg(QLatin1String(option.valueName));
        line += QLatin1Char(']');
    }
    return line;
}

QString usage()
{
    QString text = QStringLiteral("Usage: vorevudoder [-q|-v] [COMMAND ARGUMENTS]\n"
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
    for (const CommandInfo &command : kCommands)
        text += QStringLiteral("  %1\n").arg(synopsis(command)) + wrapped(QLatin1String(command.description), 6);
    text += QStringLiteral("  -h, --help, COMMAND --help\n"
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
                           "their devices from vorevudoder.devices (or --devices FILE).\n"
                           "\n"
                           "Exit codes: 0 success; 1 the exchange with the time switch failed;\n"
                           "2 bad usage, or a file that cannot be read or written; 3 a check or\n"
                           "comparison found something.\n");
    return text;
}

int usageError(const QString &text)
{
    printError(text);
    std::fputs("Try 'vorevudoder --help'.\n", stderr);
    return ExitUsage;
}

} // namespace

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

bool NeedsGuiApplication(int argc, char **argv)
{
    if (argc < 2 || std::strcmp(argv[1], "export") != 0)
        return false;
    for (int i = 2; i < argc; ++i) {
        // Long options may be written with one dash, and with their value after "=".
        std::string_view option(argv[i]);
        if (option.starts_with("--"))
            option.remove_prefix(2);
        else if (option.starts_with("-"))
            option.remove_prefix(1);
        else
            continue;
        option = option.substr(0, option.find('='));
        if (option == "pdf" || option == "png")
            return true;
    }
    return false;
}

int RunCommandLine(const QStringList &arguments)
{
    QCoreApplication::setApplicationVersion(VersionText());
    // Options before the command: help, version, quiet and verbose.
    qsizetype at = 1;
    GlobalOptions global;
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
        if (!ReadGlobalOption(option, global))
            return usageError(QStringLiteral("unknown option %1").arg(option));
    }
    if (at >= arguments.size())
        return usageError(QStringLiteral("a command is missing"));
    const QString first = arguments.value(at);
    // The fleet commands are two words; the parser then starts after both.
    const bool fleet = first == QLatin1String("fleet");
    if (fleet && arguments.size() < at + 2)
        return usageError(QStringLiteral("fleet needs status, sync or set-clock"));
    const QString commandName = fleet ? first + QLatin1Char(' ') + arguments.value(at + 1) : first;
    const CommandInfo *command = findCommand(commandName);
    if (!command)
        return usageError(QStringLiteral("unknown command %1").arg(commandName));

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this command's help."));
    parser.addOption(help);
    const QCommandLineOption quiet(QStringList{QStringLiteral("q"), QStringLiteral("quiet")},
                                   QStringLiteral("No notes and no progress; results and errors only."));
    const QCommandLineOption verbose(QStringList{QStringLiteral("v"), QStringLiteral("verbose")},
                                     QStringLiteral("Also the device exchange, byte by byte, on standard error."));
    parser.addOption(quiet);
    parser.addOption(verbose);
    for (const char *name : command->options) {
        const OptionInfo &option = findOption(name);
        if (*option.valueName)
            parser.addOption(QCommandLineOption(QLatin1String(option.name), QLatin1String(option.description),
                                                QLatin1String(option.valueName)));
        else
            parser.addOption(QCommandLineOption(QLatin1String(option.name), QLatin1String(option.description)));
    }
    const QStringList fileArguments =
        command->fileArgument ? QString::fromLatin1(command->fileArgument).split(QLatin1Char(' ')) : QStringList();
    for (const QString &fileArgument : fileArguments)
        parser.addPositionalArgument(fileArgument, QStringLiteral("The file."));

    // The command word stands where the parser expects the program's name.
    QStringList commandLine = arguments.mid(at + (fleet ? 1 : 0));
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
            return usageError(
                QStringLiteral("--%1 goes with %2").arg(unknown.front(), takers.join(QStringLiteral(", "))));
        return usageError(
            QStringLiteral("unknown option %1%2")
                .arg(unknown.front().size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), unknown.front()));
    }
    if (parser.isSet(help)) {
        QString text = QStringLiteral("Usage: vorevudoder %1\n\n").arg(synopsis(*command))
                       + wrapped(QLatin1String(command->description), 0);
        for (const char *name : command->options) {
            const OptionInfo &option = findOption(name);
            text += QStringLiteral("\n  --%1%2\n")
                        .arg(QLatin1String(option.name),
                             *option.valueName ? QStringLiteral(" ") + QLatin1String(option.valueName) : QString())
                    + wrapped(QLatin1String(option.description), 6);
        }
        printOut(text);
        return ExitOk;
    }

    const QStringList positional = parser.positionalArguments();
    const qsizetype wanted = fileArguments.size();
    if (positional.size() < wanted)
        return usageError(
            wanted > 1
                ? QStringLiteral("%1 needs %2").arg(QLatin1String(command->name), fileArguments.join(QLatin1Char(' ')))
                : QStringLiteral("%1 needs a file name").arg(QLatin1String(command->name)));
    if (positional.size() > wanted)
        return usageError(QStringLiteral("unexpected argument %1").arg(positional.value(wanted)));
    if (takesOption(*command, "port") && parser.isSet(QStringLiteral("port"))
        && parser.value(QStringLiteral("port")).isEmpty())
        return usageError(QStringLiteral("--port needs a value"));

    global.quiet = global.quiet || parser.isSet(quiet);
    global.verbose = global.verbose || parser.isSet(verbose);
    if (global.quiet && global.verbose)
        return usageError(QStringLiteral("--quiet and --verbose exclude each other"));
    g_quiet = global.quiet;
    if (global.verbose)
        QLoggingCategory::setFilterRules(QStringLiteral("vorevudoder.device.debug=true"));

    std::unique_ptr<ByteTrace> trace;
    if (takesOption(*command, "trace") && parser.isSet(QStringLiteral("trace"))) {
        const QString tracePath = parser.value(QStringLiteral("trace"));
        if (tracePath.isEmpty())
            return usageError(QStringLiteral("--trace needs a value"));
        QString why;
        trace = ByteTrace::open(tracePath, &why);
        if (!trace) {
            printError(QStringLiteral("cannot write the trace %1: %2").arg(tracePath, why));
            return ExitUsage;
        }
        trace->note(QStringLiteral("-"),
                    QStringLiteral("vorevudoder %1: %2").arg(VersionText(), arguments.mid(1).join(QLatin1Char(' '))));
    } else if (takesOption(*command, "trace") && DeviceExchangeLogged()) {
        // -v, or QT_LOGGING_RULES, without a file: the exchange to standard error only.
        trace = ByteTrace::logOnly();
    }

    AppState state;
    ConsoleUi ui(ConsoleUi::Normal);
    ui.setNotes(!global.quiet);
    loadSettingsAndLanguage(state);
    Invocation in{parser, positional.value(0), state, ui, trace.get(), positional};
    return command->run(in);
}

} // namespace vv
