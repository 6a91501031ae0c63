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
#include "ui/portsdialog.h"
#include "ui/programlistscreen.h"
#include "ui/verifydialog.h"
#include "ui/weekview.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QUndoStack>

#include <exception>
#include <functional>
#include <utility>

namespace vv {

namespace {

constexpr int kClientWidth = 722;
constexpr int kClientHeight = 612;
constexpr int kInfoHeight = 150;
constexpr int kInfoTransferHeight = 100; // cuts the two buttons off
constexpr int kInfoTypingLimit = 5;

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
    setWindowIcon(QIcon(QStringLiteral(":/vorevudoder/vorevudoder.png")));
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
    // The screens refer to the state and the link, which go before the
    // base class deletes its children: delete them while both still exist.
    delete m_client;
    m_client = nullptr;
    if (!m_closed)
        m_link.ClosePort();
}

void TMyForm::buildWindow()
{
    // Client area of fixed size; the window cannot be resized by dragging.
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("ClientArea"));
    m_client->setFixedSize(kClientWidth, kClientHeight);
    FillBackground(m_client, kTeal);
    m_client->installEventFilter(this);
    setCentralWidget(m_client);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    m_panel1 = new QFrame(m_client);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    m_panel1->setFrameShape(QFrame::NoFrame);
    m_panel1->setGeometry(0, 0, kClientWidth, kClientHeight);
    FillBackground(m_panel1, kTeal);

    const QFont font = PanelFont();

    m_groupBox2 = new QGroupBox(QStringLiteral("Serial Port:"), m_panel1);
    m_groupBox2->setObjectName(QStringLiteral("GroupBox2"));
    m_groupBox2->setGeometry(546, 500, 100, 50);

    m_cbCom = new QComboBox(m_groupBox2);
    m_cbCom->setObjectName(QStringLiteral("CB_COM"));
    m_cbCom->setFont(font);
    m_cbCom->setEditable(false);
    m_cbCom->setGeometry(10, 20, 75, qMin(m_cbCom->sizeHint().height(), 28));
    // activated is the operator's choice only; selections made by the
    // program do not switch the port.
    connect(m_cbCom, &QComboBox::activated, this, [this](int index) { CB_COMChange(index); });

    m_infoPanel = new QFrame(m_panel1);
    m_infoPanel->setObjectName(QStringLiteral("InfoPanel"));
    m_infoPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_infoPanel->setLineWidth(1);
    m_infoPanel->setAutoFillBackground(true);
    m_infoPanel->setGeometry(200, 46, 330, kInfoHeight);
    m_infoPanel->installEventFilter(this);

    m_infoLabel = new QLabel(m_infoPanel);
    m_infoLabel->setObjectName(QStringLiteral("InfoLabel"));
    m_infoLabel->setFont(font);
    m_infoLabel->setAlignment(Qt::AlignCenter);
    m_infoLabel->setGeometry(10, 10, 310, 20);

    m_infoEdit = new InfoEditBox(m_infoPanel);
    m_infoEdit->setObjectName(QStringLiteral("InfoEdit"));
    m_infoEdit->setFont(font);
    m_infoEdit->setGeometry(10, 50, 310, 26);
    {
        QPalette palette = m_infoEdit->palette();
        palette.setColor(QPalette::Base, kAqua);
        palette.setColor(QPalette::Text, Qt::black);
        m_infoEdit->setPalette(palette);
    }

    m_infoOk = new QPushButton(QStringLiteral("OK"), m_infoPanel);
    m_infoOk->setObjectName(QStringLiteral("InfoOKButton"));
    m_infoOk->setFont(font);
    m_infoOk->setGeometry(10, 100, 120, 25);
    m_infoOk->setDefault(true);
    m_infoOk->setAutoDefault(true);
    connect(m_infoOk, &QPushButton::clicked, this, [this] { InfoOKButtonClick(); });

    m_infoCancel = new QPushButton(QStringLiteral("Cancel"), m_infoPanel);
    m_infoCancel->setObjectName(QStringLiteral("InfoCancelButton"));
    m_infoCancel->setFont(font);
    m_infoCancel->setGeometry(200, 100, 120, 25);
    m_infoCancel->setAutoDefault(true); // Enter presses it only while it has the focus
    connect(m_infoCancel, &QPushButton::clicked, this, [this] { InfoCancelButtonClick(); });

    m_infoPanel->hide();

    // The list screen lies above the info panel and the port frame.
    m_list = new ProgramListScreen(m_state, *this, m_panel1);
    m_list->setGeometry(1, 1, 720, 610);
    m_list->hide();
    m_list->raise();
    connect(m_list, &ProgramListScreen::menusEnabledChanged, this, [this](bool enabled) { setMenusEnabled(enabled); });
    connect(m_list, &ProgramListScreen::tableChanged, this, &TMyForm::TableChanged);
}

