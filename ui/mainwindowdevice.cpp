// SPDX-License-Identifier: GPL-3.0-or-later
// The window's device commands: each runs on the worker beside a live
// event loop, with an optional byte trace, and says what a stop means.
#include "ui/mainwindow.h"

#include "base/filesave.h"
#include "base/version.h"
#include "core/backups.h"
#include "core/exchange.h"
#include "core/journal.h"
#include "core/languageload.h"
#include "core/preferences.h"
#include "core/programfilecommands.h"
#include "core/settings.h"
#include "device/bytetrace.h"
#include "device/cancel.h"
#include "device/checkedupload.h"
#include "device/portmap.h"
#include "device/verify.h"
#include "core/translations.h"
#include "lang/textids.h"
#include "programs/programfile.h"
#include "programs/programtable.h"
#include "programs/schedulereport.h"
#include "ui/backupsdialog.h"
#include "ui/deviceswindow.h"
#include "ui/dialogs.h"
#include "ui/infopanel.h"
#include "ui/portchoicebox.h"
#include "ui/portsdialog.h"
#include "ui/programhistory.h"
#include "ui/programlistscreen.h"
#include "ui/reportcommands.h"
#include "ui/verifydialog.h"
#include "ui/weekview.h"
#include "ui/windowicon.h"

#include <QPushButton>
#include <QScopeGuard>
#include <QDir>
#include <QFileInfo>

#include <exception>
#include <stdexcept>
#include <optional>

