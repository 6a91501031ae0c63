// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <QPushButton>
#include <QThread>

#include <optional>
#include <type_traits>

namespace vv {

namespace {

// A device command runs on a worker thread; what it asks of the window is
// done on the window's thread. Questions and messages wait for their
// answer there; display changes are queued in order and the worker goes
// on, so that the transfer is not slowed by painting.
bool OffWindowThread(const QObject *window)
{
    return QThread::currentThread() != window->thread();
}

template <class F>
auto OnWindowThread(QObject *window, F work) -> decltype(work())
{
    using Result = decltype(work());
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(window, work, Qt::BlockingQueuedConnection);
    } else {
        std::optional<Result> result;
        QMetaObject::invokeMethod(
            window, [&] { result.emplace(work()); }, Qt::BlockingQueuedConnection);
        return std::move(*result);
    }
}

} // namespace

void TMyForm::showMessage(const QString &text)
{
    if (OffWindowThread(this))
        return OnWindowThread(this, [&] { showMessage(text); });
    if (m_endingFromOutside)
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
    if (OffWindowThread(this))
        return OnWindowThread(this, [&] { return askYesNo(text, title); });
    if (m_endingFromOutside)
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
    if (OffWindowThread(this))
        return OnWindowThread(this, [&] { return chooseSaveFile(filter); });
    UseQtLanguage(m_state.Texts);
    return m_dialogs.saveFile(this, filter);
}

std::optional<QString> TMyForm::chooseOpenFile(const QString &filter)
{
    if (OffWindowThread(this))
        return OnWindowThread(this, [&] { return chooseOpenFile(filter); });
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
    if (OffWindowThread(this))
        return OnWindowThread(this, [&] { setWindowTitle(title); });
    QMainWindow::setWindowTitle(title);
}

void TMyForm::showInfoQuestion(const QString &label, const QString &line)
{
    if (OffWindowThread(this))
        return later([=, this] { showInfoQuestion(label, line); });
    infoPanel()->showQuestion(label, line);
}

void TMyForm::showInfoTransfer(bool hideList, const QString &label, const QString &line)
{
    if (OffWindowThread(this))
        return later([=, this] { showInfoTransfer(hideList, label, line); });
    if (hideList && m_list)
        m_list->hide();
    infoPanel()->showTransfer(label, line);
    if (!m_commands.offThreadRunning())
        paintNow(); // the transfer blocks the thread: no event loop would paint
    // A transfer asked to stop keeps the stop button pressed.
    if (m_stopAsked)
        infoPanel()->stopButton()->setEnabled(false);
}

void TMyForm::setInfoLine(const QString &line)
{
    if (OffWindowThread(this))
        return later([=, this] { setInfoLine(line); });
    infoPanel()->setLine(line);
}

void TMyForm::showInfoEnd()
{
    if (OffWindowThread(this))
        return later([this] { showInfoEnd(); });
    infoPanel()->showEnd();
    if (!m_commands.offThreadRunning())
        paintNow();
}

void TMyForm::transferProgress(int done, int total)
{
    if (OffWindowThread(this))
        return later([=, this] { transferProgress(done, total); });
    infoPanel()->setProgress(done, total);
}

void TMyForm::transferAttempt(int attempt, int of)
{
    if (OffWindowThread(this))
        return later([=, this] { transferAttempt(attempt, of); });
    infoPanel()->setAttempt(attempt, of);
}

void TMyForm::commandPhase(int phase, int of, const QString &name)
{
    if (OffWindowThread(this))
        return later([=, this] { commandPhase(phase, of, name); });
    infoPanel()->setPhase(phase, of, name);
}

void TMyForm::keepInfoLineCurrent(std::function<QString()> line)
{
    if (OffWindowThread(this))
        return OnWindowThread(this, [&] { keepInfoLineCurrent(line); });
    infoPanel()->followLine(std::move(line));
}

std::optional<QString> TMyForm::editedInfoLine()
{
    if (OffWindowThread(this))
        return OnWindowThread(this, [this] { return editedInfoLine(); });
    return infoPanel()->editedLine();
}

void TMyForm::firstHalfAcknowledged()
{
    if (OffWindowThread(this))
        return later([this] { firstHalfAcknowledged(); });
    m_firstHalfTaken = true;
}

void TMyForm::deviceWorkStarts()
{
    if (OffWindowThread(this))
        return OnWindowThread(this, [this] { deviceWorkStarts(); });
    // A device command after an upload's acknowledged first half: the
    // upload has ended (its read-back follows only a whole upload).
    if (m_firstHalfTaken)
        m_uploadTaken = true;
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
    if (OffWindowThread(this))
        return later([this] { deviceWorkEnds(); });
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

void TMyForm::later(std::function<void()> work)
{
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

WaitEnd TMyForm::modalWait()
{
    if (OffWindowThread(this))
        return OnWindowThread(this, [this] { return modalWait(); });
    return m_commands.modalWait(m_state.WaitCode);
}

} // namespace vv
