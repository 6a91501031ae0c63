// The main window as the operator interface of the operations it calls:
// its prompts are the toolkit's dialogs (through Dialogs, in Qt's own texts
// of the loaded language), its transfer display is the info panel, and its
// modal wait is the command runner's.

#include "ui/mainwindow.h"

#include "core/translations.h"
#include "ui/dialogs.h"
#include "ui/infopanel.h"
#include "ui/programlistscreen.h"

#include <QApplication>

namespace vv {

void TMyForm::showMessage(const QString &text)
{
    UseQtLanguage(m_state.Texts);
    // A close request that came while a device command blocked is taken
    // now: once the modal box is up, the window would not get it.
    if (m_commands.deviceWorkRunning())
        m_commands.takeWindowEventsWithoutInput();
    // Before the window is shown (start-up) a box of its own would sit over
    // its unplaced frame in a corner; it stands alone, centred on the screen.
    m_dialogs.message(isVisible() ? this : nullptr, kAppTitle, text);
}

bool TMyForm::askYesNo(const QString &text, const QString &title)
{
    UseQtLanguage(m_state.Texts);
    return m_dialogs.question(isVisible() ? this : nullptr, title, text);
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
    // The transfer blocks the thread: paint now, no event loop will. The
    // whole window, since a hidden list leaves its area to be painted.
    paintNow();
}

void TMyForm::setInfoLine(const QString &line)
{
    infoPanel()->setLine(line);
}

void TMyForm::showInfoEnd()
{
    infoPanel()->showEnd();
    paintNow();
}

void TMyForm::transferProgress(int done, int total)
{
    infoPanel()->setProgress(done, total);
}

void TMyForm::transferAttempt(int attempt, int of)
{
    infoPanel()->setAttempt(attempt, of);
}

void TMyForm::deviceWorkStarts()
{
    const bool first = !m_commands.deviceWorkRunning();
    m_commands.deviceWorkStarts();
    if (!first)
        return;
    // A menu still open would stay drawn over the window while the thread
    // blocks; the menu of the chosen item has closed already.
    for (int i = 0; i < 8 && QApplication::activePopupWidget(); ++i)
        QApplication::activePopupWidget()->close();
    paintNow();
}

void TMyForm::deviceWorkEnds()
{
    m_commands.deviceWorkEnds();
}

void TMyForm::paintNow()
{
    // Draws every control of the window anew and at once, over whatever a
    // closed menu or dialog left on the screen and with the captions set so
    // far: the port will block the thread before any event loop could.
    // Marking the window alone would repaint only what is not covered by
    // its controls.
    if (!isVisible())
        return;
    const QList<QWidget *> controls = findChildren<QWidget *>();
    for (QWidget *control : controls)
        control->update();
    repaint();
}

WaitEnd TMyForm::modalWait()
{
    return m_commands.modalWait(m_state.WaitCode);
}

} // namespace vv
