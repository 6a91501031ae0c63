// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/mainwindow.h"

#include "base/version.h"
#include "core/decodedtexts.h"
#include "core/languageload.h"
#include "core/preferences.h"
#include "core/programfilecommands.h"
#include "core/settings.h"
#include "core/translations.h"
#include "device/portmap.h"
#include "programs/programtable.h"
#include "ui/accessibleroles.h"
#include "ui/deviceswindow.h"
#include "ui/dialogs.h"
#include "ui/firstpaint.h"
#include "ui/focusscrollarea.h"
#include "ui/infopanel.h"
#include "ui/portchoicebox.h"
#include "ui/portsdialog.h"
#include "ui/programhistory.h"
#include "ui/programlistscreen.h"
#include "ui/weekview.h"
#include "ui/windowicon.h"

#include <QAction>
#include <QFileInfo>
#include <QFrame>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>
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
    , m_clock(clock)
    , m_dialogs(dialogs)
    , m_commands(*this, *this, m_tableNotifier)
    , m_device(*this, *this, m_state, backend, clock, m_commands)
    , m_link(m_device.link())
    , m_shutdown(*this, *this, *this, m_state, m_commands, m_device)
{
    // A window speaks Hungarian until a language file names another, whatever
    // an earlier window of the process left installed.
    UseTextLanguage(m_state.Texts);
    InstallAccessibleRoles();
    m_commands.stopRequested = [this] { stopTransferClicked(); };
    m_commands.stopButton = [this]() -> QWidget * { return m_infoPanel ? m_infoPanel->stopButton() : nullptr; };
    setObjectName(QStringLiteral("TMyForm"));
    QMainWindow::setWindowTitle(kAppTitle);
    setWindowIcon(WindowIcon());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    FillBackground(this, kTeal);
    m_history = new ProgramHistory(m_state, m_tableNotifier, this);
    // A load or save may name another program file, with other sun rules.
    connect(&m_tableNotifier, &ProgramTableNotifier::programsChanged, this, &TMyForm::showSunRows);
    m_history->followTitle([this] { return windowTitle(); },
                           [this](const QString &title) { QMainWindow::setWindowTitle(title); });
    buildWindow();
    m_menu = std::make_unique<MainMenu>(*this, PanelFont());
    m_menu->tellOperator = [this](const QString &text) { showMessage(text); };
    m_device.traceWanted = [this] { return m_menu->traceCommands->isChecked(); };
    connect(&m_device, &DeviceCommandController::uploadAgainRequested, this, &TMyForm::ProgramokLetltse1Click);
    connect(&m_device, &DeviceCommandController::portReopened, m_portChoice, &PortChoiceBox::updateToolTip);
    connectMenus();
}

