#include "ui/mainwindow.h"

#include "base/textwriter.h"
#include "base/version.h"
#include "chart/report.h"
#include "core/languageload.h"
#include "core/programfilecommands.h"
#include "core/backups.h"
#include "core/preferences.h"
#include "core/settings.h"
#include "device/checkedupload.h"
#include "device/portmap.h"
#include "device/verify.h"
#include "lang/addedtexts.h"
#include "lang/textids.h"
#include "programs/programfile.h"
#include "programs/programtable.h"
#include "programs/schedulereport.h"
#include "ui/dialogs.h"
#include "lang/textids.h"
#include "ui/framedgroupbox.h"
#include "ui/portsdialog.h"
#include "ui/programlistscreen.h"
#include "ui/reportprinter.h"
#include "ui/verifydialog.h"
#include "ui/weekview.h"
#include "ui/windowicon.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QUndoStack>

#include <array>
#include <exception>
#include <functional>
#include <utility>

namespace vv {

namespace {

constexpr int kClientWidth = 722;
constexpr int kClientHeight = 612;
constexpr int kInfoWidth = 330;
constexpr int kInfoHeight = 150;
constexpr int kInfoTransferHeight = 100; // cuts the two buttons off
constexpr int kInfoTypingLimit = 5;

// A frame given another size goes back to the built-in one once it has
// kept that size this long: a window manager that maximises reports the
// new size and the new state one after the other.
constexpr int kSizeSettleMs = 200;

const QString kAppTitle = QStringLiteral("Vorevudoder");

const QColor kTeal(0x00, 0x80, 0x80);
const QColor kAqua(0x00, 0xFF, 0xFF);

QFont PanelFont()
{
    QFont font;
    font.setPixelSize(13);
    return font;
}

void FillBackground(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// Calls a function when a tooltip is about to be shown on the watched
// widget, so that the tooltip tells how things are at that moment.
class ToolTipRefresher : public QObject {
public:
    ToolTipRefresher(QObject *parent, std::function<void()> refresh)
        : QObject(parent)
        , m_refresh(std::move(refresh))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip)
            m_refresh();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_refresh;
};

// Changes of the whole program table kept for undo, as the table before
// and after: 101 slots are cheap to copy.
constexpr int kUndoLimit = 200;

class TableChange : public QUndoCommand {
public:
    TableChange(ProgramTable &table, const ProgramTable &before, const ProgramTable &after)
        : m_table(table), m_before(before), m_after(after)
    {
    }
    void undo() override { m_table = m_before; }
    void redo() override
    {
        // Pushing the change runs redo once; the table already holds it.
        if (m_done) {
            m_done = false;
            return;
        }
        m_table = m_after;
    }

private:
    ProgramTable &m_table;
    ProgramTable m_before;
    ProgramTable m_after;
    bool m_done = true;
};

// A caption with its key shown at the right of the menu item; the key
// itself belongs to an action of the window.
QString WithKey(const QString &caption, const QKeySequence &key)
{
    return caption + QLatin1Char('\t') + key.toString(QKeySequence::NativeText);
}

const QString kExportFilter = QStringLiteral("CSV (*.csv)|*.csv|PDF (*.pdf)|*.pdf|PNG (*.png)|*.png");

// Keeps the operator's input from the widgets while a device command takes
// in window events: the command lets the window take a close request, not
// start anything else.
class InputBlocker : public QObject {
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
        }
    }
};

} // namespace

// The info panel's text line: the operator may type at most five
// characters, while the system puts in lines of any length. A typed change
// that makes the text longer than the limit, and longer than it was, is
// taken back.
class InfoEditBox : public QLineEdit {
public:
    explicit InfoEditBox(QWidget *parent)
        : QLineEdit(parent)
    {
        connect(this, &QLineEdit::textEdited, this, [this](const QString &typed) {
            if (typed.size() > kInfoTypingLimit && typed.size() > m_accepted.size()) {
                const int cursor = cursorPosition() - int(typed.size() - m_accepted.size());
                setText(m_accepted);
                setCursorPosition(qMax(0, cursor));
                return;
            }
            m_accepted = typed;
        });
    }

    void setSystemText(const QString &text)
    {
        m_accepted = text;
        setText(text);
    }

private:
    QString m_accepted;
};

TMyForm::TMyForm(SerialBackend &backend, SystemClock &clock, Dialogs &dialogs, QWidget *parent)
    : QMainWindow(parent)
    , m_link(backend, *this)
    , m_clock(clock)
    , m_dialogs(dialogs)
    , m_ctx{m_state, m_link, *this, m_clock}
{
    setObjectName(QStringLiteral("TMyForm"));
    QMainWindow::setWindowTitle(kAppTitle);
    setWindowIcon(WindowIcon());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    FillBackground(this, kTeal);
    m_undoStack = new QUndoStack(this);
    m_undoStack->setUndoLimit(kUndoLimit);
    buildWindow();
    buildMenus();
}

