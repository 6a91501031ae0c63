// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/operatorui.h"
#include "chart/weekchart.h"
#include "core/appstate.h"
#include "core/tablenotifier.h"
#include "device/portmap.h"
#include "device/seriallink.h"
#include "ui/commandrunner.h"
#include "ui/devicecommandcontroller.h"
#include "ui/mainmenu.h"
#include "ui/windowshutdown.h"
#include "ui/windowicon.h"

#include <QMainWindow>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFrame;
class QUndoStack;

namespace vv {

class DevicesWindow;
class Dialogs;
class InfoPanel;
class PortChoiceBox;
class ProgramHistory;
class ProgramListScreen;
class WeekView;
class SerialBackend;
class SystemClock;

// The configurator's one window: its widgets, its menu handlers and the
// operator interface of every operation it calls. Every command starts from
// its menu bar (MainMenu) and runs to its end inside its handler
// (CommandRunner); commands that wait for the operator do so in
// modalWait(), which keeps the window working. Its prompts are the
// toolkit's dialogs, its transfer display is the info panel (InfoPanel).
// The device commands and the port are the DeviceCommandController's, which
// the handlers of the Device menu call; how the window ends (a close
// request, a stop signal, the session's end, the recovery file) is the
// WindowShutdown's, which asks the window only for its dialogs and its last
// step. The window holds the application state and the notifier of its
// program table, which the history (ProgramHistory), the list screen and
// the week view follow.
class TMyForm : public QMainWindow, public OperatorUi, private ClosingWindow {
    Q_OBJECT
public:
    // The backend, clock and dialogs must outlive the window.
    TMyForm(SerialBackend &backend, SystemClock &clock, Dialogs &dialogs, QWidget *parent = nullptr);
    ~TMyForm() override;

    // The start-up sequence: port list, program slots, settings, language,
    // port selection, opening the port. Runs once, before the window is
    // shown, so that its messages have a window to belong to. The port
    // opens on a thread of its own; `meanwhile` (the window's placing) runs
    // while it does, and the open is over when startUp() returns.
    void startUp(const std::function<void()> &meanwhile = {});

    // Loads a program file named when the program was started, and shows
    // bank 1 of it, as File > load does with a chosen file.
    void openProgramFile(const QString &path);

    // Places the window in the middle of the screen it will be shown on.
    void centreOnScreen();

    AppState &state() { return m_state; }
    SerialLink &link() { return m_link; }
    // The port's device commands, and the port's loans to the Devices window.
    DeviceCommandController &deviceCommands() { return m_device; }
    // The one announcement of a changed program table.
    ProgramTableNotifier &tableNotifier() { return m_tableNotifier; }
    CommandRunner &commands() { return m_commands; }

    // The program list screen with the editor. It is built when first
    // needed, with the captions of the language applied so far.
    ProgramListScreen *programList();
    // The info panel of device commands and questions, built the first time
    // one of them shows it.
    InfoPanel *infoPanel();

    // OperatorPrompts
    void showMessage(const QString &text) override;
    bool askYesNo(const QString &text, const QString &title) override;
    std::optional<QString> chooseSaveFile(const QString &filter) override;
    std::optional<QString> chooseOpenFile(const QString &filter) override;
    std::optional<QString> chooseSaveFileAndFilter(const QString &filter, int &chosenFilter) override;
    void setWindowTitle(const QString &title) override;
    // TransferDisplay
    void showInfoQuestion(const QString &label, const QString &line) override;
    void showInfoTransfer(bool hideList, const QString &label, const QString &line) override;
    void setInfoLine(const QString &line) override;
    void showInfoEnd() override;
    void transferProgress(int done, int total) override;
    void transferAttempt(int attempt, int of) override;
    void keepInfoLineCurrent(std::function<QString()> line) override;
    std::optional<QString> editedInfoLine() override;
    void commandPhase(int phase, int of, const QString &name) override;
    void firstHalfAcknowledged() override;
    void firstHalfInDoubt(bool inDoubt) override;
    void deviceWorkStarts() override;
    void deviceWorkEnds() override;
    // OperatorWait
    WaitEnd modalWait() override;

    // Puts the loaded language into the menus and the list screen. The
    // language loads have already switched the day display tables.
    void ApplyTexts();

    // Menu and control handlers, by the names of the window's components.
    void Filements1Click();          // File > save: save the programs to a file (F2)
    void FileBeolvass1Click();       // File > load: load the programs from a file (F3)
    void Program11Click();           // Programs > 1: open the list of bank 1 (F4)
    void Program21Click();           // Programs > 2: open the list of bank 2 (F5)
    void DtumldLetltse1Click();      // Device > clock: set the device clock from the PC's
    void ProgramokLetltse1Click();   // Device > upload: send the programs to the device
    void ProgramokBeolvassa1Click(); // Device > download: read the programs from the device
    void Nyelv1Click();              // Settings > language: load a language file
    void About1Click();              // About: show the about box
    void InfoOKButtonClick();        // info panel OK: answer the clock prompt with yes
    void InfoCancelButtonClick();    // info panel Cancel: answer the clock prompt with no
    void CB_COMChange(int index);    // port list: switch to the chosen port and keep it