TMyForm::~TMyForm()
{
    m_device.shutDown();
    if (m_portLook)
        m_portLook->wait();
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
        {m_menu->sunTimes, &TMyForm::sunTimesClicked},
        {m_menu->sunAgain, &TMyForm::sunAgainClicked},
        {m_menu->undo, &TMyForm::undoClicked},
        {m_menu->redo, &TMyForm::redoClicked},
        {m_menu->weekViewKey, &TMyForm::weekViewClicked},
        {m_menu->undoKey, &TMyForm::undoClicked},
        {m_menu->redoKey, &TMyForm::redoClicked},
        {m_menu->verify, &TMyForm::verifyProgramsClicked},
        {m_menu->ports, &TMyForm::portsClicked},
        {m_menu->devices, &TMyForm::devicesClicked},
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
    m_list = new ProgramListScreen(m_state, m_tableNotifier, *this, *this, m_commands.waitCode(), m_content);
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

void TMyForm::keepFrameOnScreen(bool again)
{
    QScreen *screen = this->screen();
    if (!screen || !isVisible() || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QRect available = screen->availableGeometry();
    const QRect frame = frameGeometry();
    if (available.contains(frame))
        return;
    if (!again) {
        centreOnScreen();
        QTimer::singleShot(kSizeSettleMs, this, [this] { keepFrameOnScreen(true); });
        return;
    }
    // A window manager that places the frame otherwise than asked: moved
    // and cut by what still lies over the edge.
    const int over = std::max(0, frame.bottom() - available.bottom());
    const int overRight = std::max(0, frame.right() - available.right());
    const QSize excess(std::max(0, frame.width() - available.width()), std::max(0, frame.height() - available.height()));
    if (!excess.isNull())
        resize(size() - excess);
    move(pos() - QPoint(overRight - excess.width(), over - excess.height()));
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
        auto *scroll = new FocusScrollArea(this);
        scroll->setObjectName(QStringLiteral("ClientScroll"));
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

void TMyForm::startUp(const std::function<void()> &meanwhile)
{
    m_portChoice->fillPorts();

    for (m_state.CurrentSlot = 0; m_state.CurrentSlot < kSlotCount; ++m_state.CurrentSlot)
        ResetSlot(m_state.Programs, m_state.CurrentSlot);
    m_state.CurrentSlot = 0;

    ReadSettings(m_state, *this);
    m_portChoice->select(m_state.PortIndex);
    // The preferences file lies beside the settings file just read.
    m_menu->showPreferences(Preferences());

    // The port opens on a thread of its own while the language texts are
    // read and applied and the window is placed: the lock file that the
    // open writes waits for the disk. The open is over, and anything it had
    // to say said, before start-up ends (or before the question about
    // recovered programs): the operator sees the same order as before.
    m_link.setPortName(QStringLiteral("COM%1").arg(m_state.PortIndex + 1));
    m_link.OpenPortAtStartUpAside();

    if (LoadStartupLanguage(m_state, *this, DecodedTextsPath()))
        ApplyTexts();
    // The port list's tooltips and the offer of a USB adapter wait for the
    // system's ports, which are enumerated once the window is on the screen:
    // the enumeration takes longer than drawing the window and would only
    // hold up its first picture.
    AfterFirstPaint(*this, [this] { lookAtPortsOffThread(); });
    if (meanwhile)
        meanwhile();

    m_shutdown.offerRecovery([this] { m_link.finishOpening(); });
    m_link.finishOpening();

    // Undo goes back as far as the table that start-up made.
    m_history->clear();
}

void TMyForm::ApplyTexts()
{
    const TextTable &t = m_state.Texts;
    m_menu->applyTexts(t);
    if (m_portsLookedAt)
        m_portChoice->updateToolTip();

    m_textsApplied = true;
    if (m_list)
        m_list->applyTexts(t);
    if (m_weekView)
        m_weekView->applyTexts();
    if (m_devices)
        m_devices->applyLanguage(t);
    UseQtLanguage(t);
}

// ---- commands ----

void TMyForm::Filements1Click()
{
    m_commands.run([this] {
        if (SaveProgramFile(m_state, *this)) {
            m_history->markSaved();
            if (m_devices)
                m_devices->programFileSaved(m_state.FilePath);
        }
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

void TMyForm::lookAtPortsOffThread()
{
    // Enumerating the ports (the system's device database and the by-id
    // links) and looking whether each mapped device is there take longer
    // than drawing the whole window: the window's thread does not wait.
    struct Found {
        std::vector<DetectedPort> detected;
        std::array<ComPortState, kComPortCount> ports;
    };
    auto found = std::make_shared<Found>();
    m_portLook.reset(QThread::create([found] {
        found->detected = DetectedPorts();
        found->ports = ComPortStates(found->detected);
    }));
    connect(m_portLook.get(), &QThread::finished, this,
            [this, found] { portsLookedAt(found->ports, found->detected); });
    m_portLook->start();
}

void TMyForm::portsLookedAt(const std::array<ComPortState, kComPortCount> &ports,
                            const std::vector<DetectedPort> &detected)
{
    m_portsLookedAt = true;
    m_portChoice->showPortStates(ports);
    // The offer is a question over the window: once the window is there,
    // and never into a device command or a close (run refuses those).
    if (!isVisible()) {
        m_adapterOfferDue = detected;
        return;
    }
    m_commands.run([&] { offerUsbAdapter(detected); });
}

void TMyForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The window manager's frame is known only once it has framed the
    // window: a frame larger than reckoned, or a place of its choosing,
    // can push the window over the edge of the free area.
    if (!event->spontaneous())
        QTimer::singleShot(kSizeSettleMs, this, [this] { keepFrameOnScreen(false); });
    if (!m_adapterOfferDue)
        return;
    QTimer::singleShot(0, this, [this, detected = *m_adapterOfferDue] {
        m_commands.run([&] { offerUsbAdapter(detected); });
    });
    m_adapterOfferDue.reset();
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
        showSunRows();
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

void TMyForm::Nyelv1Click()
{
    m_commands.run([this] {
        if (LoadLanguageFile(m_state, *this) == LanguageLoad::Loaded) {
            ApplyTexts();
            m_device.sendTexts();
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
    m_commands.run([this] { m_dialogs.message(this, QStringLiteral("About"), AboutText()); });
}

void TMyForm::InfoOKButtonClick()
{
    m_commands.waitCode() = WaitEnd::Ok;
    m_infoPanel->hide();
}

void TMyForm::InfoCancelButtonClick()
{
    m_commands.waitCode() = WaitEnd::Cancel;
    m_infoPanel->hide();
}

void TMyForm::CB_COMChange(int index)
{
    if (index < 0 || index >= kPortCount || index == m_state.PortIndex)
        return;
    if (!m_device.choosePort(index)) {
        m_portChoice->select(m_state.PortIndex);
        return;
    }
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

} // namespace vv
