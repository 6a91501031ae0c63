// SPDX-License-Identifier: GPL-3.0-or-later
// How the window ends: the close questions, an end from outside (a stop
// signal, the session's end) and the recovery file it leaves.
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

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSessionManager>

#include <exception>

namespace vv {

QString TMyForm::RecoveryPath()
{
    return QFileInfo(SettingsPath()).absoluteDir().filePath(QStringLiteral("vorevudoder-recovery.dat"));
}

QString TMyForm::RecoveryOriginPath()
{
    return RecoveryPath() + QStringLiteral(".from");
}

void TMyForm::offerRecovery()
{
    const QString path = RecoveryPath();
    if (!QFileInfo(path).isFile())
        return;
    const bool load = askYesNo(tr("The programs changed before the program was last ended from outside were kept "
                                  "in %1. Load them?")
                                   .arg(QDir::toNativeSeparators(path)),
                               kAppTitle);
    // A stop signal during the question ends the program with the file
    // kept for the next start.
    if (m_stopSignal != 0)
        return;
    if (load && LoadProgramFileFrom(m_state, *this, path) == LoadOutcome::Loaded) {
        // The programs are those of the file the operator was editing, not
        // yet saved there: closing asks to save them into it.
        m_state.ModifiedFlag = 1;
        const FileBytes origin = ReadSmallFile(RecoveryOriginPath(), 4096);
        m_state.FilePath = origin.outcome == ReadOutcome::Read ? QString::fromUtf8(origin.bytes) : QString();
        QMainWindow::setWindowTitle(m_state.FilePath.isEmpty() ? kAppTitle + QStringLiteral(" - ") + tr("recovered")
                                                               : ProgramFileTitle(m_state.FilePath));
    }
    QFile::remove(path);
    QFile::remove(RecoveryOriginPath());
}

void TMyForm::endFromOutside(bool closeWindow, int signal)
{
    if (signal != 0 && m_stopSignal == 0)
        m_stopSignal = signal;
    if (m_commands.hasClosed())
        return;
    if (m_commands.offThreadRunning())
        stopTransferClicked();
    if (m_state.ModifiedFlag == 1) {
        // A file of the program's own, with CR LF like every program file:
        // a link found under its name is replaced, never written through.
        SaveOwnFileBytes(RecoveryPath(), QByteArray::fromStdString(WithCrLf(ComposeProgramFile(m_state.Programs))));
        SaveOwnFileBytes(RecoveryOriginPath(), m_state.FilePath.toUtf8());
    }
    if (!closeWindow)
        return;
    m_endingFromOutside = true;
    // The worker's questions get their cancel answer from now on.
    m_device.shutDown();
    // Dialogs that a command has open give way; their commands then end
    // without asking anything more (showMessage and askYesNo return at once).
    for (int i = 0; i < 8 && QApplication::activeModalWidget(); ++i)
        QApplication::activeModalWidget()->close();
    close();
}

void TMyForm::sessionEnding(QSessionManager &manager)
{
    if (m_commands.offThreadRunning() && !m_commands.hasClosed() && manager.allowsInteraction()) {
        const bool stop =
            m_dialogs.question(this, kAppTitle, tr("A transfer is running. Stop it and end the session?"));
        manager.release();
        if (!stop) {
            manager.cancel();
            return;
        }
    }
    endFromOutside(false);
}

void TMyForm::closeEvent(QCloseEvent *event)
{
    if (m_commands.hasClosed()) {
        event->accept();
        return;
    }
    // A transfer is answered at once: stopped on the operator's word, and
    // then the window closes as below once the command has returned.
    if (m_commands.offThreadRunning() && !m_commands.closing() && !m_endingFromOutside) {
        event->ignore();
        if (m_closeAsked)
            return;
        m_closeAsked = true;
        const bool stop =
            m_dialogs.question(this, kAppTitle, tr("A transfer is running. Stop it and close the window?"));
        m_closeAsked = false;
        if (!stop)
            return;
        stopTransferClicked();
        if (m_commands.closeMayGoOn(m_state.WaitCode))
            QMetaObject::invokeMethod(
                this, [this] { close(); }, Qt::QueuedConnection);
        return;
    }
    // A running command has its wait ended and the window closes once it
    // has returned, with the usual question.
    if (!m_commands.closeMayGoOn(m_state.WaitCode)) {
        event->ignore();
        return;
    }
    m_commands.enterBusy(); // a second request during the question waits for it
    if (!m_endingFromOutside && !FormCloseQuery()) {
        m_commands.closeTakenBack();
        m_commands.leaveBusy();
        event->ignore();
        return;
    }
    FormClose();
    m_commands.leaveBusy();
    event->accept();
}

bool TMyForm::FormCloseQuery()
{
    if (m_state.ModifiedFlag != 1)
        return true;
    const std::optional<bool> save =
        askYesNoOrCancel(m_state.Texts.text(txt::CloseQuestion), m_state.Texts.text(txt::CloseQuestionTitle));
    if (!save)
        return false; // taken back
    if (!*save)
        return true; // closed without saving, as the operator said
    // Saving was asked for: the window closes only once the programs are
    // in the file. A save dialog cancelled, or a file that could not be
    // written (its message shown), returns to the window with the edits.
    try {
        if (!SaveProgramFile(m_state, *this))
            return false;
    } catch (const std::exception &error) {
        showMessage(QString::fromLocal8Bit(error.what()));
        return false;
    }
    m_history->markSaved();
    return true;
}

void TMyForm::FormClose()
{
    m_commands.closed();
    if (m_weekView)
        m_weekView->close(); // keeps its geometry for the next run
    m_device.closePortAtEnd();
}

} // namespace vv