    // Handlers of the added items.
    void verifyProgramsClicked(); // Device > verify: compare the device's programs with the table
    void portsClicked();          // Settings > ports: the ports dialog
    void devicesClicked();        // Device > devices: the Devices window of the devices file (F7)
    // Without a ports file and with one USB serial adapter plugged in,
    // asks whether COM1 should be that adapter, and maps it when so.
    void offerUsbAdapter(const std::vector<DetectedPort> &detected);
    void weekViewClicked();            // Programs > week view: the week at a glance (F6)
    void sunTimesClicked();            // Programs > sun times: a sun rule's week into its rows
    void sunAgainClicked();            // Programs > sun rows of this week: the kept rules computed again
    // Marks the rows of the program file's kept sun rules in the list and
    // the week view.
    void showSunRows();
    void printClicked();               // File > print: the week and both banks, with a preview
    void printBanks(BankFilter banks); // the same for the banks the week view shows
    void exportClicked();              // File > export: CSV, PDF or PNG as the dialog's filter chose
    void importClicked();              // File > import: the programs of a CSV table in place of the table
    void compareFileClicked();         // File > compare: the table against a program file, as verify shows it
    void restoreBackupClicked();       // Device > restore: a backup's programs in place of the table
    void undoClicked();                // Programs > undo: take back the last program change
    void redoClicked();                // Programs > redo: make it again

    // The transfer's Cancel button (and Escape): stops the running device
    // command at once; the port is put back and the operator told what it
    // means.
    void stopTransferClicked() override;
    // How the window ends: a close request, a stop signal, the session's
    // end, and the recovery file they leave.
    WindowShutdown &shutdown() { return m_shutdown; }

    // Whether a device command runs on the worker thread now.
    bool transferRunning() const { return m_commands.offThreadRunning(); }

    // The about box's text: eight lines, each ended by a line feed.
    static QString AboutText();

    // The week view, once it has been opened; nullptr before.
    WeekView *weekView() const { return m_weekView; }
    DevicesWindow *devicesWindow() const { return m_devices; }
    QUndoStack *undoStack() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildWindow();
    void connectMenus();
    void FormResize();     // keeps the content at its built-in size in the top left corner
    // ClosingWindow: what the window's end asks of the window itself.
    bool askToStopTransfer(const QString &question) override;
    bool FormCloseQuery() override; // the close question: offers to save unsaved programs; false: the window stays
    void FormClose() override;      // closes the serial port at the end
    // A question with Yes, No and Cancel (or Escape): nullopt for Cancel.
    std::optional<bool> askYesNoOrCancel(const QString &text, const QString &title);
    void updateUndoActions();
    void openSlot(int slot);
    // Back to the built-in size when the frame was given another size
    // outside the maximised and full-screen states.
    void keepBuiltInSize();
    // On a screen whose free area is smaller than the window, the client
    // area goes into a scroll area and the window takes the size of that
    // free area: nothing is cut, the bottom is reached by scrolling.
    void fitOnScreen(const QRect &available);

    AppState m_state;
    ProgramTableNotifier m_tableNotifier;
    SystemClock &m_clock;
    Dialogs &m_dialogs;
    CommandRunner m_commands;
    DeviceCommandController m_device;
    SerialLink &m_link; // the device commands' port
    WindowShutdown m_shutdown;

    QWidget *m_client = nullptr;
    QFrame *m_content = nullptr;           // Panel1
    PortChoiceBox *m_portChoice = nullptr; // GroupBox2 with CB_COM
    InfoPanel *m_infoPanel = nullptr;      // InfoPanel
    ProgramListScreen *m_list = nullptr;   // ListaPanel
    std::unique_ptr<MainMenu> m_menu;      // MainMenu1
    ProgramHistory *m_history = nullptr;
    WeekView *m_weekView = nullptr;
    DevicesWindow *m_devices = nullptr; // made on first use

    bool m_textsApplied = false; // ApplyTexts has run: a list built later takes the texts
    QSize m_sizeTakenBack;       // the last size keepBuiltInSize gave back
    QSize m_screenFitSize;       // the largest size on a small screen (fitOnScreen); invalid otherwise

    // Once shown: the frame within the screen's free area; `again` after a
    // first try that the window manager placed otherwise.
    void keepFrameOnScreen(bool again);

    // Start-up's look at the system's serial ports, off this thread.
    void lookAtPortsOffThread();
    void portsLookedAt(const std::array<ComPortState, kComPortCount> &ports, const std::vector<DetectedPort> &detected);
    std::unique_ptr<QThread> m_portLook;
    bool m_portsLookedAt = false;                      // the port list's tooltips are filled
    std::optional<std::vector<DetectedPort>> m_adapterOfferDue; // found before the window was shown
};

} // namespace vv
