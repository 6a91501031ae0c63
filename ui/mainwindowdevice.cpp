// SPDX-License-Identifier: GPL-3.0-or-later
// The window's device commands: each runs on the worker beside a live
// event loop, with an optional byte trace, and says what a stop means.
#include "ui/mainwindow.h"

#include "base/filesave.h"
#include "base/version.h"
#include "core/backups.h"
#include "core/exchange.h"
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
#include <optional>

namespace vv {

QString TMyForm::TraceFolder()
{
    // Beside the backups, in the program's data folder.
    return PathInPlace(QStringLiteral("traces"), Place::Data);
}

bool TMyForm::runDeviceCommand(const QString &name, const std::function<void(DeviceContext &)> &command)
{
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
    // meanwhile. Only the programs come back (a download's).
    AppState copy = m_state;
    CancellableClock clock(m_clock, m_cancelSignal);
    DeviceContext ctx{copy, m_link, *this, clock};
    m_link.clearCancel();
    m_stopAsked = false;
    m_firstHalfTaken = false;
    m_uploadTaken = false;
    bool stopped = false;
    std::exception_ptr error;
    m_commands.runOffThread(
        [&] {
            try {
                command(ctx);
            } catch (const TransferCancelled &) {
                stopped = true;
                // The port as it was found, released.
                m_link.ClosePort();
            } catch (...) {
                error = std::current_exception();
            }
        },
        m_link);
    m_state.Programs = copy.Programs;
    m_link.clearCancel();
    if (stopped)
        showInfoEnd();
    if (error)
        std::rethrow_exception(error);
    return !stopped;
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
        if (!runDeviceCommand(QStringLiteral("clock"), [&values](DeviceContext &ctx) { SendClock(ctx, *values); }))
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
        CheckedUploadResult result;
        QString backupPath;
        if (!runDeviceCommand(QStringLiteral("upload"), [&](DeviceContext &ctx) {
                result = CheckedUpload(ctx, options, [&backupPath](const QString &path) { backupPath = path; });
            })) {
            afterStoppedUpload(backupPath);
            return;
        }
        if (result.mixed) {
            offerAfterMixedUpload(backupPath);
            return;
        }
        if (!result.verify || result.verify->outcome != VerifyOutcome::Different)
            return;
        // The device acknowledged, yet keeps something else: a failure.
        constexpr size_t kLinesShown = 10;
        QString text = tr("Verify failed: the device did not store what the PC sent.") + QStringLiteral("\n");
        const std::vector<SlotDifference> &differences = result.verify->differences;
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
    if (!m_firstHalfTaken) {
        showMessage(tr("The upload was stopped before the device took any programs: they are as they were."));
        return;
    }
    offerAfterMixedUpload(backupPath);
}

void TMyForm::offerAfterMixedUpload(const QString &backupPath)
{
    const QString title = QString(m_state.Texts.text(txt::MenuDeviceUpload)).remove(QLatin1Char('&'));
    const QString mix = MixedDeviceText(backupPath);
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
    // The window's own table stays the operator's; the backup goes out from
    // the worker's copy.
    ProgramTable table = m_state.Programs;
    if (ReadProgramFile(backupPath, table).result != ProgramFileResult::Read) {
        showMessage(tr("The backup %1 cannot be read.").arg(QDir::toNativeSeparators(backupPath)));
        return;
    }
    UploadEnd end = UploadEnd::NothingTaken;
    if (!runDeviceCommand(QStringLiteral("restore"), [&table, &end](DeviceContext &ctx) {
            // The worker's programs come back to the window: they are the
            // operator's again however the upload ends.
            const ProgramTable operatorsTable = ctx.state.Programs;
            const auto keep = qScopeGuard([&] { ctx.state.Programs = operatorsTable; });
            ctx.state.Programs = table;
            end = UploadProgramsEnd(ctx);
        })) {
        end = m_firstHalfTaken ? UploadEnd::FirstHalfOnly : UploadEnd::NothingTaken;
    }
    if (end == UploadEnd::Sent)
        return;
    if (end == UploadEnd::NothingTaken) {
        // The device still holds the mix of the upload.
        offerAfterMixedUpload(backupPath);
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
        VerifyResult result;
        if (!runDeviceCommand(QStringLiteral("verify"),
                              [&result](DeviceContext &ctx) { result = VerifyPrograms(ctx, ctx.state.Programs); })) {
            showStoppedTransfer();
            return;
        }
        if (result.outcome == VerifyOutcome::DownloadFailed)
            return; // the download has shown its message
        VerifyDialog dialog(result, this);
        m_dialogs.run(dialog);
    });
}

void TMyForm::ProgramokBeolvassa1Click()
{
    m_commands.run([this] {
        bool loaded = false;
        if (!runDeviceCommand(QStringLiteral("download"),
                              [&loaded](DeviceContext &ctx) { loaded = DownloadPrograms(ctx); })) {
            showStoppedTransfer();
            return;
        }
        if (loaded)
            programList()->OpenProgramList(1);
    });
}

void TMyForm::showStoppedTransfer()
{
    showMessage(tr("The transfer was stopped: the table and the files are as they were."));
}

} // namespace vv
