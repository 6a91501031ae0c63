// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/devicecommandcontroller.h"

#include "base/filesave.h"
#include "core/appstate.h"
#include "core/backups.h"
#include "core/journal.h"
#include "core/programfilecommands.h"
#include "device/bytetrace.h"
#include "lang/textids.h"
#include "programs/programfile.h"
#include "programs/schedulereport.h"
#include "ui/commandrunner.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <exception>
#include <memory>
#include <stdexcept>

namespace vv {

DeviceCommandController::DeviceCommandController(QObject &window, OperatorUi &operatorUi, AppState &state,
                                                 SerialBackend &backend, SystemClock &clock, CommandRunner &commands)
    : m_state(state)
    , m_operator(operatorUi)
    , m_clock(clock)
    , m_commands(commands)
    , m_fromWorker(window, operatorUi)
    , m_link(backend, m_fromWorker)
    , m_windowContext{state, m_link, operatorUi, clock}
{
    m_link.setCancelSignal(&m_cancelSignal);
}

DeviceCommandController::~DeviceCommandController()
{
    m_fromWorker.shutDown();
}

QString DeviceCommandController::TraceFolder()
{
    // Beside the backups, in the program's data folder.
    return PathInPlace(QStringLiteral("traces"), Place::Data);
}

DeviceCommandResult DeviceCommandController::run(const QString &name, const Command &command)
{
    if (m_portLent)
        throw std::runtime_error(portLentText().toStdString());
    // A trace, when asked for, around the link's own port for this command.
    std::unique_ptr<ByteTrace> trace;
    std::optional<TracingBackend> traced;
    if (traceWanted && traceWanted()) {
        const QString folder = TraceFolder();
        QDir().mkpath(folder);
        const QString file = QDir(folder).filePath(
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-")) + name + QStringLiteral(".txt"));
        QString error;
        trace = ByteTrace::open(file, &error);
        if (trace) {
            trace->note(m_link.portName(), name);
            traced.emplace(m_link.backend(), *trace, m_link.portName());
            m_link.useBackend(*traced);
        } else {
            m_operator.showMessage(
                tr("The trace file %1 cannot be written: %2").arg(QDir::toNativeSeparators(file), error));
        }
    }
    const auto untraced = qScopeGuard([this] { m_link.useBackend(m_link.backend()); });

    // The worker has a state of its own: the window's is read by painting
    // meanwhile. What the command produced comes back in its result.
    AppState copy = m_state;
    CancellableClock clock(m_clock, m_cancelSignal);
    DeviceContext ctx{copy, m_link, m_fromWorker, clock};
    m_link.clearCancel();
    m_stopAsked = false;
    m_firstHalfTaken = false;
    m_firstHalfInDoubt = false;
    m_uploadTaken = false;
    DeviceCommandResult result;
    std::exception_ptr error;
    m_commands.runOffThread(
        [&] {
            try {
                command(ctx, result);
            } catch (const TransferCancelled &) {
                result.stopped = true;
                // The port as it was found, released.
                m_link.ClosePort();
            } catch (...) {
                error = std::current_exception();
            }
        },
        m_link);
    m_link.clearCancel();
    if (result.stopped)
        m_operator.showInfoEnd();
    if (error)
        std::rethrow_exception(error);
    applyResult(result);
    return result;
}

void DeviceCommandController::applyResult(const DeviceCommandResult &result)
{
    if (result.tablePrograms)
        m_state.Programs = *result.tablePrograms;
}

bool DeviceCommandController::stop()
{
    if (!m_commands.offThreadRunning() || m_stopAsked)
        return false;
    m_stopAsked = true;
    m_link.cancel();
    return true;
}

bool DeviceCommandController::deviceWorkStarts()
{
    // A device command after an upload's acknowledged first half: the
    // upload has ended (its read-back follows only a whole upload).
    if (m_firstHalfTaken)
        m_uploadTaken = true;
    const bool first = !m_commands.deviceWorkRunning();
    m_commands.deviceWorkStarts();
    return first;
}

void DeviceCommandController::setClock()
{
    // The question on this thread, the exchange on the worker.
    const std::optional<ClockValues> values = AskClock(m_windowContext);
    if (!values)
        return;
    const ClockValues clock = *values;
    const DeviceCommandResult run =
        this->run(QStringLiteral("clock"),
                  [clock](DeviceContext &ctx, DeviceCommandResult &result) { result.done = SendClock(ctx, clock); });
    // The journal tells the next start-up whether a change of daylight
    // saving time came after this setting.
    JournalEntry entry;
    entry.time = QDateTime::currentDateTime();
    entry.port = m_link.portName();
    entry.command = QStringLiteral("set-clock");
    entry.result = run.stopped ? QStringLiteral("cancelled")
                   : run.done  ? QStringLiteral("set")
                               : QStringLiteral("failed");
    AppendJournal(DefaultJournalPath(), entry);
    if (run.stopped)
        m_operator.showMessage(tr("The clock command was stopped: the device's clock may not have been set."));
}

void DeviceCommandController::upload(bool backup, bool verify)
{
    CheckedUploadOptions options;
    options.backup = backup;
    options.backupFolder = DefaultBackupFolder();
    options.backupAbout = {QStringLiteral("upload"), QFileInfo(m_state.FilePath).fileName()};
    options.onBackupFailure = BackupFailurePolicy::Ask;
    options.verify = verify;
    options.oneResult = true;
    const DeviceCommandResult run =
        this->run(QStringLiteral("upload"), [options](DeviceContext &ctx, DeviceCommandResult &result) {
            result.upload =
                CheckedUpload(ctx, options, [&result](const QString &path) { result.backupWritten = path; });
        });
    if (run.stopped) {
        afterStoppedUpload(run.backupWritten);
        return;
    }
    if (run.upload->mixed || run.upload->mayBeMixed) {
        offerAfterMixedUpload(run.backupWritten, run.upload->mixed);
        return;
    }
    const std::optional<VerifyResult> &readBack = run.upload->verify;
    if (!readBack || readBack->outcome != VerifyOutcome::Different)
        return;
    // The device acknowledged, yet keeps something else: a failure.
    constexpr size_t kLinesShown = 10;
    QString text = tr("Verify failed: the device did not store what the PC sent.") + QStringLiteral("\n");
    const std::vector<SlotDifference> &differences = readBack->differences;
    for (size_t i = 0; i < differences.size() && i < kLinesShown; ++i)
        text += QStringLiteral("\n") + DifferenceLine(differences[i]);
    if (differences.size() > kLinesShown)
        text += QStringLiteral("\n") + QChar(0x2026);
    m_operator.showMessage(text);
}

void DeviceCommandController::afterStoppedUpload(const QString &backupPath)
{
    if (m_uploadTaken) {
        m_operator.showMessage(tr("The read-back was stopped: the device acknowledged the programs, but they were "
                                  "not verified."));
        return;
    }
    if (!m_firstHalfTaken && !m_firstHalfInDoubt) {
        m_operator.showMessage(
            tr("The upload was stopped before the device took any programs: they are as they were."));
        return;
    }
    // Stopped while the first half's answer was awaited, or after a silence
    // in its place: the device may have stored it.
    offerAfterMixedUpload(backupPath, m_firstHalfTaken);
}

void DeviceCommandController::offerAfterMixedUpload(const QString &backupPath, bool confirmed)
{
    const QString title = QString(m_state.Texts.text(txt::MenuDeviceUpload)).remove(QLatin1Char('&'));
    const QString mix = MixedDeviceText(backupPath, confirmed);
    if (m_commands.closing()) {
        m_operator.showMessage(mix);
        return;
    }
    if (m_operator.askYesNo(mix + QLatin1Char(' ') + tr("Upload the programs again?"), title)) {
        QMetaObject::invokeMethod(
            this, [this] { emit uploadAgainRequested(); }, Qt::QueuedConnection);
        return;
    }
    if (backupPath.isEmpty())
        return;
    if (!m_operator.askYesNo(tr("Send the device back the programs backed up before the upload (%1)?")
                                 .arg(QDir::toNativeSeparators(backupPath)),
                             title))
        return;
    ProgramTable table = m_state.Programs;
    if (ReadProgramFile(backupPath, table).result != ProgramFileResult::Read) {
        m_operator.showMessage(tr("The backup %1 cannot be read.").arg(QDir::toNativeSeparators(backupPath)));
        return;
    }
    // The restore runs on the worker's copy of the state and its result
    // brings no programs back: the window's table stays the operator's
    // however the restore ends.
    UploadEnd end = UploadEnd::NothingTaken;
    if (run(QStringLiteral("restore"), [table, &end](DeviceContext &ctx, DeviceCommandResult &result) {
            ctx.state.Programs = table;
            end = UploadProgramsEnd(ctx);
            result.done = end == UploadEnd::Sent;
        }).stopped) {
        end = m_firstHalfTaken     ? UploadEnd::FirstHalfOnly
              : m_firstHalfInDoubt ? UploadEnd::FirstHalfUnconfirmed
                                   : UploadEnd::NothingTaken;
    }
    if (end == UploadEnd::Sent)
        return;
    if (end == UploadEnd::NothingTaken || end == UploadEnd::FirstHalfUnconfirmed) {
        // The device still holds the mix of the upload, or may.
        offerAfterMixedUpload(backupPath, confirmed);
        return;
    }
    // Bank 1 of the backup is back, and bank 2 was never replaced: the
    // device holds what it held before the upload.
    m_operator.showMessage(tr("Sending the backup back ended after the device had taken the first half: bank 1 "
                              "holds the backed-up programs again, and bank 2 still holds those it had before the "
                              "upload."));
}

std::optional<VerifyResult> DeviceCommandController::verify()
{
    const DeviceCommandResult run =
        this->run(QStringLiteral("verify"), [](DeviceContext &ctx, DeviceCommandResult &result) {
            result.verify = VerifyPrograms(ctx, ctx.state.Programs);
        });
    if (run.stopped) {
        showStoppedTransfer();
        return std::nullopt;
    }
    if (run.verify->outcome == VerifyOutcome::DownloadFailed)
        return std::nullopt; // the download has shown its message
    return run.verify;
}

bool DeviceCommandController::download()
{
    const DeviceCommandResult run =
        this->run(QStringLiteral("download"), [](DeviceContext &ctx, DeviceCommandResult &result) {
            result.done = DownloadPrograms(ctx);
            if (result.done)
                result.tablePrograms = ctx.state.Programs;
        });
    if (run.stopped) {
        showStoppedTransfer();
        return false;
    }
    return run.done;
}

void DeviceCommandController::sendTexts()
{
    if (run(QStringLiteral("texts"), [](DeviceContext &ctx, DeviceCommandResult &result) {
            result.done = UploadDeviceTexts(ctx);
        }).stopped)
        m_operator.showMessage(tr("The texts command was stopped: the device may still hold its old texts."));
}

void DeviceCommandController::showStoppedTransfer()
{
    m_operator.showMessage(tr("The transfer was stopped: the table and the files are as they were."));
}

bool DeviceCommandController::choosePort(int index)
{
    if (m_portLent) {
        m_operator.showMessage(portLentText());
        return false;
    }
    m_commands.run([this, index] {
        // Closing the old port and opening the new one may wait for a
        // network port's name lookup and connect: that runs on the worker
        // with the window going on, against a copy of the state whose port
        // comes back.
        AppState copy = m_state;
        m_commands.runOffThread([&] { ChoosePort(copy, m_link, m_fromWorker, index); }, m_link);
        m_state.PortIndex = copy.PortIndex;
    });
    return true;
}

void DeviceCommandController::closePortAtEnd()
{
    if (m_link.isOpen())
        m_commands.runOffThread([this] { m_link.ClosePort(); }, m_link);
}

QString DeviceCommandController::heldPort() const
{
    return m_link.isOpen() && !m_portLent ? m_link.portName() : QString();
}

bool DeviceCommandController::lendPort()
{
    // A command of the window's own may be using the port or about to.
    if (m_portLent || m_commands.busy() || m_commands.deviceWorkRunning() || m_commands.closing())
        return false;
    m_commands.run([this] { m_commands.runOffThread([this] { m_link.ClosePort(); }, m_link); });
    m_portLent = !m_link.isOpen();
    return m_portLent;
}

void DeviceCommandController::portReturned()
{
    if (!m_portLent)
        return;
    m_portLent = false;
    if (m_commands.closing())
        return;
    // Opened again as a command opens it; a port that is gone by now is
    // reported by the next command that needs it, as at start-up.
    m_commands.run([this] { m_commands.runOffThread([this] { m_link.OpenPort(); }, m_link); });
    emit portReopened();
}

QString DeviceCommandController::portLentText() const
{
    return tr("The port %1 is serving the Devices window: try again once its work has ended.").arg(m_link.portName());
}

} // namespace vv
