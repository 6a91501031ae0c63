// SPDX-License-Identifier: GPL-3.0-or-later
// The window's part of its end: the close request handed to the
// WindowShutdown, and the questions and the last step it asks of the
// window.
#include "ui/mainwindow.h"

#include "core/programfilecommands.h"
#include "lang/textids.h"
#include "ui/dialogs.h"
#include "ui/programhistory.h"
#include "ui/weekview.h"

#include <QCloseEvent>

#include <exception>

namespace vv {

void TMyForm::closeEvent(QCloseEvent *event)
{
    if (m_shutdown.closeRequested())
        event->accept();
    else
        event->ignore();
}

bool TMyForm::askToStopTransfer(const QString &question)
{
    return m_dialogs.question(this, kAppTitle, question);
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