namespace vv {

QString TMyForm::TraceFolder()
{
    // Beside the backups, in the program's data folder.
    return PathInPlace(QStringLiteral("traces"), Place::Data);
}

TMyForm::DeviceCommandResult TMyForm::runDeviceCommand(const QString &name, const DeviceCommand &command)
{
    if (m_portLent)
        throw std::runtime_error(portLentText().toStdString());
    // A trace, when asked for, around the link's own port for this command.
    std::unique_ptr<ByteTrace> trace;
    std::optional<TracingBackend> traced;
    if (m_menu->traceCommands->isChecked()) {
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
            showMessage(tr("The trace file %1 cannot be written: %2").arg(QDir::toNativeSeparators(file), error));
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
        showInfoEnd();
    if (error)
        std::rethrow_exception(error);
    applyDeviceResult(result);
    return result;
}

void TMyForm::applyDeviceResult(const DeviceCommandResult &result)
{
    if (result.tablePrograms)
        m_state.Programs = *result.tablePrograms;
}

void TMyForm::stopTransferClicked()
{
    if (!m_commands.offThreadRunning() || m_stopAsked)
        return;
    m_stopAsked = true;
    m_link.cancel();
    if (m_infoPanel)
        m_infoPanel->stopButton()->setEnabled(false);
}

void TMyForm::DtumldLetltse1Click()
{
    m_commands.run([this] {
        // The question on this thread, the exchange on the worker.
        const std::optional<ClockValues> values = AskClock(m_ctx);
        if (!values)
            return;
        const ClockValues clock = *values;
        const DeviceCommandResult run =
            runDeviceCommand(QStringLiteral("clock"), [clock](DeviceContext &ctx, DeviceCommandResult &result) {
                result.done = SendClock(ctx, clock);
            });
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
            showMessage(tr("The clock command was stopped: the device's clock may not have been set."));
    });
}

void TMyForm::ProgramokLetltse1Click()
{
    m_commands.run([this] {
        CheckedUploadOptions options;
        options.backup = m_menu->backupBeforeUpload->isChecked();
        options.backupFolder = DefaultBackupFolder();
        options.backupAbout = {QStringLiteral("upload"), QFileInfo(m_state.FilePath).fileName()};
        options.onBackupFailure = BackupFailurePolicy::Ask;
        options.verify = m_menu->verifyAfterUpload->isChecked();
        options.oneResult = true;
        const DeviceCommandResult run =
            runDeviceCommand(QStringLiteral("upload"), [options](DeviceContext &ctx, DeviceCommandResult &result) {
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
        const std::optional<VerifyResult> &verify = run.upload->verify;
        if (!verify || verify->outcome != VerifyOutcome::Different)
            return;
        // The device acknowledged, yet keeps something else: a failure.
        constexpr size_t kLinesShown = 10;
        QString text = tr("Verify failed: the device did not store what the PC sent.") + QStringLiteral("\n");
        const std::vector<SlotDifference> &differences = verify->differences;
        for (size_t i = 0; i < differences.size() && i < kLinesShown; ++i)
            text += QStringLiteral("\n") + DifferenceLine(differences[i]);
        if (differences.size() > kLinesShown)
            text += QStringLiteral("\n") + QChar(0x2026);
        showMessage(text);
    });
}

void TMyForm::afterStoppedUpload(const QString &backupPath)
{
    if (m_uploadTaken) {
        showMessage(tr("The read-back was stopped: the device acknowledged the programs, but they were not "
                       "verified."));
        return;
    }
    if (!m_firstHalfTaken && !m_firstHalfInDoubt) {
        showMessage(tr("The upload was stopped before the device took any programs: they are as they were."));
        return;
    }
    // Stopped while the first half's answer was awaited, or after a silence
    // in its place: the device may have stored it.
    offerAfterMixedUpload(backupPath, m_firstHalfTaken);
}

void TMyForm::offerAfterMixedUpload(const QString &backupPath, bool confirmed)
{
    const QString title = QString(m_state.Texts.text(txt::MenuDeviceUpload)).remove(QLatin1Char('&'));
    const QString mix = MixedDeviceText(backupPath, confirmed);
    if (m_commands.closing()) {
        showMessage(mix);
        return;
    }
    if (askYesNo(mix + QLatin1Char(' ') + tr("Upload the programs again?"), title)) {
        QMetaObject::invokeMethod(
            this, [this] { ProgramokLetltse1Click(); }, Qt::QueuedConnection);
        return;
    }
    if (backupPath.isEmpty())
        return;
    if (!askYesNo(tr("Send the device back the programs backed up before the upload (%1)?")
                      .arg(QDir::toNativeSeparators(backupPath)),
                  title))
        return;
    // The window's own table stays the operator's: the backup goes out from
    // the worker's copy, and the result brings no programs back.
    ProgramTable table = m_state.Programs;
    if (ReadProgramFile(backupPath, table).result != ProgramFileResult::Read) {
        showMessage(tr("The backup %1 cannot be read.").arg(QDir::toNativeSeparators(backupPath)));
        return;
    }
    // The restore runs on the worker's copy of the state: the window's table
    // stays the operator's however the restore ends.
    UploadEnd end = UploadEnd::NothingTaken;
    if (runDeviceCommand(QStringLiteral("restore"), [table, &end](DeviceContext &ctx, DeviceCommandResult &result) {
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
    showMessage(tr("Sending the backup back ended after the device had taken the first half: bank 1 holds the "
                   "backed-up programs again, and bank 2 still holds those it had before the upload."));
}

void TMyForm::verifyProgramsClicked()
{
    m_commands.run([this] {
        const DeviceCommandResult run =
            runDeviceCommand(QStringLiteral("verify"), [](DeviceContext &ctx, DeviceCommandResult &result) {
                result.verify = VerifyPrograms(ctx, ctx.state.Programs);
            });
        if (run.stopped) {
            showStoppedTransfer();
            return;
        }
        if (run.verify->outcome == VerifyOutcome::DownloadFailed)
            return; // the download has shown its message
        VerifyDialog dialog(*run.verify, this);
        m_dialogs.run(dialog);
    });
}

void TMyForm::ProgramokBeolvassa1Click()
{
    m_commands.run([this] {
        const DeviceCommandResult run =
            runDeviceCommand(QStringLiteral("download"), [](DeviceContext &ctx, DeviceCommandResult &result) {
                result.done = DownloadPrograms(ctx);
                if (result.done)
                    result.tablePrograms = ctx.state.Programs;
            });
        if (run.stopped) {
            showStoppedTransfer();
            return;
        }
        if (run.done)
            programList()->OpenProgramList(1);
    });
}

void TMyForm::showStoppedTransfer()
{
    showMessage(tr("The transfer was stopped: the table and the files are as they were."));
}

void TMyForm::devicesClicked()
{
    if (!m_devices) {
        m_devices = new DevicesWindow(m_state, this);
        connect(m_devices, &DevicesWindow::openFileRequested, this, [this](const QString &path) {
            raise();
            activateWindow();
            openProgramFile(path);
        });
        connect(m_devices, &DevicesWindow::printRequested, this, &TMyForm::printClicked);
        m_devices->setPortHolder(this);
        m_devices->openDevicesFile(DevicesWindow::DefaultDevicesPath());
    }
    m_devices->show();
    m_devices->raise();
    m_devices->activateWindow();
}

QString TMyForm::heldPort() const
{
    return m_link.isOpen() && !m_portLent ? m_link.portName() : QString();
}

bool TMyForm::lendPort()
{
    // A command of the window's own may be using the port or about to.
    if (m_portLent || m_commands.busy() || m_commands.deviceWorkRunning() || m_commands.closing())
        return false;
    m_commands.run([this] { m_commands.runOffThread([this] { m_link.ClosePort(); }, m_link); });
    m_portLent = !m_link.isOpen();
    return m_portLent;
}

void TMyForm::portReturned()
{
    if (!m_portLent)
        return;
    m_portLent = false;
    if (m_commands.closing())
        return;
    // Opened again as a command opens it; a port that is gone by now is
    // reported by the next command that needs it, as at start-up.
    m_commands.run([this] { m_commands.runOffThread([this] { m_link.OpenPort(); }, m_link); });
    m_portChoice->updateToolTip();
}

QString TMyForm::portLentText() const
{
    return tr("The port %1 is serving the Devices window: try again once its work has ended.").arg(m_link.portName());
}

} // namespace vv
