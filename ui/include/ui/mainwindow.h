#pragma once

#include "base/operatorui.h"
#include "core/appstate.h"
#include "device/devicecommands.h"
#include "device/seriallink.h"

#include <QMainWindow>
#include <QTranslator>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QUndoStack;

namespace vv {

class Dialogs;
class FramedGroupBox;
class InfoEditBox;
class ProgramListScreen;
class WeekView;
class SerialBackend;
class SystemClock;

// The configurator's one window. Every command starts from its menu bar and
// runs to its end inside its handler; commands that wait for the operator
// do so in modalWait(), which keeps the window working. The window is also
// the operator interface of every operation it calls.
class TMyForm : public QMainWindow, public OperatorUi {
    Q_OBJECT
public:
    // The backend, clock and dialogs must outlive the window.
    TMyForm(SerialBackend &backend, SystemClock &clock, Dialogs &dialogs, QWidget *parent = nullptr);
    ~TMyForm() override;

    // The start-up sequence: port list, program slots, settings, language,
    // port selection, opening the port. Runs once, before the window is
    // shown, so that its messages have a window to belong to.
    void startUp();

    // Places the window in the middle of the screen it will be shown on.
    void centreOnScreen();

    AppState &state() { return m_state; }
    SerialLink &link() { return m_link; }

    // The program list screen with the editor. It is built when first
    // needed, with the captions of the language applied so far.
    ProgramListScreen *programList();
    // The info panel of device commands and questions, built the first time
    // one of them shows it.
    QFrame *infoPanel();

    // OperatorUi
    void showMessage(const QString &text) override;
    bool askYesNo(const QString &text, const QString &title) override;
    std::optional<QString> chooseSaveFile(const QString &filter) override;
    std::optional<QString> chooseOpenFile(const QString &filter) override;
    void setWindowTitle(const QString &title) override;
    void showInfoQuestion(const QString &label, const QString &line) override;
    void showInfoTransfer(bool hideList, const QString &label, const QString &line) override;
    void setInfoLine(const QString &line) override;
    void showInfoEnd() override;
    void transferProgress(int done, int total) override;
    void transferAttempt(int attempt, int of) override;
    void deviceWorkStarts() override;
    void deviceWorkEnds() override;
    WaitEnd modalWait() override;

    // Puts the loaded language into the menus and the list screen. The
    // language loads have already switched the day display tables.
    void ApplyTexts();

    // Menu and control handlers, by the names of the window's components.
    void Filements1Click();        // File > save: save the programs to a file (F2)
    void FileBeolvass1Click();     // File > load: load the programs from a file (F3)
    void Program11Click();         // Programs > 1: open the list of bank 1 (F4)
    void Program21Click();         // Programs > 2: open the list of bank 2 (F5)
    void DtumldLetltse1Click();    // Device > clock: set the device clock from the PC's
    void ProgramokLetltse1Click(); // Device > upload: send the programs to the device
    void ProgramokBeolvassa1Click(); // Device > download: read the programs from the device
    void Nyelv1Click();            // Settings > language: load a language file
    void ProgramokEllenorzese1Click(); // Device > verify: compare the device's programs with the table
    void Portok1Click();           // Settings > ports: the ports dialog
    void About1Click();            // About: show the about box
    void WeekView1Click();         // Programs > week view: the week at a glance (F6)
    void Print1Click();            // File > print: the week and both banks, with a preview
    void Export1Click();           // File > export: CSV, PDF or PNG by the file's extension
    void Undo1Click();             // Programs > undo: take back the last program change
    void Redo1Click();             // Programs > redo: make it again
    void InfoOKButtonClick();      // info panel OK: answer the clock prompt with yes
    void InfoCancelButtonClick();  // info panel Cancel: answer the clock prompt with no
    void CB_COMChange(int index);  // port list: switch to the chosen port and keep it

    // The about box's text: eight lines, each ended by a line feed.
    static QString AboutText();

    // The one notification that the program table may have changed (a
    // store, a delete, a load, a download): records the change for undo
    // and shows it in the week view.
    void TableChanged();

