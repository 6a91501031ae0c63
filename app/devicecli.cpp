// SPDX-License-Identifier: GPL-3.0-or-later
// The device commands of the command line: upload, download, verify,
// set-clock, send-texts, and the ports of this system.
#include "devicecli.h"

#include "clicommon.h"
#include "consoleui.h"
#include "interruption.h"

#include "base/csvwriter.h"
#include "base/systemerror.h"
#include "base/filesave.h"
#include "base/systemclock.h"
#include "core/appstate.h"
#include "core/journal.h"
#include "core/languageload.h"
#include "core/networkport.h"
#include "core/programfilecommands.h"
#include "core/translations.h"
#include "device/anyportbackend.h"
#include "device/backup.h"
#include "device/bytetrace.h"
#include "device/checkedupload.h"
#include "device/devicecommands.h"
#include "device/portmap.h"
#include "device/seriallink.h"
#include "device/verify.h"
#include "lang/languagefile.h"
#include "lang/textids.h"
#include "programs/programcompare.h"
#include "programs/schedulereport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include <array>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace vv {
namespace {

// The port the options or the settings name.
QString commandPort(const Invocation &in)
{
    const QString option = in.value(QStringLiteral("port"));
    return option.isEmpty() ? QStringLiteral("COM%1").arg(in.state.PortIndex + 1) : option;
}

// One line of the journal for a command on one port; a journal that
// cannot be written is said, and does not change the command's result.
void journalCommand(const Invocation &in, const QString &command, const QString &result, int differing = -1,
                    const QString &backup = {})
{
    const QString path = DefaultJournalPath();
    int error = 0;
    if (!AppendJournal(
            path,
            JournalEntry{QDateTime::currentDateTime(), QString(), commandPort(in), command, result, differing, backup},
            &error))
        printError(QCoreApplication::translate("CommandLine", "cannot write the journal %1: %2")
                       .arg(path, SystemErrorText(error)));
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
    const QString port = commandPort(in);
    // A network port written wrongly is the caller's mistake, not the
    // device's: said with the form expected before anything is opened.
    if (const QString system = SystemPortName(port); IsNetworkPortName(system) && !ParseNetworkPort(system)) {
        printError(MalformedNetworkPortText(system));
        return ExitUsage;
    }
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
        printError(CliText::tr("cannot open %1: %2").arg(link.portName(), portProblem));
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

} // namespace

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
        return usageError(CliText::tr("--backup needs a folder"));
    if (in.isSet(QStringLiteral("no-backup-ok")) && !options.backup)
        return usageError(CliText::tr("--no-backup-ok goes with --backup"));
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
    {
        const bool different = result.verify && result.verify->outcome == VerifyOutcome::Different;
        // "partial", as the fleet's journal says it: the device may hold a
        // mix of new and old programs.
        journalCommand(in, QStringLiteral("upload"),
                       result.mixed || result.mayBeMixed ? QStringLiteral("partial")
                       : !result.uploaded ? QStringLiteral("failed")
                       : code != ExitOk ? QStringLiteral("unverified")
                       : different      ? QStringLiteral("differ")
                       : result.verify  ? QStringLiteral("verified")
                                        : QStringLiteral("uploaded"),
                       different                         ? int(result.verify->differences.size())
                       : result.verify && code == ExitOk ? 0
                                                         : -1,
                       result.backup && result.backup->outcome == BackupOutcome::Saved ? result.backup->path
                                                                                       : QString());
    }

    if (result.backup) {
        switch (result.backup->outcome) {
        case BackupOutcome::Saved:
            printNote(CliText::tr("device programs backed up to %1").arg(result.backup->path));
            break;
        case BackupOutcome::DeviceEmpty:
            printNote(CliText::tr("the device holds no programs; no backup needed"));
            break;
        case BackupOutcome::DownloadFailed:
        case BackupOutcome::NotWritten: {
            const bool notWritten = result.backup->outcome == BackupOutcome::NotWritten;
            const QString reason = notWritten ? CliText::tr("cannot write a backup into %1").arg(options.backupFolder)
                                              : CliText::tr("the device's programs could not be read for a backup");
            if (!result.stoppedForBackup) {
                printError(reason + CliText::tr("; uploading without a backup (--no-backup-ok)"));
                break;
            }
            if (notWritten)
                printError(SaveProblemText(result.backup->saved));
            printError(reason + CliText::tr("; nothing uploaded"));
            return notWritten ? ExitUsage : ExitDevice;
        }
        }
    }
    if (!result.uploaded) {
        printError(CliText::tr("upload failed"));
        if (result.mixed || result.mayBeMixed) {
            const bool saved = result.backup && result.backup->outcome == BackupOutcome::Saved;
            printError(MixedDeviceText(saved ? result.backup->path : QString(), result.mixed));
        }
        return code;
    }
    if (code != ExitOk) {
        printError(CliText::tr("uploaded, but the programs could not be read back to verify them"));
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
    journalCommand(in, QStringLiteral("verify"),
                   code != ExitOk                               ? QStringLiteral("failed")
                   : result.outcome == VerifyOutcome::Identical ? QStringLiteral("agree")
                                                                : QStringLiteral("differ"),
                   code != ExitOk ? -1 : int(result.differences.size()));
    if (code != ExitOk) {
        printError(CliText::tr("verify failed: the device's programs could not be read"));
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
    journalCommand(in, QStringLiteral("download"), code == ExitOk ? QStringLiteral("read") : QStringLiteral("failed"));
    if (code != ExitOk) {
        printError(CliText::tr("no programs read; %1 not written").arg(in.file));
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
            printError(CliText::tr("--at wants \"YYYY-MM-DD hh:mm:ss\", not \"%1\"").arg(text));
            return ExitUsage;
        }
    }
    const int code = runOnDevice(
        in,
        [](DeviceContext &ctx, const std::optional<QDateTime> &when) {
            return SendClock(ctx, ReadClockValues(when ? *when : ctx.clock.now()));
        },
        at);
    // A clock set to a given time is not the PC's: the look at daylight
    // saving time does not count it as set.
    journalCommand(in, at ? QStringLiteral("set-clock --at") : QStringLiteral("set-clock"),
                   code == ExitOk ? QStringLiteral("set") : QStringLiteral("failed"));
    if (code != ExitOk)
        printError(CliText::tr("set-clock failed"));
    return code;
}

int runSendTexts(Invocation &in)
{
    TextTable texts;
    switch (ReadLanguageFile(in.file, texts, &in.state.Blocks)) {
    case LanguageFileRead::NotOpened:
        in.ui.showMessage(in.state.Texts.text(txt::FileNotOpened));
        printError(CliText::tr("cannot read %1").arg(in.file));
        return ExitUsage;
    case LanguageFileRead::WrongHeader:
        in.ui.showMessage(in.state.Texts.text(txt::WrongHeader));
        printError(CliText::tr("%1 is not a language file").arg(in.file));
        return ExitUsage;
    case LanguageFileRead::Read:
        break;
    }
    // The device's answers are reported in the language being sent.
    in.state.Texts = texts;
    UseTextLanguage(in.state.Texts);
    const int code = runOnDevice(in, [](DeviceContext &ctx, const auto &) { return UploadDeviceTexts(ctx); });
    if (code != ExitOk)
        printError(CliText::tr("send-texts failed"));
    return code;
}

} // namespace vv
