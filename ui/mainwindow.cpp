// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/mainwindow.h"

#include "base/filesave.h"
#include "base/version.h"
#include "core/backups.h"
#include "core/exchange.h"
#include "core/languageload.h"
#include "core/preferences.h"
#include "core/programfilecommands.h"
#include "core/settings.h"
#include "device/bytetrace.h"
#include "device/cancel.h"
#include "device/checkedupload.h"
#include "device/portmap.h"
#include "device/verify.h"
#include "core/translations.h"
#include "lang/textids.h"
#include "programs/programfile.h"
#include "programs/programtable.h"
#include "programs/schedulereport.h"
#include "ui/backupsdialog.h"
#include "ui/dialogs.h"
#include "ui/infopanel.h"
#include "ui/portchoicebox.h"
#include "ui/portsdialog.h"
#include "ui/programhistory.h"
#include "ui/programlistscreen.h"
#include "ui/reportcommands.h"
#include "ui/verifydialog.h"
#include "ui/weekview.h"
#include "ui/windowicon.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QUndoStack>

#include <exception>
#include <optional>

namespace vv {

namespace {

constexpr int kClientWidth = 722;
constexpr int kClientHeight = 612;

// A frame given another size goes back to the built-in one once it has
// kept that size this long: a window manager that maximises reports the
// new size and the new state one after the other.
constexpr int kSizeSettleMs = 200;

const QColor kTeal(0x00, 0x80, 0x80);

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

} // namespace

TMyForm::TMyForm(SerialBackend &backend, SystemClock &clock, Dialogs &dialogs, QWidget *parent)
    : QMainWindow(parent)
    , m_tableNotifier(m_state.Programs)
    , m_link(backend, *this)
    , m_clock(clock)
    , m_dialogs(dialogs)
    , m_ctx{m_state, m_link, *this, m_clock}
    , m_commands(*this, *this, m_tableNotifier)
{
    // A window speaks Hungarian until a language file names another, whatever
    // an earlier window of the process left installed.
    UseTextLanguage(m_state.Texts);
    m_link.setCancelSignal(&m_cancelSignal);
    m_commands.stopRequested = [this] { stopTransferClicked(); };
    m_commands.stopButton = [this]() -> QWidget * { return m_infoPanel ? m_infoPanel->stopButton() : nullptr; };
    setObjectName(QStringLiteral("TMyForm"));
    QMainWindow::setWindowTitle(kAppTitle);
    setWindowIcon(WindowIcon());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    FillBackground(this, kTeal);
    m_history = new ProgramHistory(m_state, m_tableNotifier, this);
    m_history->followTitle([this] { return windowTitle(); },
                           [this](const QString &title) { QMainWindow::setWindowTitle(title); });
    buildWindow();
    m_menu = std::make_unique<MainMenu>(*this, PanelFont());
    m_menu->tellOperator = [this](const QString &text) { showMessage(text); };
    connectMenus();
}

TMyForm::~TMyForm()
{
    // The history reports its last change as it is cleared, to a handler
    // of this window: it goes while the window is still whole.
    delete m_history;
    m_history = nullptr;
    // The screens refer to the state and the link, which go before the
    // base class deletes its children: delete them while both still exist.
    delete m_client;
    m_client = nullptr;
    if (!m_commands.hasClosed())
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

    m_content = new QFrame(m_client);
    m_content->setObjectName(QStringLiteral("Panel1"));
    m_content->setFrameShape(QFrame::NoFrame);
    m_content->setGeometry(0, 0, kClientWidth, kClientHeight);
    FillBackground(m_content, kTeal);

    // The port list and the info panel's controls take the 13-pixel font
    // from their frame and panel as they are made: a font set on the port
    // list afterwards would build its drop-down list at once.
    const QFont font = PanelFont();

    m_portChoice = new PortChoiceBox(font, m_content);
    connect(m_portChoice, &PortChoiceBox::portChosen, this, &TMyForm::CB_COMChange);

    // The info panel is hidden until a device command or a question needs
    // it, and is made then (infoPanel).
}

void TMyForm::connectMenus()
{
    const std::pair<QAction *, void (TMyForm::*)()> handlers[] = {
        {m_menu->saveFile, &TMyForm::Filements1Click},
        {m_menu->loadFile, &TMyForm::FileBeolvass1Click},
        {m_menu->openBank1, &TMyForm::Program11Click},
        {m_menu->openBank2, &TMyForm::Program21Click},
        {m_menu->setClock, &TMyForm::DtumldLetltse1Click},
        {m_menu->upload, &TMyForm::ProgramokLetltse1Click},
        {m_menu->download, &TMyForm::ProgramokBeolvassa1Click},
        {m_menu->language, &TMyForm::Nyelv1Click},
        {m_menu->about, &TMyForm::About1Click},
        {m_menu->print, &TMyForm::printClicked},
        {m_menu->exportReport, &TMyForm::exportClicked},
        {m_menu->importTable, &TMyForm::importClicked},
        {m_menu->compareFile, &TMyForm::compareFileClicked},
        {m_menu->restoreBackup, &TMyForm::restoreBackupClicked},
        {m_menu->weekView, &TMyForm::weekViewClicked},
        {m_menu->undo, &TMyForm::undoClicked},
        {m_menu->redo, &TMyForm::redoClicked},
        {m_menu->weekViewKey, &TMyForm::weekViewClicked},
        {m_menu->undoKey, &TMyForm::undoClicked},
        {m_menu->redoKey, &TMyForm::redoClicked},
        {m_menu->verify, &TMyForm::verifyProgramsClicked},
        {m_menu->ports, &TMyForm::portsClicked},
    };
    for (const auto &[action, handler] : handlers)
        connect(action, &QAction::triggered, this, [this, handler = handler] { (this->*handler)(); });
    connect(m_history, &ProgramHistory::availabilityChanged, this, &TMyForm::updateUndoActions);
    updateUndoActions();
}

InfoPanel *TMyForm::infoPanel()
{
    if (m_infoPanel)
        return m_infoPanel;
    m_infoPanel = new InfoPanel(PanelFont(), m_content);
    connect(m_infoPanel, &InfoPanel::okClicked, this, &TMyForm::InfoOKButtonClick);
    connect(m_infoPanel, &InfoPanel::cancelClicked, this, &TMyForm::InfoCancelButtonClick);
    connect(m_infoPanel, &InfoPanel::stopClicked, this, &TMyForm::stopTransferClicked);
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
    m_list = new ProgramListScreen(m_state, m_tableNotifier, *this, *this, m_content);
    m_list->setGeometry(1, 1, 720, 610);
    m_list->hide();
    m_list->raise();
    connect(m_list, &ProgramListScreen::menusEnabledChanged, this, [this](bool enabled) {
        m_menu->setMenusEnabled(enabled);
        updateUndoActions();
    });
    if (m_textsApplied)
        m_list->applyTexts(m_state.Texts);
    return m_list;
}

void TMyForm::updateUndoActions()
{
    m_menu->setUndoAvailable(m_history->canUndo(), m_history->canRedo());
}

QUndoStack *TMyForm::undoStack() const
{
    return m_history->stack();
}

void TMyForm::centreOnScreen()
{
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    if (!m_screenFitSize.isValid())
        adjustSize();
    const QRect available = screen->availableGeometry();
    fitOnScreen(available);
    QRect frame = frameGeometry();
    frame.moveCenter(available.center());
    // A frame as large as the free area starts at its top left corner.
    move(qMax(frame.left(), available.left()), qMax(frame.top(), available.top()));
}

void TMyForm::fitOnScreen(const QRect &available)
{
    // Before the window is first shown its frame is not known: the title
    // bar is reckoned at the style's height.
    QSize frameExtra = frameGeometry().size() - size();
    if (frameExtra.isNull() && !isVisible())
        frameExtra = QSize(0, style()->pixelMetric(QStyle::PM_TitleBarHeight));
    const QSize room = available.size() - frameExtra;
    QSize wanted = size();
    if (wanted.width() <= room.width() && wanted.height() <= room.height())
        return;

    if (!m_screenFitSize.isValid()) {
        auto *scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("ClientScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        // The focus stays with the controls; the area scrolls to the one
        // that takes it.
        scroll->setFocusPolicy(Qt::NoFocus);
        FillBackground(scroll->viewport(), kTeal);
        takeCentralWidget(); // m_client, kept as it is
        scroll->setWidget(m_client);
        scroll->setWidgetResizable(true); // it takes a larger viewport, never less than its minimum
        setCentralWidget(scroll);
    }
    // Room for the scroll bar across the side that scrolls, where there is
    // room for it.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (wanted.height() > room.height())
        wanted.rwidth() += bar;
    if (wanted.width() > room.width())
        wanted.rheight() += bar;
    m_screenFitSize = wanted.boundedTo(room);
    resize(m_screenFitSize);
}

void TMyForm::startUp()
{
    m_portChoice->fillPorts();

    for (m_state.CurrentSlot = 0; m_state.CurrentSlot < kSlotCount; ++m_state.CurrentSlot)
        ResetSlot(m_state.Programs, m_state.CurrentSlot);
    m_state.CurrentSlot = 0;

    ReadSettings(m_state, *this);
    m_portChoice->select(m_state.PortIndex);
    // The preferences file lies beside the settings file just read.
    m_menu->showPreferences(Preferences());

    // Applying the texts gives the port list its tooltips as well.
    if (LoadStartupLanguage(m_state, *this))
        ApplyTexts();
    else
        m_portChoice->updateToolTip();

    offerUsbAdapter(DetectedPorts());

    m_link.setPortName(QStringLiteral("COM%1").arg(m_state.PortIndex + 1));
    m_link.OpenPortAtStartUp();

    offerRecovery();

    // Undo goes back as far as the table that start-up made.
    m_history->clear();
}

QString TMyForm::RecoveryPath()
{
    return QFileInfo(kSettingsFileName).absoluteDir().filePath(QStringLiteral("vorevudoder-recovery.dat"));
}

void TMyForm::offerRecovery()
{
    const QString path = RecoveryPath();
    if (!QFileInfo(path).isFile())
        return;
    const bool load = askYesNo(tr("The programs changed before the program was last ended from outside were kept "
                                  "in %1. Load them?")
                                   .arg(QDir::toNativeSeparators(path)),
                               kAppTitle);
    if (load && LoadProgramFileFrom(m_state, *this, path) == LoadOutcome::Loaded) {
        // Not yet in a file of the operator's: closing asks to save them.
        m_state.ModifiedFlag = 1;
        m_state.FilePath.clear();
    }
    QFile::remove(path);
}

void TMyForm::endFromOutside(bool closeWindow)
{
    if (m_commands.hasClosed())
        return;
    if (m_commands.offThreadRunning())
        stopTransferClicked();
    if (m_state.ModifiedFlag == 1)
        SaveFileBytes(RecoveryPath(), QByteArray::fromStdString(ComposeProgramFile(m_state.Programs)));
    if (!closeWindow)
        return;
    m_endingFromOutside = true;
    // Dialogs that a command has open give way; their commands then end
    // without asking anything more (showMessage and askYesNo return at once).
    for (int i = 0; i < 8 && QApplication::activeModalWidget(); ++i)
        QApplication::activeModalWidget()->close();
    close();
}

void TMyForm::ApplyTexts()
{
    const TextTable &t = m_state.Texts;
    m_menu->applyTexts(t);
    m_portChoice->updateToolTip();

    m_textsApplied = true;
    if (m_list)
        m_list->applyTexts(t);
    if (m_weekView)
        m_weekView->applyTexts();
    UseQtLanguage(t);
}

// ---- commands ----

void TMyForm::Filements1Click()
{
    m_commands.run([this] {
        if (SaveProgramFile(m_state, *this))
            m_history->markSaved();
    });
}

void TMyForm::FileBeolvass1Click()
{
    m_commands.run([this] {
        // The list opens whatever the load did, also after a cancelled
        // dialog; only a word that is not a number ends the command here.
        // A load that stopped part-way has changed the table too.
        const LoadOutcome outcome = LoadProgramFile(m_state, *this);
        if (outcome == LoadOutcome::Loaded)
            m_history->markSaved();
        if (outcome != LoadOutcome::ConversionError)
            programList()->OpenProgramList(1);
    });
}

void TMyForm::openProgramFile(const QString &path)
{
    m_commands.run([this, path] {
        // As File > load with the file already chosen; the file is where
        // undo starts.
        const LoadOutcome outcome = LoadProgramFileFrom(m_state, *this, path);
        m_history->clear();
        if (outcome == LoadOutcome::Loaded)
            m_history->markSaved();
        if (outcome != LoadOutcome::ConversionError)
            programList()->OpenProgramList(1);
    });
}

void TMyForm::Program11Click()
{
    m_commands.run([this] { programList()->OpenProgramList(1); });
}

void TMyForm::Program21Click()
{
    m_commands.run([this] { programList()->OpenProgramList(2); });
}

QString TMyForm::TraceFolder()
{
    // Beside the backups, in the program's data folder.
    return PathInPlace(QStringLiteral("traces"), Place::Data);
}

bool TMyForm::runDeviceCommand(const QString &name, const std::function<void(DeviceContext &)> &command)
{
    // A trace, when asked for, around the link's own port for this command.
    std::unique_ptr<ByteTrace> trace;
    std::optional<TracingBackend> traced;
    if (m_menu->traceCommands->isChecked()) {
        const QString folder = TraceFolder();
        QDir().mkpath(folder);
        const QString file = QDir(folder).filePath(
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-")) + name + QStringLiteral(".txt"));
        QString error;
        trace = ByteTrace::open(file, &error);
        if (trace) {
            trace->note(m_link.portName(), name);
            traced.emplace(m_link.backend(), *trace, m_link.portName());
            m_link.useBackend(*traced);
        } else {
            showMessage(tr("The trace file %1 cannot be written: %2").arg(QDir::toNativeSeparators(file), error));
        }
    }
    const auto untraced = qScopeGuard([this] { m_link.useBackend(m_link.backend()); });

    // The worker has a state of its own: the window's is read by painting
    // meanwhile. Only the programs come back (a download's).
    AppState copy = m_state;
    CancellableClock clock(m_clock, m_cancelSignal);
    DeviceContext ctx{copy, m_link, *this, clock};
    m_link.clearCancel();
    m_stopAsked = false;
    m_firstHalfTaken = false;
    m_uploadTaken = false;
    bool stopped = false;
    std::exception_ptr error;
    m_commands.runOffThread(
        [&] {
            try {
                command(ctx);
            } catch (const TransferCancelled &) {
                stopped = true;
                // The port as it was found, released.
                m_link.ClosePort();
            } catch (...) {
                error = std::current_exception();
            }
        },
        m_link);
    m_state.Programs = copy.Programs;
    m_link.clearCancel();
    if (stopped)
        showInfoEnd();
    if (error)
        std::rethrow_exception(error);
    return !stopped;
}

void TMyForm::stopTransferClicked()
{
    if (!m_commands.offThreadRunning() || m_stopAsked)
        return;
    m_stopAsked = true;
    m_link.cancel();
    if (m_infoPanel)
        m_infoPanel->stopButton()->setEnabled(false);
}

void TMyForm::DtumldLetltse1Click()
{
    m_commands.run([this] {
        // The question on this thread, the exchange on the worker.
        const std::optional<ClockValues> values = AskClock(m_ctx);
        if (!values)
            return;
        if (!runDeviceCommand(QStringLiteral("clock"), [&values](DeviceContext &ctx) { SendClock(ctx, *values); }))
            showMessage(tr("The clock command was stopped: the device's clock may not have been set."));
    });
}

void TMyForm::ProgramokLetltse1Click()
{
    m_commands.run([this] {
        CheckedUploadOptions options;
        options.backup = m_menu->backupBeforeUpload->isChecked();
        options.backupFolder = DefaultBackupFolder();
        options.onBackupFailure = BackupFailurePolicy::Ask;
        options.verify = m_menu->verifyAfterUpload->isChecked();
        options.oneResult = true;
        CheckedUploadResult result;
        QString backupPath;
        if (!runDeviceCommand(QStringLiteral("upload"), [&](DeviceContext &ctx) {
                result = CheckedUpload(ctx, options, [&backupPath](const QString &path) { backupPath = path; });
            })) {
            afterStoppedUpload(backupPath);
            return;
        }
        if (!result.verify || result.verify->outcome != VerifyOutcome::Different)
            return;
        // The device acknowledged, yet keeps something else: a failure.
        constexpr size_t kLinesShown = 10;
        QString text = tr("Verify failed: the device did not store what the PC sent.") + QStringLiteral("\n");
        const std::vector<SlotDifference> &differences = result.verify->differences;
        for (size_t i = 0; i < differences.size() && i < kLinesShown; ++i)
            text += QStringLiteral("\n") + DifferenceLine(differences[i]);
        if (differences.size() > kLinesShown)
            text += QStringLiteral("\n") + QChar(0x2026);
        showMessage(text);
    });
}

void TMyForm::afterStoppedUpload(const QString &backupPath)
{
    const QString title = QString(m_state.Texts.text(txt::MenuDeviceUpload)).remove(QLatin1Char('&'));
    if (m_uploadTaken) {
        showMessage(tr("The read-back was stopped: the device acknowledged the programs, but they were not "
                       "verified."));
        return;
    }
    if (!m_firstHalfTaken) {
        showMessage(tr("The upload was stopped before the device took any programs: they are as they were."));
        return;
    }
    const QString mix = tr("The upload was stopped after the device had taken the first half: it may now hold a "
                           "mix of new and old programs.");
    if (m_commands.closing()) {
        showMessage(mix);
        return;
    }
    if (askYesNo(mix + QLatin1Char(' ') + tr("Upload the programs again?"), title)) {
        QMetaObject::invokeMethod(
            this, [this] { ProgramokLetltse1Click(); }, Qt::QueuedConnection);
        return;
    }
    if (backupPath.isEmpty())
        return;
    if (!askYesNo(tr("Send the device back the programs backed up before the upload (%1)?")
                      .arg(QDir::toNativeSeparators(backupPath)),
                  title))
        return;
    // The window's own table stays the operator's; the backup goes out from
    // the worker's copy.
    ProgramTable table = m_state.Programs;
    if (ReadProgramFile(backupPath, table).result != ProgramFileResult::Read) {
        showMessage(tr("The backup %1 cannot be read.").arg(QDir::toNativeSeparators(backupPath)));
        return;
    }
    if (!runDeviceCommand(QStringLiteral("restore"), [&table](DeviceContext &ctx) {
            ctx.state.Programs = table;
            UploadPrograms(ctx);
        }))
        afterStoppedUpload({});
}

void TMyForm::verifyProgramsClicked()
{
    m_commands.run([this] {
        VerifyResult result;
        if (!runDeviceCommand(QStringLiteral("verify"),
                              [&result](DeviceContext &ctx) { result = VerifyPrograms(ctx, ctx.state.Programs); })) {
            showStoppedTransfer();
            return;
        }
        if (result.outcome == VerifyOutcome::DownloadFailed)
            return; // the download has shown its message
        VerifyDialog dialog(result, this);
        m_dialogs.run(dialog);
    });
}

void TMyForm::portsClicked()
{
    m_commands.run([this] {
        PortsDialog dialog(ReadPortMapping(), DetectedPorts(), this);
        if (m_dialogs.run(dialog) != QDialog::Accepted)
            return;
        if (!WritePortMapping(dialog.mapping()))
            showMessage(tr("The ports file cannot be written."));
        m_portChoice->updateToolTip();
    });
}

void TMyForm::offerUsbAdapter(const std::vector<DetectedPort> &detected)
{
    const std::optional<QString> adapter = AdapterToOffer(detected, QFileInfo::exists(PortsFilePath()));
    if (!adapter)
        return;
    if (!askYesNo(tr("A USB serial adapter is connected:\n%1\n\nUse it as COM1? The choice is written to the "
                     "ports file, and the Ports dialog changes it.")
                      .arg(*adapter),
                  tr("Ports")))
        return;
    PortMapping mapping;
    mapping[0] = *adapter;
    if (!WritePortMapping(mapping))
        showMessage(tr("The ports file cannot be written."));
    m_portChoice->updateToolTip();
}

void TMyForm::ProgramokBeolvassa1Click()
{
    m_commands.run([this] {
        bool loaded = false;
        if (!runDeviceCommand(QStringLiteral("download"),
                              [&loaded](DeviceContext &ctx) { loaded = DownloadPrograms(ctx); })) {
            showStoppedTransfer();
            return;
        }
        if (loaded)
            programList()->OpenProgramList(1);
    });
}

void TMyForm::undoClicked()
{
    // Undo and redo work inside the list screen's wait too, so they are no
    // commands of their own.
    if (!m_commands.closing())
        m_history->undo();
}

void TMyForm::redoClicked()
{
    if (!m_commands.closing())
        m_history->redo();
}

void TMyForm::weekViewClicked()
{
    // Built when first opened, so that start-up does not pay for it.
    if (!m_weekView) {
        m_weekView = new WeekView(m_state, &m_tableNotifier, this);
        connect(m_weekView, &WeekView::programActivated, this, &TMyForm::openSlot);
        connect(m_weekView, &WeekView::printRequested, this, &TMyForm::printBanks);
        // The device reads or writes the table meanwhile: it stays as it is.
        m_weekView->setEditGate([this] { return !m_commands.deviceWorkRunning(); });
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
                m_commands.run([this, slot] { programList()->OpenProgramList(BankOfSlot(slot), RowOfSlot(slot) - 1); });
        },
        Qt::QueuedConnection);
}

void TMyForm::printClicked()
{
    printBanks(BankFilter::Both);
}

void TMyForm::printBanks(BankFilter banks)
{
    m_commands.run([this, banks] {
        UseQtLanguage(m_state.Texts);
        ReportOptions options;
        options.banks = banks;
        if (!m_state.FilePath.isEmpty())
            options.fileName = QFileInfo(m_state.FilePath).fileName();
        PrintReport(this, m_state, *this, options);
    });
}

void TMyForm::exportClicked()
{
    m_commands.run([this] { ExportReport(m_state, *this); });
}

void TMyForm::importClicked()
{
    m_commands.run([this] {
        // The imported table is one change, undone as one; the list shows it.
        if (ImportProgramTable(m_state, *this) == ImportOutcome::Imported)
            programList()->OpenProgramList(1);
    });
}

void TMyForm::compareFileClicked()
{
    m_commands.run([this] {
        const std::optional<QString> path = chooseOpenFile(kProgramFileFilter);
        if (!path)
            return;
        const std::optional<ProgramTable> other = ReadProgramTable(*path);
        if (!other) {
            showMessage(tr("The program file %1 cannot be read.").arg(QFileInfo(*path).fileName()));
            return;
        }
        VerifyResult result;
        result.differences = CompareTables(m_state.Programs, *other);
        result.outcome = result.differences.empty() ? VerifyOutcome::Identical : VerifyOutcome::Different;
        const QString name = QFileInfo(*path).fileName();
        VerifyDialog dialog(result,
                            VerifyDialog::Captions{tr("Compare with a file"),
                                                   tr("The table holds the same programs as %1.").arg(name),
                                                   tr("These programs differ from %1:").arg(name), tr("Table"), name},
                            this);
        m_dialogs.run(dialog);
    });
}

void TMyForm::restoreBackupClicked()
{
    m_commands.run([this] {
        BackupsDialog dialog(ListBackups(DefaultBackupFolder()), m_state.Programs, this);
        if (m_dialogs.run(dialog) != QDialog::Accepted || dialog.chosenPath().isEmpty())
            return;
        // One change, undone as one; the operator uploads it afterwards.
        if (RestoreBackup(m_state, *this, dialog.chosenPath()))
            programList()->OpenProgramList(1);
    });
}

void TMyForm::Nyelv1Click()
{
    m_commands.run([this] {
        if (LoadLanguageFile(m_state, *this) == LanguageLoad::Loaded) {
            ApplyTexts();
            if (!runDeviceCommand(QStringLiteral("texts"), [](DeviceContext &ctx) { UploadDeviceTexts(ctx); }))
                showMessage(tr("The texts command was stopped: the device may still hold its old texts."));
        }
    });
}

void TMyForm::showStoppedTransfer()
{
    showMessage(tr("The transfer was stopped: the table and the files are as they were."));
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
    m_commands.run([this] { m_dialogs.message(this, QStringLiteral("About"), AboutText()); });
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
    m_commands.run([this, index] { ChoosePort(m_state, m_link, *this, index); });
    m_portChoice->updateToolTip();
}

// ---- window events ----

bool TMyForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_client && event->type() == QEvent::Resize)
        FormResize();
    return QMainWindow::eventFilter(watched, event);
}

