// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windowshutdown.h"

#include "base/filesave.h"
#include "base/operatorprompts.h"
#include "core/appstate.h"
#include "core/programfilecommands.h"
#include "core/settings.h"
#include "programs/programfile.h"
#include "programs/schedulereport.h"
#include "ui/commandrunner.h"
#include "ui/devicecommandcontroller.h"
#include "ui/windowicon.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSessionManager>
#include <QWidget>

namespace vv {

WindowShutdown::WindowShutdown(QWidget &window, ClosingWindow &closing, OperatorPrompts &prompts, AppState &state,
                               CommandRunner &commands, DeviceCommandController &device)
    : m_window(window)
    , m_closing(closing)
    , m_prompts(prompts)
    , m_state(state)
    , m_commands(commands)
    , m_device(device)
{
}

QString WindowShutdown::RecoveryPath()
{
    return QFileInfo(SettingsPath()).absoluteDir().filePath(QStringLiteral("vorevudoder-recovery.dat"));
}

QString WindowShutdown::RecoveryOriginPath()
{
    return RecoveryPath() + QStringLiteral(".from");
}

void WindowShutdown::offerRecovery(const std::function<void()> &beforeQuestion)
{
    const QString path = RecoveryPath();
    if (!QFileInfo(path).isFile())
        return;
    if (beforeQuestion)
        beforeQuestion();
    const bool load = m_prompts.askYesNo(tr("The programs changed before the program was last ended from outside "
                                            "were kept in %1. Load them?")
                                             .arg(QDir::toNativeSeparators(path)),
                                         kAppTitle);
    // A stop signal during the question ends the program with the file
    // kept for the next start.
    if (m_stopSignal != 0)
        return;
    if (load && LoadProgramFileFrom(m_state, m_prompts, path) == LoadOutcome::Loaded) {
        // The programs are those of the file the operator was editing, not
        // yet saved there: closing asks to save them into it.
        m_state.ModifiedFlag = 1;
        const FileBytes origin = ReadSmallFile(RecoveryOriginPath(), 4096);
        m_state.FilePath = origin.outcome == ReadOutcome::Read ? QString::fromUtf8(origin.bytes) : QString();
        m_prompts.setWindowTitle(m_state.FilePath.isEmpty() ? kAppTitle + QStringLiteral(" - ") + tr("recovered")
                                                            : ProgramFileTitle(m_state.FilePath));
    }
    QFile::remove(path);
    QFile::remove(RecoveryOriginPath());
}

void WindowShutdown::endFromOutside(bool closeWindow, int signal)
{
    if (signal != 0 && m_stopSignal == 0)
        m_stopSignal = signal;
    if (m_commands.hasClosed())
        return;
    if (m_commands.offThreadRunning())
        m_closing.stopTransferClicked();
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
    // without asking anything more (the window's messages and questions
    // return at once).
    for (int i = 0; i < 8 && QApplication::activeModalWidget(); ++i)
        QApplication::activeModalWidget()->close();
    m_window.close();
}

void WindowShutdown::sessionEnding(QSessionManager &manager)
{
    if (m_commands.offThreadRunning() && !m_commands.hasClosed() && manager.allowsInteraction()) {
        const bool stop = m_closing.askToStopTransfer(tr("A transfer is running. Stop it and end the session?"));
        manager.release();
        if (!stop) {
            manager.cancel();
            return;
        }
    }
    endFromOutside(false);
}

bool WindowShutdown::closeRequested()
{
    if (m_commands.hasClosed())
        return true;
    // A transfer is answered at once: stopped on the operator's word, and
    // then the window closes as below once the command has returned.
    if (m_commands.offThreadRunning() && !m_commands.closing() && !m_endingFromOutside) {
        if (m_closeAsked)
            return false;
        m_closeAsked = true;
        const bool stop = m_closing.askToStopTransfer(tr("A transfer is running. Stop it and close the window?"));
        m_closeAsked = false;
        if (!stop)
            return false;
        m_closing.stopTransferClicked();
        if (m_commands.closeMayGoOn())
            QMetaObject::invokeMethod(
                &m_window, [this] { m_window.close(); }, Qt::QueuedConnection);
        return false;
    }
    // A running command has its wait ended and the window closes once it
    // has returned, with the usual question.
    if (!m_commands.closeMayGoOn())
        return false;
    m_commands.enterBusy(); // a second request during the question waits for it
    if (!m_endingFromOutside && !m_closing.FormCloseQuery()) {
        m_commands.closeTakenBack();
        m_commands.leaveBusy();
        return false;
    }
    m_closing.FormClose();
    m_commands.leaveBusy();
    return true;
}

} // namespace vv