TMyForm::~TMyForm()
{
    // The undo stack reports its last change as it is cleared, to a
    // handler of this window: it goes while the window is still whole.
    delete m_undoStack;
    m_undoStack = nullptr;
    // The screens refer to the state and the link, which go before the
    // base class deletes its children: delete them while both still exist.
    delete m_client;
    m_client = nullptr;
    if (!m_closed)
        m_link.ClosePort();
}

void TMyForm::buildWindow()
{
    // Client area of the built-in size. It may grow when the window is
    // maximised; any other size is taken back (keepBuiltInSize), so the
    // frame cannot be dragged to another size.
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("ClientArea"));
    m_client->setMinimumSize(kClientWidth, kClientHeight);
    FillBackground(m_client, kTeal);
    m_client->installEventFilter(this);
    setCentralWidget(m_client);

    m_panel1 = new QFrame(m_client);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    m_panel1->setFrameShape(QFrame::NoFrame);
    m_panel1->setGeometry(0, 0, kClientWidth, kClientHeight);
    FillBackground(m_panel1, kTeal);

    // The port list and the info panel's controls take the 13-pixel font
    // from their frame and panel as they are made: a font set on the port
    // list afterwards would build its drop-down list at once.
    const QFont font = PanelFont();

    m_groupBox2 = new FramedGroupBox(QStringLiteral("Serial Port:"), m_panel1);
    m_groupBox2->setObjectName(QStringLiteral("GroupBox2"));
    m_groupBox2->setFont(font);
    m_groupBox2->setGeometry(546, 500, 100, 50);

    m_cbCom = new QComboBox(m_groupBox2);
    m_cbCom->setObjectName(QStringLiteral("CB_COM"));
    m_cbCom->setEditable(false);
    m_cbCom->setGeometry(10, 20, 75, qMin(m_cbCom->sizeHint().height(), 28));
    // activated is the operator's choice only; selections made by the
    // program do not switch the port.
    connect(m_cbCom, &QComboBox::activated, this, [this](int index) { CB_COMChange(index); });

    // The info panel is hidden until a device command or a question needs
    // it, and is made then (infoPanel).
}

QFrame *TMyForm::infoPanel()
{
    if (m_infoPanel)
        return m_infoPanel;
    const QFont font = PanelFont();
    m_infoPanel = new QFrame(m_panel1);
    m_infoPanel->setObjectName(QStringLiteral("InfoPanel"));
    m_infoPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_infoPanel->setLineWidth(1);
    m_infoPanel->setAutoFillBackground(true);
    m_infoPanel->setFont(font);
    m_infoPanel->setGeometry(200, 46, kInfoWidth, kInfoHeight);
    m_infoPanel->installEventFilter(this);

    m_infoLabel = new QLabel(m_infoPanel);
    m_infoLabel->setObjectName(QStringLiteral("InfoLabel"));
    m_infoLabel->setAlignment(Qt::AlignCenter);
    m_infoLabel->setGeometry(10, 10, 310, 20);

    m_infoEdit = new InfoEditBox(m_infoPanel);
    m_infoEdit->setObjectName(QStringLiteral("InfoEdit"));
    m_infoEdit->setGeometry(10, 50, 310, 26);
    {
        QPalette palette = m_infoEdit->palette();
        palette.setColor(QPalette::Base, kAqua);
        palette.setColor(QPalette::Text, Qt::black);
        m_infoEdit->setPalette(palette);
    }

    m_infoOk = new QPushButton(QStringLiteral("OK"), m_infoPanel);
    m_infoOk->setObjectName(QStringLiteral("InfoOKButton"));
    m_infoOk->setGeometry(10, 100, 120, 25);
    m_infoOk->setDefault(true);
    m_infoOk->setAutoDefault(true);
    connect(m_infoOk, &QPushButton::clicked, this, [this] { InfoOKButtonClick(); });

    m_infoCancel = new QPushButton(QStringLiteral("Cancel"), m_infoPanel);
    m_infoCancel->setObjectName(QStringLiteral("InfoCancelButton"));
    m_infoCancel->setGeometry(200, 100, 120, 25);
    m_infoCancel->setAutoDefault(true); // Enter presses it only while it has the focus
    connect(m_infoCancel, &QPushButton::clicked, this, [this] { InfoCancelButtonClick(); });

    // How far a transfer has got: the bytes of the command's total, and on
    // a retry the attempt under way. Both sit below the text line, in the
    // part of the panel that its transfer height leaves.
    m_infoProgress = new QProgressBar(m_infoPanel);
    m_infoProgress->setObjectName(QStringLiteral("InfoProgress"));
    m_infoProgress->setGeometry(10, 82, 270, 12);
    m_infoProgress->setTextVisible(false);
    m_infoProgress->setRange(0, 1);
    m_infoProgress->hide();

    m_infoAttempt = new QLabel(m_infoPanel);
    m_infoAttempt->setObjectName(QStringLiteral("InfoAttempt"));
    m_infoAttempt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_infoAttempt->setGeometry(285, 78, 35, 20);
    m_infoAttempt->hide();

    m_infoPanel->hide();
    // The list screen, when it is there, lies above the info panel.
    if (m_list)
        m_infoPanel->stackUnder(m_list);
    return m_infoPanel;
}

