// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as the operator interface of the operations it calls:
// its prompts are the toolkit's dialogs (through Dialogs, in Qt's own texts
// of the loaded language), its transfer display is the info panel, and its
// modal wait is the command runner's. Each runs on the window's thread; a
// device command's worker reaches them through the OperatorAdapter.

#include "ui/mainwindow.h"

#include "core/translations.h"
#include "ui/dialogs.h"
#include "ui/infopanel.h"
#include "ui/programlistscreen.h"

#include <QApplication>
#include <QPushButton>

#include <optional>

namespace vv {

void TMyForm::showMessage(const QString &text)
{
    if (m_shutdown.endingFromOutside())
        return;
    UseQtLanguage(m_state.Texts);
    // A port that would not open makes every device command fail as if the
    // device did not answer; the system's reason says what to do instead.
    if (m_commands.offThreadRunning() && !m_link.isOpen() && !m_link.openErrorText().isEmpty()) {
        m_dialogs.message(isVisible() ? this : nullptr, kAppTitle,
                          tr("The port %1 cannot be opened: %2").arg(m_link.portName(), m_link.openErrorText()));
        return;
    }
    // Before the window is shown (start-up) a box of its own would sit over
    // its unplaced frame in a corner; it stands alone, centred on the screen.
    m_dialogs.message(isVisible() ? this : nullptr, kAppTitle, text);
}

namespace {

// A menu caption used as a title: its mnemonic marks go ("&&" is an "&").
QString WithoutMnemonics(const QString &caption)
{
    QString plain;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&'))
                plain += caption[++i];
            continue;
        }
        plain += caption[i];
    }
    return plain;
}

} // namespace

bool TMyForm::askYesNo(const QString &text, const QString &title)
{
    if (m_shutdown.endingFromOutside())
        return false;
    UseQtLanguage(m_state.Texts);
    return m_dialogs.question(isVisible() ? this : nullptr, WithoutMnemonics(title), text);
}

std::optional<bool> TMyForm::askYesNoOrCancel(const QString &text, const QString &title)
{
    UseQtLanguage(m_state.Texts);
    return m_dialogs.questionOrCancel(isVisible() ? this : nullptr, WithoutMnemonics(title), text);
}

std::optional<QString> TMyForm::chooseSaveFile(const QString &filter)
{
    UseQtLanguage(m_state.Texts);
    return m_dialogs.saveFile(this, filter);
}

std::optional<QString> TMyForm::chooseOpenFile(const QString &filter)
{
    UseQtLanguage(m_state.Texts);
    return m_dialogs.openFile(this, filter);
}

std::optional<QString> TMyForm::chooseSaveFileAndFilter(const QString &filter, int &chosenFilter)
{
    UseQtLanguage(m_state.Texts);
    return m_dialogs.saveFileAndFilter(this, filter, chosenFilter);
}

void TMyForm::setWindowTitle(const QString &title)
{
    QMainWindow::setWindowTitle(title);
}

void TMyForm::showInfoQuestion(const QString &label, const QString &line)
{
    infoPanel()->showQuestion(label, line);
}

void TMyForm::showInfoTransfer(bool hideList, const QString &label, const QString &line)
{
    if (hideList && m_list)
        m_list->hide();
    infoPanel()->showTransfer(label, line);
    // A transfer asked to stop keeps the stop button pressed.
    if (m_device.stopAsked())
        infoPanel()->stopButton()->setEnabled(false);
}

void TMyForm::setInfoLine(const QString &line)
{
    infoPanel()->setLine(line);
}

void TMyForm::showInfoEnd()
{
    infoPanel()->showEnd();
}

void TMyForm::transferProgress(int done, int total)
{
    infoPanel()->setProgress(done, total);
}

void TMyForm::transferAttempt(int attempt, int of)
{
    infoPanel()->setAttempt(attempt, of);
}

void TMyForm::commandPhase(int phase, int of, const QString &name)
{
    infoPanel()->setPhase(phase, of, name);
}

void TMyForm::keepInfoLineCurrent(std::function<QString()> line)
{
    infoPanel()->followLine(std::move(line));
}

std::optional<QString> TMyForm::editedInfoLine()
{
    return infoPanel()->editedLine();
}

void TMyForm::firstHalfAcknowledged()
{
    m_device.firstHalfAcknowledged();
}

void TMyForm::firstHalfInDoubt(bool inDoubt)
{
    m_device.firstHalfInDoubt(inDoubt);
}

void TMyForm::deviceWorkStarts()
{
    if (!m_device.deviceWorkStarts())
        return;
    // The window takes no commands while the device holds the port: a menu
    // still open is closed (the menu of the chosen item has closed already).
    for (int i = 0; i < 8 && QApplication::activePopupWidget(); ++i)
        QApplication::activePopupWidget()->close();
}

void TMyForm::deviceWorkEnds()
{
    m_commands.deviceWorkEnds();
}

WaitEnd TMyForm::modalWait()
{
    return m_commands.modalWait();
}

} // namespace vv
