#pragma once

#include "core/appstate.h"
#include "base/operatorui.h"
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

namespace vv {

class Dialogs;
class FramedGroupBox;
class InfoEditBox;
class ProgramListScreen;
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

    // Menu and control handlers.
    void Filements1Click();
    void FileBeolvass1Click();
    void Program11Click();
    void Program21Click();
    void DtumldLetltse1Click();
    void ProgramokLetltse1Click();
    void ProgramokBeolvassa1Click();
    void Nyelv1Click();
    void About1Click();
    void InfoOKButtonClick();
    void InfoCancelButtonClick();
    void CB_COMChange(int index);

    // The about box's text: eight lines, each ended by a line feed.
    static QString AboutText();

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
    void FormResize();
    void FormCloseQuery();
    void FormClose();
    void updatePortToolTip();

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
    QAction *m_about1 = nullptr;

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