ProgramListScreen *TMyForm::programList()
{
    if (m_list)
        return m_list;
    // Built last, the list screen lies above the info panel and the port
    // frame.
    m_list = new ProgramListScreen(m_state, *this, m_panel1);
    m_list->setGeometry(1, 1, 720, 610);
    m_list->hide();
    m_list->raise();
    connect(m_list, &ProgramListScreen::menusEnabledChanged, this, [this](bool enabled) { setMenusEnabled(enabled); });
    connect(m_list, &ProgramListScreen::tableChanged, this, &TMyForm::TableChanged);
    if (m_textsApplied)
        m_list->applyTexts(m_state.Texts);
    return m_list;
}

void TMyForm::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // The menus share the panel's 13-pixel font: the window's first paint
    // then sets up one font instead of two.
    const QFont font = PanelFont();
    bar->setFont(font);

    auto addMenu = [bar, &font](const char *name, const QString &caption) {
        QMenu *menu = bar->addMenu(caption);
        menu->setFont(font);
        menu->setObjectName(QLatin1String(name));
        menu->menuAction()->setObjectName(QLatin1String(name));
        return menu;
    };
    auto addItem = [this](QMenu *menu, const char *name, const QString &caption, int key, void (TMyForm::*handler)()) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        if (key != 0)
            action->setShortcut(QKeySequence(key));
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return action;
    };

    m_file1 = addMenu("File1", QStringLiteral("&File"));
    m_filements1 = addItem(m_file1, "Filements1", QStringLiteral("&File mentés"), Qt::Key_F2, &TMyForm::Filements1Click);
    m_fileBeolvass1 =
        addItem(m_file1, "FileBeolvass1", QStringLiteral("&File Beolvasás"), Qt::Key_F3, &TMyForm::FileBeolvass1Click);

    m_programok1 = addMenu("Programok1", QStringLiteral("&Programok"));
    m_program11 = addItem(m_programok1, "Program11", QStringLiteral("Program 1"), Qt::Key_F4, &TMyForm::Program11Click);
    m_program21 = addItem(m_programok1, "Program21", QStringLiteral("Program 2"), Qt::Key_F5, &TMyForm::Program21Click);

    m_letltes1 = addMenu("Letltes1", QStringLiteral("&Letöltés"));
    m_dtumldLetltse1 = addItem(m_letltes1, "DtumldLetltse1", QStringLiteral("Dátum / ldö Letöltése"), 0,
                               &TMyForm::DtumldLetltse1Click);
    m_programokLetltse1 = addItem(m_letltes1, "ProgramokLetltse1", QStringLiteral("Programok Letöltése"), 0,
                                  &TMyForm::ProgramokLetltse1Click);
    m_programokBeolvassa1 = addItem(m_letltes1, "ProgramokBeolvassa1", QStringLiteral("Programok Beolvasása"), 0,
                                    &TMyForm::ProgramokBeolvassa1Click);

    m_belltsok1 = addMenu("Belltsok1", QStringLiteral("&Beállítások"));
    m_nyelv1 = addItem(m_belltsok1, "Nyelv1", QStringLiteral("&Nyelv"), 0, &TMyForm::Nyelv1Click);

    m_kszito1 = addMenu("Kszito1", QStringLiteral("&Készítö"));
    m_about1 = addItem(m_kszito1, "About1", QStringLiteral("&Készítö"), 0, &TMyForm::About1Click);

    // Added items: printing and export in the file menu; the week view,
    // undo and redo in the program menu. The week view's, undo's and redo's
    // keys are the window's own, so that they keep working while the list
    // screen has switched the menus off.
    m_file1->addSeparator();
    m_print1 = addItem(m_file1, "Print1", AddedText(m_state.Texts, txt::MenuPrint), 0, &TMyForm::Print1Click);
    m_print1->setShortcut(QKeySequence::Print);
    m_export1 = addItem(m_file1, "Export1", AddedText(m_state.Texts, txt::MenuExport), 0, &TMyForm::Export1Click);
    m_programok1->addSeparator();
    m_weekView1 = addItem(m_programok1, "WeekView1", QString(), 0, &TMyForm::WeekView1Click);
    m_undo1 = addItem(m_programok1, "Undo1", QString(), 0, &TMyForm::Undo1Click);
    m_redo1 = addItem(m_programok1, "Redo1", QString(), 0, &TMyForm::Redo1Click);

    auto addKey = [this](const QList<QKeySequence> &keys, void (TMyForm::*handler)()) {
        auto *action = new QAction(this);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::ApplicationShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return action;
    };
    m_weekViewKey = addKey({QKeySequence(Qt::Key_F6)}, &TMyForm::WeekView1Click);
    m_undoKey = addKey(QKeySequence::keyBindings(QKeySequence::Undo), &TMyForm::Undo1Click);
    m_redoKey = addKey(QKeySequence::keyBindings(QKeySequence::Redo), &TMyForm::Redo1Click);
    m_weekViewKey->setObjectName(QStringLiteral("WeekViewKey"));
    m_undoKey->setObjectName(QStringLiteral("UndoKey"));
    m_redoKey->setObjectName(QStringLiteral("RedoKey"));
    connect(m_undoStack, &QUndoStack::indexChanged, this, [this] { updateUndoActions(); });
    updateAddedCaptions();
    updateUndoActions();
    buildTrustItems();
}