void TMyForm::FormResize()
{
    // The content stays in the top left corner at its built-in width and
    // takes the client area's height; any extra area shows the background.
    m_content->setGeometry(0, 0, kClientWidth, m_client->height());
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
    // On a small screen the client area scrolls in a window that stays
    // within the free area.
    const QSize builtIn = size() - extra;
    resize(m_screenFitSize.isValid() ? builtIn.boundedTo(m_screenFitSize) : builtIn);
}

void TMyForm::closeEvent(QCloseEvent *event)
{
    if (m_commands.hasClosed()) {
        event->accept();
        return;
    }
    // A transfer is answered at once: stopped on the operator's word, and
    // then the window closes as below once the command has returned.
    if (m_commands.offThreadRunning() && !m_commands.closing() && !m_endingFromOutside) {
        event->ignore();
        if (m_closeAsked)
            return;
        m_closeAsked = true;
        const bool stop =
            m_dialogs.question(this, kAppTitle, tr("A transfer is running. Stop it and close the window?"));
        m_closeAsked = false;
        if (!stop)
            return;
        stopTransferClicked();
        if (m_commands.closeMayGoOn(m_state.WaitCode))
            QMetaObject::invokeMethod(
                this, [this] { close(); }, Qt::QueuedConnection);
        return;
    }
    // A running command has its wait ended and the window closes once it
    // has returned, with the usual question.
    if (!m_commands.closeMayGoOn(m_state.WaitCode)) {
        event->ignore();
        return;
    }
    m_commands.enterBusy(); // a second request during the question waits for it
    if (!m_endingFromOutside)
        FormCloseQuery();
    FormClose();
    m_commands.leaveBusy();
    event->accept();
}

void TMyForm::FormCloseQuery()
{
    if (m_state.ModifiedFlag != 1)
        return;
    try {
        if (askYesNo(m_state.Texts.text(txt::CloseQuestion), m_state.Texts.text(txt::CloseQuestionTitle))
            && SaveProgramFile(m_state, *this))
            m_history->markSaved();
    } catch (const std::exception &error) {
        showMessage(QString::fromLocal8Bit(error.what()));
    }
    // The window closes in every case, saved or not.
}

void TMyForm::FormClose()
{
    m_commands.closed();
    if (m_weekView)
        m_weekView->close(); // keeps its geometry for the next run
    m_link.ClosePort();
}

} // namespace vv