void TMyForm::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    auto addMenu = [bar](const char *name, const QString &caption) {
        QMenu *menu = bar->addMenu(caption);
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
    for (int k = 0; k < kPortCount; ++k)
        m_cbCom->addItem(QStringLiteral("COM%1").arg(k + 1));

    for (m_state.CurrentSlot = 0; m_state.CurrentSlot < kSlotCount; ++m_state.CurrentSlot)
        ResetSlot(m_state.Programs, m_state.CurrentSlot);
    m_state.CurrentSlot = 0;

    ReadSettings(m_state, *this);
    {
        // The preferences file lies beside the settings file just read.
        const Preferences preferences;
        const QSignalBlocker verifyBlocker(m_ellenorzesFeltoltesUtan1);
        const QSignalBlocker backupBlocker(m_mentesFeltoltesElott1);
        m_ellenorzesFeltoltesUtan1->setChecked(preferences.verifyAfterUpload());
        m_mentesFeltoltesElott1->setChecked(preferences.backupBeforeUpload());
    }

    if (LoadStartupLanguage(m_state, *this))
        ApplyTexts();

    {
        const QSignalBlocker blocker(m_cbCom);
        m_cbCom->setCurrentIndex(m_state.PortIndex);
    }
    updatePortToolTip();

    m_link.setPortName(QStringLiteral("COM%1").arg(m_state.PortIndex + 1));
    m_link.OpenPort();

    // Undo goes back as far as the table that start-up made.
    m_undoBase = m_state.Programs;
    m_undoStack->clear();
}

void TMyForm::updatePortToolTip()
{
    // What each port maps to now, and whether that device is there.
    for (int k = 0; k < m_cbCom->count(); ++k) {
        const QString name = m_cbCom->itemText(k);
        const QString device = SystemPortName(name);
        const int presence = PortDevicePresent(device) ? txt::PortPresent : txt::PortMissing;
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

    m_list->applyTexts(t);
    if (m_weekView)
        m_weekView->applyTexts();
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
    if (m_closePending || m_closed)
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
            m_list->OpenProgramList(1);
    });
}

void TMyForm::Program11Click()
{
    runCommand([this] { m_list->OpenProgramList(1); });
}

void TMyForm::Program21Click()
{
    runCommand([this] { m_list->OpenProgramList(2); });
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
            m_list->OpenProgramList(1);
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
    if (m_list->isOpen()) {
        m_list->showSlot(slot);
        return;
    }
    // The list runs its own wait: start it from the event loop, not from
    // inside the week view's mouse handler.
    QMetaObject::invokeMethod(
        this,
        [this, slot] {
            if (m_list->isOpen())
                m_list->showSlot(slot);
            else
                runCommand([this, slot] { m_list->OpenProgramList(BankOfSlot(slot), RowOfSlot(slot) - 1); });
        },
        Qt::QueuedConnection);
}

void TMyForm::Print1Click()
{
    runCommand([this] {
        QPrinter printer(QPrinter::HighResolution);
        SetUpReportPages(printer);
        QPrintPreviewDialog preview(&printer, this);
        preview.setWindowTitle(WeekViewTitle(m_state.Texts));
        connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *target) {
            PaintReport(*target, ReportInput{m_state.Programs, m_state.Texts, m_state.Display});
        });
        preview.exec();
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
    m_dialogs.message(this, kAppTitle, text);
}

bool TMyForm::askYesNo(const QString &text, const QString &title)
{
    return m_dialogs.question(this, title, text);
}

std::optional<QString> TMyForm::chooseSaveFile(const QString &filter)
{
    return m_dialogs.saveFile(this, filter);
}

std::optional<QString> TMyForm::chooseOpenFile(const QString &filter)
{
    return m_dialogs.openFile(this, filter);
}

void TMyForm::setWindowTitle(const QString &title)
{
    QMainWindow::setWindowTitle(title);
}

void TMyForm::showInfoQuestion(const QString &label, const QString &line)
{
    m_infoPanel->resize(330, kInfoHeight);
    m_infoLabel->setText(label);
    m_infoEdit->setSystemText(line);
    m_infoOk->show();
    m_infoCancel->show();
    m_infoPanel->show();
    m_infoOk->setFocus();
    m_infoPanel->repaint();
}

void TMyForm::showInfoTransfer(bool hideList, const QString &label, const QString &line)
{
    if (hideList)
        m_list->hide();
    m_infoPanel->resize(330, kInfoTransferHeight);
    m_infoLabel->setText(label);
    m_infoEdit->setSystemText(line);
    m_infoOk->hide();
    m_infoCancel->hide();
    m_infoPanel->show();
    // The transfer blocks the thread: paint now, no event loop will.
    m_infoPanel->repaint();
}

void TMyForm::setInfoLine(const QString &line)
{
    m_infoEdit->setSystemText(line);
    m_infoPanel->repaint();
}

void TMyForm::showInfoEnd()
{
    m_infoPanel->hide();
    m_infoPanel->resize(330, kInfoHeight);
    m_infoOk->show();
    m_infoCancel->show();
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