void TMyForm::updateAddedCaptions()
{
    const TextTable &t = m_state.Texts;
    m_print1->setText(AddedText(t, txt::MenuPrint));
    m_export1->setText(AddedText(t, txt::MenuExport));
    m_weekView1->setText(WithKey(AddedText(t, txt::MenuWeekView), QKeySequence(Qt::Key_F6)));
    m_undo1->setText(WithKey(AddedText(t, txt::MenuUndo), QKeySequence(QKeySequence::Undo)));
    m_redo1->setText(WithKey(AddedText(t, txt::MenuRedo), QKeySequence(QKeySequence::Redo)));
}

void TMyForm::updateUndoActions()
{
    const bool menusOn = m_programok1->menuAction()->isEnabled();
    m_undo1->setEnabled(menusOn && m_undoStack->canUndo());
    m_redo1->setEnabled(menusOn && m_undoStack->canRedo());
    m_undoKey->setEnabled(m_undoStack->canUndo());
    m_redoKey->setEnabled(m_undoStack->canRedo());
}

void TMyForm::buildTrustItems()
{
    const TextTable builtIn; // empty: the built-in captions
    m_programokEllenorzese1 = new QAction(AddedText(builtIn, txt::MenuDeviceVerify), this);
    m_programokEllenorzese1->setObjectName(QStringLiteral("ProgramokEllenorzese1"));
    m_letltes1->addAction(m_programokEllenorzese1);
    connect(m_programokEllenorzese1, &QAction::triggered, this, [this] { ProgramokEllenorzese1Click(); });

    m_belltsok1->addSeparator();
    auto addPreference = [this](const char *name, int text, void (Preferences::*set)(bool)) {
        QAction *action = m_belltsok1->addAction(AddedText(TextTable(), text));
        action->setObjectName(QLatin1String(name));
        action->setCheckable(true);
        action->setChecked(true);
        // Kept at once, beside the settings file, for the next run.
        connect(action, &QAction::toggled, this, [set](bool on) {
            Preferences preferences;
            (preferences.*set)(on);
        });
        return action;
    };
    m_ellenorzesFeltoltesUtan1 =
        addPreference("EllenorzesFeltoltesUtan1", txt::MenuSettingsVerify, &Preferences::setVerifyAfterUpload);
    m_mentesFeltoltesElott1 =
        addPreference("MentesFeltoltesElott1", txt::MenuSettingsBackup, &Preferences::setBackupBeforeUpload);
    m_belltsok1->addSeparator();
    m_portok1 = new QAction(AddedText(builtIn, txt::MenuSettingsPorts), this);
    m_portok1->setObjectName(QStringLiteral("Portok1"));
    m_belltsok1->addAction(m_portok1);
    connect(m_portok1, &QAction::triggered, this, [this] { Portok1Click(); });

    // A device plugged in or out since start-up shows in the port list's
    // tooltip the next time it is shown.
    m_cbCom->installEventFilter(new ToolTipRefresher(m_cbCom, [this] { updatePortToolTip(); }));
}

void TMyForm::setMenusEnabled(bool enabled)
{
    // A disabled menu still lets its items' shortcut keys through, so the
    // items are switched with it.
    for (QMenu *menu : {m_file1, m_programok1, m_letltes1, m_belltsok1, m_kszito1}) {
        menu->menuAction()->setEnabled(enabled);
        for (QAction *action : menu->actions())
            action->setEnabled(enabled);
    }
    updateUndoActions();
}