    // The week view, once it has been opened; nullptr before.
    WeekView *weekView() const { return m_weekView; }
    QUndoStack *undoStack() const { return m_undoStack; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Runs a handler's work as one command: an error that escapes it is
    // shown and ends only that command; a close requested meanwhile is
    // carried out once the outermost command has returned.
    template <typename Work>
    void runCommand(Work &&work);
    void enterBusy();
    void leaveBusy();

    void buildWindow();
    void buildMenus();
    void setMenusEnabled(bool enabled);
    void FormResize();     // keeps the content at its built-in size in the top left corner
    void FormCloseQuery(); // the close question: offers to save unsaved programs
    void FormClose();      // closes the serial port at the end
    void updatePortToolTip();
    void buildTrustItems(); // verify, backup and ports items of the menus
    // After an undo or redo: the table as the stack left it, shown
    // everywhere; ModifiedFlag says whether it differs from the last saved
    // or loaded state.
    void tableRestored();
    void updateUndoActions();
    void updateAddedCaptions();
    void openSlot(int slot);

    // Device work: the whole window painted at once, before the thread
    // blocks on the port; and the window events that came meanwhile taken
    // in without the operator's input, so that a close request is kept.
    void paintNow();
    void takeWindowEventsWithoutInput();
    // Back to the built-in size when the frame was given another size
    // outside the maximised and full-screen states.
    void keepBuiltInSize();
    // Qt's own dialog texts in the language that the loaded language file
    // names, or in the system's language when it names none; the first
    // dialog sets them up if no language has been applied yet.
    void applyQtLanguage();
    void useQtLanguage();

    AppState m_state;
    SerialLink m_link;
    SystemClock &m_clock;
    Dialogs &m_dialogs;
    DeviceContext m_ctx;

    QWidget *m_client = nullptr;
    QFrame *m_panel1 = nullptr;
    FramedGroupBox *m_groupBox2 = nullptr;
    QComboBox *m_cbCom = nullptr;
    QFrame *m_infoPanel = nullptr;
    QLabel *m_infoLabel = nullptr;
    InfoEditBox *m_infoEdit = nullptr;
    QPushButton *m_infoOk = nullptr;
    QPushButton *m_infoCancel = nullptr;
    QProgressBar *m_infoProgress = nullptr;
    QLabel *m_infoAttempt = nullptr;
    ProgramListScreen *m_list = nullptr;

    QMenu *m_file1 = nullptr;
    QMenu *m_programok1 = nullptr;
    QMenu *m_letltes1 = nullptr;
    QMenu *m_belltsok1 = nullptr;
    QMenu *m_kszito1 = nullptr;
    QAction *m_filements1 = nullptr;
    QAction *m_fileBeolvass1 = nullptr;
    QAction *m_program11 = nullptr;
    QAction *m_program21 = nullptr;
    QAction *m_dtumldLetltse1 = nullptr;
    QAction *m_programokLetltse1 = nullptr;
    QAction *m_programokBeolvassa1 = nullptr;
    QAction *m_nyelv1 = nullptr;
    QAction *m_programokEllenorzese1 = nullptr; // Letöltés: verify
    QAction *m_ellenorzesFeltoltesUtan1 = nullptr; // Beállítások: verify after upload (checkable)
    QAction *m_mentesFeltoltesElott1 = nullptr;    // Beállítások: back up before upload (checkable)
    QAction *m_portok1 = nullptr;                  // Beállítások: ports
    QAction *m_about1 = nullptr;
    QAction *m_print1 = nullptr;
    QAction *m_export1 = nullptr;
    QAction *m_weekView1 = nullptr;
    QAction *m_undo1 = nullptr;
    QAction *m_redo1 = nullptr;
    // The keys of the week view, undo and redo: they stay on while the list
    // screen has the menus off, and work in the week view's window too.
    QAction *m_weekViewKey = nullptr;
    QAction *m_undoKey = nullptr;
    QAction *m_redoKey = nullptr;

    WeekView *m_weekView = nullptr;
    QUndoStack *m_undoStack = nullptr;
    ProgramTable m_undoBase{}; // the table as the last recorded change left it

    int m_busyDepth = 0;        // commands and waits running, nested
    bool m_closePending = false; // a close request waits for the commands to return
    bool m_closed = false;       // FormClose has run

    int m_deviceWork = 0;        // device commands holding the port, nested
    bool m_textsApplied = false; // ApplyTexts has run: a list built later takes the texts
    QTranslator m_qtTranslator;  // Qt's own texts, installed while it holds a language
    QString m_qtLanguage;        // the language m_qtTranslator was loaded for
    QSize m_sizeTakenBack;       // the last size keepBuiltInSize gave back
};

} // namespace vv