void TMyForm::centreOnScreen()
{
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    adjustSize();
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void TMyForm::startUp()
{
    m_cbCom->clear();
    static_assert(kComPortCount == kPortCount);
    for (int k = 0; k < kPortCount; ++k)
        m_cbCom->addItem(QStringLiteral("COM%1").arg(k + 1));

    for (m_state.CurrentSlot = 0; m_state.CurrentSlot < kSlotCount; ++m_state.CurrentSlot)
        ResetSlot(m_state.Programs, m_state.CurrentSlot);
    m_state.CurrentSlot = 0;

    ReadSettings(m_state, *this);
    {
        const QSignalBlocker blocker(m_cbCom);
        m_cbCom->setCurrentIndex(m_state.PortIndex);
    }
    {
        // The preferences file lies beside the settings file just read.
        const Preferences preferences;
        const QSignalBlocker verifyBlocker(m_ellenorzesFeltoltesUtan1);
        const QSignalBlocker backupBlocker(m_mentesFeltoltesElott1);
        m_ellenorzesFeltoltesUtan1->setChecked(preferences.verifyAfterUpload());
        m_mentesFeltoltesElott1->setChecked(preferences.backupBeforeUpload());
    }

    // Applying the texts gives the port list its tooltips as well.
    if (LoadStartupLanguage(m_state, *this))
        ApplyTexts();
    else
        updatePortToolTip();

    m_link.setPortName(QStringLiteral("COM%1").arg(m_state.PortIndex + 1));
    m_link.OpenPortAtStartUp();

    // Undo goes back as far as the table that start-up made.
    m_undoBase = m_state.Programs;
    m_undoStack->clear();
}

void TMyForm::updatePortToolTip()
{
    // What each port maps to now (one reading of the ports file), and
    // whether that device is there.
    const std::array<ComPortState, kComPortCount> ports = ComPortStates();
    for (int k = 0; k < m_cbCom->count() && k < kComPortCount; ++k) {
        const QString name = m_cbCom->itemText(k);
        const QString &device = ports[size_t(k)].device;
        const int presence = ports[size_t(k)].present ? txt::PortPresent : txt::PortMissing;
        m_cbCom->setItemData(k, name + QStringLiteral(": ") + device + QStringLiteral(" (")
                                    + AddedText(m_state.Texts, presence) + QLatin1Char(')'),
                             Qt::ToolTipRole);
    }
    m_cbCom->setToolTip(m_cbCom->itemData(m_cbCom->currentIndex(), Qt::ToolTipRole).toString());
}

void TMyForm::ApplyTexts()
{
    const TextTable &t = m_state.Texts;
    m_file1->setTitle(t.text(txt::MenuFile));
    m_filements1->setText(t.text(txt::MenuFileSave));
    m_fileBeolvass1->setText(t.text(txt::MenuFileLoad));
    m_programok1->setTitle(t.text(txt::MenuPrograms));
    m_program11->setText(t.text(txt::MenuProgramBank1));
    m_program21->setText(t.text(txt::MenuProgramBank2));
    m_letltes1->setTitle(t.text(txt::MenuDevice));
    m_dtumldLetltse1->setText(t.text(txt::MenuDeviceClock));
    m_programokLetltse1->setText(t.text(txt::MenuDeviceUpload));
    m_programokBeolvassa1->setText(t.text(txt::MenuDeviceDownload));
    m_kszito1->setTitle(t.text(txt::MenuAbout));
    m_about1->setText(t.text(txt::MenuAboutItem));
    m_belltsok1->setTitle(t.text(txt::MenuSettings));
    m_nyelv1->setText(t.text(txt::MenuSettingsLanguage));
    updateAddedCaptions();
    m_programokEllenorzese1->setText(AddedText(t, txt::MenuDeviceVerify));
    m_ellenorzesFeltoltesUtan1->setText(AddedText(t, txt::MenuSettingsVerify));
    m_mentesFeltoltesElott1->setText(AddedText(t, txt::MenuSettingsBackup));
    m_portok1->setText(AddedText(t, txt::MenuSettingsPorts));
    updatePortToolTip();

    m_textsApplied = true;
    if (m_list)
        m_list->applyTexts(t);
    if (m_weekView)
        m_weekView->applyTexts();
    applyQtLanguage();
}

void TMyForm::useQtLanguage()
{
    // Qt's own texts speak the system's language until a language file
    // names another; nothing shows them before the first dialog.
    if (m_qtLanguage.isEmpty())
        applyQtLanguage();
}

void TMyForm::applyQtLanguage()
{
    // The language file names its language in entry 0 ("hu", "en"); one
    // that names none, or no locale Qt knows, keeps the system's language.
    const QString named = m_state.Texts.text(txt::LanguageName).trimmed();
    QLocale locale(named);
    if (named.isEmpty() || locale.language() == QLocale::C)
        locale = QLocale::system();
    if (locale.name() == m_qtLanguage)
        return;
    m_qtLanguage = locale.name();
    QCoreApplication::removeTranslator(&m_qtTranslator);
    // Qt's texts are written in English: there is nothing to load for it.
    if (locale.language() == QLocale::English || locale.language() == QLocale::C)
        return;
    if (m_qtTranslator.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&m_qtTranslator);
}

// ---- commands ----

void TMyForm::enterBusy()
{
    ++m_busyDepth;
}

void TMyForm::leaveBusy()
{
    if (--m_busyDepth == 0 && m_closePending)
        QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

template <typename Work>
void TMyForm::runCommand(Work &&work)
{
    // One device command at a time: none starts while another holds the port.
    if (m_closePending || m_closed || m_deviceWork > 0)
        return;
    enterBusy();
    try {
        std::forward<Work>(work)();
    } catch (const std::exception &error) {
        showMessage(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        showMessage(QStringLiteral("Unknown error"));
    }
    leaveBusy();
}

void TMyForm::Filements1Click()
{
    runCommand([this] {
        if (SaveProgramFile(m_state, *this))
            m_undoStack->setClean();
    });
}

void TMyForm::FileBeolvass1Click()
{
    runCommand([this] {
        // The list opens whatever the load did, also after a cancelled
        // dialog; only a word that is not a number ends the command here.
        // A load that stopped part-way has changed the table too.
        const LoadOutcome outcome = LoadProgramFile(m_state, *this);
        TableChanged();
        if (outcome == LoadOutcome::Loaded)
            m_undoStack->setClean();
        if (outcome != LoadOutcome::ConversionError)
            programList()->OpenProgramList(1);
    });
}

void TMyForm::Program11Click()
{
    runCommand([this] { programList()->OpenProgramList(1); });
}

void TMyForm::Program21Click()
{
    runCommand([this] { programList()->OpenProgramList(2); });
}

void TMyForm::DtumldLetltse1Click()
{
    runCommand([this] { PrepareClock(m_ctx); });
}

void TMyForm::ProgramokLetltse1Click()
{
    runCommand([this] {
        CheckedUploadOptions options;
        options.backup = m_mentesFeltoltesElott1->isChecked();
        options.backupFolder = DefaultBackupFolder();
        options.onBackupFailure = BackupFailurePolicy::Ask;
        options.verify = m_ellenorzesFeltoltesUtan1->isChecked();
        const CheckedUploadResult result = CheckedUpload(m_ctx, options);
        if (!result.verify || result.verify->outcome != VerifyOutcome::Different)
            return;
        // The device acknowledged, yet keeps something else: a failure.
        constexpr size_t kLinesShown = 10;
        QString text = AddedText(m_state.Texts, txt::VerifyAfterUploadFailed) + QStringLiteral("\n");
        const std::vector<SlotDifference> &differences = result.verify->differences;
        for (size_t i = 0; i < differences.size() && i < kLinesShown; ++i)
            text += QStringLiteral("\n") + DifferenceLine(m_state.Texts, differences[i]);
        if (differences.size() > kLinesShown)
            text += QStringLiteral("\n") + QChar(0x2026);
        showMessage(text);
    });
}

void TMyForm::ProgramokEllenorzese1Click()
{
    runCommand([this] {
        const VerifyResult result = VerifyPrograms(m_ctx, m_state.Programs);
        if (result.outcome == VerifyOutcome::DownloadFailed)
            return; // the download has shown its message
        VerifyDialog dialog(m_state.Texts, result, this);
        m_dialogs.run(dialog);
    });
}

void TMyForm::Portok1Click()
{
    runCommand([this] {
        PortsDialog dialog(m_state.Texts, ReadPortMapping(), DetectedPorts(), this);
        if (m_dialogs.run(dialog) != QDialog::Accepted)
            return;
        if (!WritePortMapping(dialog.mapping()))
            showMessage(AddedText(m_state.Texts, txt::PortsFileNotWritten));
        updatePortToolTip();
    });
}

void TMyForm::ProgramokBeolvassa1Click()
{
    runCommand([this] {
        const bool loaded = DownloadPrograms(m_ctx);
        TableChanged();
        if (loaded)
            programList()->OpenProgramList(1);
    });
}

void TMyForm::TableChanged()
{
    if (m_state.Programs != m_undoBase) {
        m_undoStack->push(new TableChange(m_state.Programs, m_undoBase, m_state.Programs));
        m_undoBase = m_state.Programs;
    }
    if (m_weekView)
        m_weekView->tableChanged();
}

void TMyForm::Undo1Click()
{
    if (!m_undoStack->canUndo() || m_closePending || m_closed)
        return;
    m_undoStack->undo();
    tableRestored();
}

void TMyForm::Redo1Click()
{
    if (!m_undoStack->canRedo() || m_closePending || m_closed)
        return;
    m_undoStack->redo();
    tableRestored();
}

void TMyForm::tableRestored()
{
    m_undoBase = m_state.Programs;
    m_state.ModifiedFlag = m_undoStack->isClean() ? 0 : 1;
    if (m_list)
        m_list->refresh();
    if (m_weekView)
        m_weekView->tableChanged();
}

void TMyForm::WeekView1Click()
{
    // Built when first opened, so that start-up does not pay for it.
    if (!m_weekView) {
        m_weekView = new WeekView(m_state, this);
        connect(m_weekView, &WeekView::programActivated, this, &TMyForm::openSlot);
    }
    m_weekView->show();
    m_weekView->raise();
    m_weekView->activateWindow();
}

void TMyForm::openSlot(int slot)
{
    activateWindow();
    raise();
    if (m_list && m_list->isOpen()) {
        m_list->showSlot(slot);
        return;
    }
    // The list runs its own wait: start it from the event loop, not from
    // inside the week view's mouse handler.
    QMetaObject::invokeMethod(
        this,
        [this, slot] {
            if (m_list && m_list->isOpen())
                m_list->showSlot(slot);
            else
                runCommand([this, slot] { programList()->OpenProgramList(BankOfSlot(slot), RowOfSlot(slot) - 1); });
        },
        Qt::QueuedConnection);
}

void TMyForm::Print1Click()
{
    runCommand([this] {
        ReportPrinter *printer = LoadReportPrinter();
        if (!printer) {
            showMessage(AddedText(m_state.Texts, txt::PrintingNotAvailable));
            return;
        }
        useQtLanguage();
        const ReportInput input{m_state.Programs, m_state.Texts, m_state.Display};
        printer->preview(
            this, WeekViewTitle(m_state.Texts), [](QPagedPaintDevice &pages) { SetUpReportPages(pages); },
            [&input](QPagedPaintDevice &pages) { PaintReport(pages, input); });
    });
}

void TMyForm::Export1Click()
{
    runCommand([this] {
        const std::optional<QString> chosen = chooseSaveFile(kExportFilter);
        if (!chosen)
            return;
        QString path = *chosen;
        const QString suffix = QFileInfo(path).suffix().toLower();
        const ReportInput input{m_state.Programs, m_state.Texts, m_state.Display};
        bool written = false;
        if (suffix == QLatin1String("pdf")) {
            written = WriteReportPdf(path, input);
        } else if (suffix == QLatin1String("png")) {
            written = WriteWeekPng(path, input);
        } else {
            if (suffix != QLatin1String("csv"))
                path += QStringLiteral(".csv");
            written = WriteTextFile(path, ExportCsv(m_state.Programs, false));
        }
        if (!written)
            showMessage(AddedText(m_state.Texts, txt::ExportNotWritten));
    });
}

void TMyForm::Nyelv1Click()
{
    runCommand([this] {
        if (LoadLanguageFile(m_state, *this) == LanguageLoad::Loaded) {
            ApplyTexts();
            UploadDeviceTexts(m_ctx);
        }
    });
}

QString TMyForm::AboutText()
{
    return QStringLiteral("\n"
                          "            Version ")
           + ShortVersionText()
           + QStringLiteral("\n"
                          "\n"
                          "\n"
                          "            Vorevudoder\n"
                          "    Time switch configurator\n"
                          "Programs, clock and texts of the time switch\n"
                          "\n");
}

void TMyForm::About1Click()
{
    runCommand([this] { m_dialogs.message(this, QStringLiteral("About"), AboutText()); });
}

void TMyForm::InfoOKButtonClick()
{
    m_state.WaitCode = WaitEnd::Ok;
    m_infoPanel->hide();
}

void TMyForm::InfoCancelButtonClick()
{
    m_state.WaitCode = WaitEnd::Cancel;
    m_infoPanel->hide();
}

void TMyForm::CB_COMChange(int index)
{
    if (index < 0 || index >= kPortCount || index == m_state.PortIndex)
        return;
    runCommand([this, index] { ChoosePort(m_state, m_link, *this, index); });
    updatePortToolTip();
}

// ---- operator interface ----

void TMyForm::showMessage(const QString &text)
{
    useQtLanguage();
    // A close request that came while a device command blocked is taken
    // now: once the modal box is up, the window would not get it.
    if (m_deviceWork > 0)
        takeWindowEventsWithoutInput();
    // Before the window is shown (start-up) a box of its own would sit over
    // its unplaced frame in a corner; it stands alone, centred on the screen.
    m_dialogs.message(isVisible() ? this : nullptr, kAppTitle, text);
}

bool TMyForm::askYesNo(const QString &text, const QString &title)
{
    useQtLanguage();
    return m_dialogs.question(isVisible() ? this : nullptr, title, text);
}

std::optional<QString> TMyForm::chooseSaveFile(const QString &filter)
{
    useQtLanguage();
    return m_dialogs.saveFile(this, filter);
}

std::optional<QString> TMyForm::chooseOpenFile(const QString &filter)
{
    useQtLanguage();
    return m_dialogs.openFile(this, filter);
}

void TMyForm::setWindowTitle(const QString &title)
{
    QMainWindow::setWindowTitle(title);
}

void TMyForm::showInfoQuestion(const QString &label, const QString &line)
{
    infoPanel()->resize(kInfoWidth, kInfoHeight);
    m_infoLabel->setText(label);
    m_infoEdit->setSystemText(line);
    m_infoProgress->hide();
    m_infoAttempt->hide();
    m_infoOk->show();
    m_infoCancel->show();
    m_infoPanel->show();
    m_infoOk->setFocus();
    m_infoPanel->repaint();
}

void TMyForm::showInfoTransfer(bool hideList, const QString &label, const QString &line)
{
    if (hideList && m_list)
        m_list->hide();
    infoPanel()->resize(kInfoWidth, kInfoTransferHeight);
    m_infoLabel->setText(label);
    m_infoEdit->setSystemText(line);
    m_infoOk->hide();
    m_infoCancel->hide();
    // Each attempt starts its count anew.
    m_infoProgress->setRange(0, 1);
    m_infoProgress->setValue(0);
    m_infoProgress->show();
    m_infoAttempt->setVisible(!m_infoAttempt->text().isEmpty());
    m_infoPanel->show();
    // The transfer blocks the thread: paint now, no event loop will. The
    // whole window, since a hidden list leaves its area to be painted.
    paintNow();
}

void TMyForm::setInfoLine(const QString &line)
{
    infoPanel();
    m_infoEdit->setSystemText(line);
    m_infoPanel->repaint();
}

void TMyForm::showInfoEnd()
{
    infoPanel()->hide();
    m_infoPanel->resize(kInfoWidth, kInfoHeight);
    m_infoProgress->hide();
    m_infoAttempt->hide();
    m_infoAttempt->clear();
    m_infoOk->show();
    m_infoCancel->show();
    paintNow();
}

void TMyForm::transferProgress(int done, int total)
{
    infoPanel();
    m_infoProgress->setRange(0, qMax(1, total));
    m_infoProgress->setValue(qBound(0, done, qMax(1, total)));
    if (m_infoProgress->isVisible())
        m_infoProgress->repaint();
}

void TMyForm::transferAttempt(int attempt, int of)
{
    // The first attempt needs no mention; a retry shows which one runs.
    infoPanel();
    m_infoAttempt->setText(attempt > 1 ? QStringLiteral("%1/%2").arg(attempt).arg(of) : QString());
    if (m_infoPanel->isVisible() && m_infoProgress->isVisible()) {
        m_infoAttempt->setVisible(attempt > 1);
        m_infoPanel->repaint();
    }
}

void TMyForm::deviceWorkStarts()
{
    if (m_deviceWork++ > 0)
        return;
    // A menu still open would stay drawn over the window while the thread
    // blocks; the menu of the chosen item has closed already.
    for (int i = 0; i < 8 && QApplication::activePopupWidget(); ++i)
        QApplication::activePopupWidget()->close();
    paintNow();
}

void TMyForm::deviceWorkEnds()
{
    --m_deviceWork;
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

void TMyForm::takeWindowEventsWithoutInput()
{
    InputBlocker blocker;
    qApp->installEventFilter(&blocker);
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&blocker);
}

WaitEnd TMyForm::modalWait()
{
    // A close request has ended every wait; one begun afterwards (by the
    // command that is winding down) ends at once the same way.
    if (m_closePending || m_closed) {
        m_state.WaitCode = WaitEnd::Exit;
        return m_state.WaitCode;
    }
    enterBusy();
    m_state.WaitCode = WaitEnd::Pending;
    // Sleeps until the next event instead of polling: an idle prompt or
    // list costs no processor time.
    while (m_state.WaitCode == WaitEnd::Pending)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const WaitEnd code = m_state.WaitCode;
    leaveBusy();
    return code;
}

// ---- window events ----

bool TMyForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_client && event->type() == QEvent::Resize) {
        FormResize();
    } else if (watched == m_infoPanel && event->type() == QEvent::KeyPress) {
        // Keys that the panel's controls leave alone reach the panel: Enter
        // presses the default button OK, Escape does nothing.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                if (m_infoOk->isVisible())
                    m_infoOk->click();
                return true;
            }
            if (key->key() == Qt::Key_Escape)
                return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMyForm::FormResize()
{
    // The content stays in the top left corner at its built-in width and
    // takes the client area's height; any extra area shows the background.
    m_panel1->setGeometry(0, 0, kClientWidth, m_client->height());
    if (m_client->size() != QSize(kClientWidth, kClientHeight))
        QTimer::singleShot(kSizeSettleMs, this, [this] { keepBuiltInSize(); });
}

void TMyForm::changeEvent(QEvent *event)
{
    // Restored from the maximised state to a size of the window manager's
    // choosing: back to the built-in one.
    if (event->type() == QEvent::WindowStateChange && m_client->size() != QSize(kClientWidth, kClientHeight))
        QTimer::singleShot(kSizeSettleMs, this, [this] { keepBuiltInSize(); });
    QMainWindow::changeEvent(event);
}

void TMyForm::keepBuiltInSize()
{
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    const QSize extra = m_client->size() - QSize(kClientWidth, kClientHeight);
    if (extra.isNull()) {
        m_sizeTakenBack = QSize();
        return;
    }
    // A window manager that insists on a size of its own (a tiling one) is
    // asked once for each size, not for ever.
    if (size() == m_sizeTakenBack)
        return;
    m_sizeTakenBack = size();
    resize(size() - extra);
}

void TMyForm::closeEvent(QCloseEvent *event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    if (m_busyDepth > 0) {
        // A command is running (waiting for the operator, or showing a
        // dialog). End its wait as the list's exit button does and close
        // once it has returned, with the usual question.
        m_closePending = true;
        m_state.WaitCode = WaitEnd::Exit;
        event->ignore();
        return;
    }
    enterBusy(); // a second request during the question waits for it
    FormCloseQuery();
    --m_busyDepth;
    FormClose();
    event->accept();
}

void TMyForm::FormCloseQuery()
{
    if (m_state.ModifiedFlag != 1)
        return;
    try {
        if (askYesNo(m_state.Texts.text(txt::CloseQuestion), m_state.Texts.text(txt::CloseQuestionTitle))
            && SaveProgramFile(m_state, *this))
            m_undoStack->setClean();
    } catch (const std::exception &error) {
        showMessage(QString::fromLocal8Bit(error.what()));
    }
    // The window closes in every case, saved or not.
}

void TMyForm::FormClose()
{
    m_closed = true;
    m_closePending = false;
    if (m_weekView)
        m_weekView->close(); // keeps its geometry for the next run
    m_link.ClosePort();
}

} // namespace vv
