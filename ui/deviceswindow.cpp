// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/deviceswindow.h"

#include "base/filesave.h"
#include "base/systemerror.h"
#include "base/workerthread.h"
#include "core/backups.h"
#include "core/clockchange.h"
#include "core/translations.h"
#include "core/deviceyear.h"
#include "core/journal.h"
#include "core/networkport.h"
#include "device/networkports.h"
#include "device/portidentity.h"
#include "device/portmap.h"
#include "fleet/fleetjournal.h"
#include "ui/deviceeditdialog.h"
#include "ui/deviceyeardialog.h"
#include "ui/focusscrollarea.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QPointer>
#include <QThread>
#include <QTimeZone>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace vv {

// What a load hands back to the window.
struct LoadedDevices {
    // Without a value when the file could not be made, could not be read or names one port twice;
    // problem then says which.
    std::optional<DevicesFile> file;
    QString problem; // why the file was refused, with its line
    // Set when the path held no file and a commented template was written there, so that
    // workerEnded can say so instead of giving a device count.
    bool created = false;
    // One entry per device, in the order of file->devices. The window uses a table row as the
    // index into both lists, so they must stay parallel.
    std::vector<DeviceRowFacts> facts;
};

namespace {

// A new devices file says what it is for.
const QByteArray kNewDevicesFile = "# The time switches of this PC: one section per device, for example\n"
                                   "# [gym]\n"
                                   "# port=COM1\n"
                                   "# programs=gym.dat\n"
                                   "# from-2027-07-01=gym-holidays.dat\n";

// Builds the port cell by chaining the names one port goes by, then whether it is there now. If
// SystemPortName leaves /dev/ttyUSB0 as it is and a detected port has the by-id name usb-abc for
// it, the cell reads "/dev/ttyUSB0 = usb-abc (present)".
QString PortText(const QString &port, const std::vector<DetectedPort> &detected)
{
    // A network port has no system name or by-id alias to look up, so it leaves before the
    // presence check and is never called present or absent.
    if (IsNetworkPortName(port))
        return QStringLiteral("%1 (%2)").arg(port, QStringLiteral("network"));
    const QString system = SystemPortName(port);
    const bool present = PortDevicePresent(system, detected);
    QString text = port;
    if (system != port)
        text += QStringLiteral(" = ") + system;
    // Paths are compared after resolving them, so a port written through a link still matches the
    // detected one. The file name test then leaves out an alias that the text already shows as the
    // system name.
    const QString real = RealDevicePath(system);
    for (const DetectedPort &p : detected) {
        if (!p.byId.isEmpty() && RealDevicePath(p.path) == real
            && QFileInfo(p.byId).fileName() != QFileInfo(system).fileName())
            text += QStringLiteral(" = ") + QFileInfo(p.byId).fileName();
    }
    return text + QStringLiteral(" (%1)").arg(present ? DevicesWindow::tr("present") : DevicesWindow::tr("absent"));
}

// A device's row as the devices file and the journal tell it.
DeviceRowFacts FactsOf(const FleetDevice &device, const std::vector<JournalEntry> &journal, const QDate &today,
                       const std::vector<DetectedPort> &detected)
{
    DeviceRowFacts facts;
    facts.portText = PortText(device.port, detected);
    facts.dueFile = DueProgramFile(device, today);
    // The first switch later than today is taken, which counts on the switches being in date
    // order. The test is strict: with from-2027-07-01=gym-holidays.dat, 30 June 2027 shows that
    // change as the next one, while on 1 July it is no longer a coming change.
    for (const FleetDevice::Switch &change : device.switches) {
        if (change.from > today) {
            facts.nextChange = QStringLiteral("%1 → %2").arg(change.from.toString(Qt::ISODate), change.file);
            break;
        }
    }
    // Each match overwrites the one before, so the last matching entry in the journal's order
    // wins, not the one with the latest time. Names are matched without regard to case.
    for (const JournalEntry &entry : journal) {
        if (entry.device.compare(device.name, Qt::CaseInsensitive) != 0)
            continue;
        // A negative count marks an entry that compared nothing, so it does not count as a check.
        if (entry.differing >= 0)
            facts.lastChecked = entry.time;
        // These words must stay the same as the command that beginRun gives the journal and the
        // results written with it, or the column goes empty after the next load.
        if (entry.command == QLatin1String("fleet sync")
            && (entry.result == QLatin1String("uploaded") || entry.result == QLatin1String("agree")))
            facts.lastSynced = entry.time;
    }
    // The port is handed over along with the name, unlike the lookups above, which go by the name
    // alone.
    facts.clockSet = LastClockSetting(journal, device.name, device.port);
    if (const std::optional<ClockChange> change =
            StaleClockChange(facts.clockSet, QDateTime::currentDateTime(), QTimeZone::systemTimeZone()))
        facts.clockMark = StaleClockText(*change);
    return facts;
}

// Runs on the worker thread, so it works from values passed in and touches no member or widget of
// the window. Every early return leaves a problem text and no file, which the window shows as an
// empty table with that text below.
LoadedDevices LoadDevices(const QString &path, const QString &journalPath, const QDate &today)
{
    LoadedDevices loaded;
    if (!QFileInfo::exists(path)) {
        MakeParentFolder(path);
        // The name function ignores its number and gives the same name each time, so the template
        // can only land at the path that was asked for.
        const SaveResult saved = SaveNewFileBytes(
            QFileInfo(path).absolutePath(), [&path](int) { return QFileInfo(path).fileName(); }, kNewDevicesFile);
        if (!saved.ok()) {
            loaded.problem = WithSaveProblem(DevicesWindow::tr("The devices file %1 cannot be made.").arg(path), saved);
            return loaded;
        }
        loaded.created = true;
    }
    DevicesFileError error;
    loaded.file = ReadDevicesFile(path, &error);
    if (!loaded.file) {
        // An error without a line of its own has a line number of 0 or less and is said with the
        // path alone; otherwise the text has the form path:7: message.
        loaded.problem = error.line > 0 ? QStringLiteral("%1:%2: %3").arg(path).arg(error.line).arg(error.message)
                                        : QStringLiteral("%1: %2").arg(path, error.message);
        return loaded;
    }
    // Two devices on one port would have the second one's programs
    // uploaded over the first's, whichever way the port is written: the
    // file is refused as the command line refuses it.
    QStringList ports;
    // The list keeps the file's order, so the two indexes that FindSharedPort returns can be used
    // on devices directly.
    for (const FleetDevice &device : loaded.file->devices)
        ports << device.port;
    // One deadline covers the whole search, since telling whether two network names lead to one
    // port can take time. That wait is one reason for loading off the window's thread.
    if (const std::optional<SharedPort> shared =
            FindSharedPort(ports, PortsFilePath(), QDeadlineTimer(kNetworkOpenTimeoutMs))) {
        const FleetDevice &first = loaded.file->devices[size_t(shared->first)];
        const FleetDevice &second = loaded.file->devices[size_t(shared->second)];
        loaded.problem =
            QStringLiteral("%1:%2: ").arg(path).arg(second.portLine)
            + QCoreApplication::translate("vv::Fleet", "the device %1 is on the port of %2 (line %3): %4 and %5 lead "
                                                       "to one port, and a port serves one device")
                  .arg(second.name, first.name)
                  .arg(first.portLine)
                  .arg(second.port, first.port);
        // The file was read without error but must not be used: with no file in hand, startRun
        // refuses to start and the buttons of a run stay disabled.
        loaded.file.reset();
        return loaded;
    }
    // The journal and the ports are read once for the whole file, so all rows are told from the
    // same state of both.
    const JournalRead journal = ReadJournal(journalPath);
    const std::vector<DetectedPort> detected = DetectedPorts();
    for (const FleetDevice &device : loaded.file->devices)
        loaded.facts.push_back(FactsOf(device, journal.entries, today, detected));
    return loaded;
}

} // namespace

DevicesWindow::DevicesWindow(const AppState &state, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_state(state)
    , m_journalPath(DefaultJournalPath())
    , m_backupFolder(DefaultBackupFolder())
{
    setObjectName(QStringLiteral("DevicesWindow"));
    // The widgets must exist before applyLanguage, which writes captions into them, and before
    // updateButtons, which reads the table's selection.
    buildWindow();
    applyLanguage(state.Texts);
    updateButtons();
}

void DevicesWindow::applyLanguage(const TextTable &texts)
{
    m_state.Texts = texts;
    // The dates of the rows and dialogs are said the way the loaded
    // language says them, and Qt's own texts (the dialogs' standard
    // buttons) are in that language too.
    setLocale(TextLanguage(texts));
    UseQtLanguage(texts);
    applyCaptions();
    // Only the three time columns are written again, because their text depends on the locale; the
    // other cells keep what they show, the outcome of a run included. The second bound keeps the
    // loop inside m_facts.
    for (int row = 0; row < m_table->rowCount() && row < int(m_facts.size()); ++row) {
        const DeviceRowFacts &facts = m_facts[size_t(row)];
        setCell(row, LastChecked, timeText(facts.lastChecked));
        setCell(row, LastSynced, timeText(facts.lastSynced));
        setCell(row, ClockSet, timeText(facts.clockSet));
    }
}

QString DevicesWindow::timeText(const QDateTime &time) const
{
    // An invalid time stands for "never" and gives an empty cell. The window's own locale is used,
    // so setLocale has to come before the cells are filled.
    return time.isValid() ? locale().toString(time.toLocalTime(), QLocale::ShortFormat) : QString();
}

DevicesWindow::~DevicesWindow()
{
    if (m_worker) {
        m_stop->store(1);
        try {
            // The worker holds a pointer to m_runFile and captures this window, so the members may
            // not go before it has ended. Reports still queued for the window are dropped by Qt
            // when it is destroyed.
            m_worker->join();
        } catch (...) {
            // The window is going: nobody is left to be told.
        }
    }
}

QString DevicesWindow::DefaultDevicesPath()
{
    return PathInPlace(kDevicesFileName, Place::Config);
}

void DevicesWindow::buildWindow()
{
    // A small or scaled screen scrolls the contents instead of cutting them off.
    auto *layout = new QVBoxLayout(ScrolledContents(*this, QStringLiteral("DevicesScroll")));
    auto *top = new QHBoxLayout;
    m_fileLabel = new QLabel(this);
    m_fileLabel->setObjectName(QStringLiteral("DevicesFileLabel"));
    m_fileLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_open = new QPushButton(this);
    m_open->setObjectName(QStringLiteral("OpenDevicesButton"));
    top->addWidget(m_fileLabel, 1);
    top->addWidget(m_open);
    layout->addLayout(top);

    m_table = new QTableWidget(0, ColumnCount, this);
    m_table->setObjectName(QStringLiteral("DevicesTable"));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The arrow keys move among the rows; Tab goes on to the buttons.
    m_table->setTabKeyNavigation(false);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_table, 1);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("DevicesStatus"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_status);

    // The buttons of a run above those of the devices file, so that the
    // window stays narrow enough for a small or scaled screen.
    QHBoxLayout *buttons = nullptr;
    // The lambda holds the variable buttons by reference, so giving it a new layout further down
    // sends the later buttons to the second row. It is null until the first layout is made, and no
    // button may be added before that.
    auto addButton = [this, &buttons](const char *name) {
        auto *button = new QPushButton(this);
        button->setObjectName(QLatin1String(name));
        buttons->addWidget(button);
        return button;
    };
    buttons = new QHBoxLayout;
    m_check = addButton("CheckButton");
    m_sync = addButton("SyncButton");
    m_setClocks = addButton("SetClocksButton");
    m_cancel = addButton("CancelButton");
    buttons->addStretch(1);
    layout->addLayout(buttons);
    buttons = new QHBoxLayout;
    m_add = addButton("AddDeviceButton");
    m_edit = addButton("EditDeviceButton");
    m_remove = addButton("RemoveDeviceButton");
    m_year = addButton("YearButton");
    m_openFile = addButton("OpenFileButton");
    m_print = addButton("PrintDevicesButton");
    buttons->addStretch(1);
    layout->addLayout(buttons);

    connect(m_open, &QPushButton::clicked, this, &DevicesWindow::chooseDevicesFile);
    connect(m_check, &QPushButton::clicked, this, [this] { startRun(Run::Check, chosenRows()); });
    // The button only starts a preview. An upload takes a second run, which askSync starts after a
    // Yes.
    connect(m_sync, &QPushButton::clicked, this, [this] { startRun(Run::SyncPreview, chosenRows()); });
    connect(m_setClocks, &QPushButton::clicked, this, [this] { startRun(Run::SetClocks, chosenRows()); });
    connect(m_cancel, &QPushButton::clicked, this, &DevicesWindow::cancelClicked);
    connect(m_openFile, &QPushButton::clicked, this, &DevicesWindow::openSelectedFile);
    connect(m_year, &QPushButton::clicked, this, &DevicesWindow::openYear);
    // A row of -1 stands for a device that is not in the file yet.
    connect(m_add, &QPushButton::clicked, this, [this] { editDevice(-1); });
    connect(m_edit, &QPushButton::clicked, this, [this] {
        const QModelIndexList rows = m_table->selectionModel()->selectedRows();
        if (rows.size() == 1)
            editDevice(rows.first().row());
    });
    connect(m_remove, &QPushButton::clicked, this, &DevicesWindow::removeDevice);
    connect(m_print, &QPushButton::clicked, this, &DevicesWindow::printRequested);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &DevicesWindow::updateButtons);
    resize(1000, 360);
}

void DevicesWindow::applyCaptions()
{
    setWindowTitle(tr("Devices"));
    m_open->setText(tr("&Open devices file…"));
    m_check->setText(tr("&Check"));
    m_sync->setText(tr("&Sync…"));
    m_setClocks->setText(tr("Set c&locks"));
    m_cancel->setText(tr("Cancel"));
    m_openFile->setText(tr("Open its &file"));
    m_year->setText(tr("Its &year…"));
    m_add->setText(tr("&Add…"));
    m_edit->setText(tr("&Edit…"));
    m_remove->setText(tr("&Remove"));
    m_print->setText(tr("&Print…"));
    // Labels go to the columns by position, so their order must match the column constants that
    // setCell and printTable use.
    m_table->setHorizontalHeaderLabels({tr("Device"), tr("Port"), tr("File due today"), tr("Next change"), tr("State"),
                                        tr("Last checked"), tr("Last synced"), tr("Clock last set"),
                                        tr("Daylight saving")});
}

void DevicesWindow::updateButtons()
{
    // A port being borrowed counts as busy although no worker runs then: m_loan.take lets the
    // window go on handling events, and a click must not start a second run meanwhile.
    const bool idle = !m_worker && !m_loan.lending();
    const bool any = m_file && !m_file->devices.empty();
    m_open->setEnabled(idle);
    m_check->setEnabled(idle && any);
    m_sync->setEnabled(idle && any);
    m_setClocks->setEnabled(idle && any);
    // A load does not look at the stop flag, so there is nothing to cancel in it; the port look
    // and the runs do heed it.
    m_cancel->setEnabled(m_worker && m_run != Run::Load);
    const bool one = any && m_table->selectionModel()->selectedRows().size() == 1;
    // This one stays enabled during a run, because it only reads the row's file name and emits a
    // signal.
    m_openFile->setEnabled(one);
    m_year->setEnabled(one && idle);
    // A file that was read but holds no devices still allows adding, which is how a newly made
    // file gets its first one.
    m_add->setEnabled(idle && m_file.has_value());
    m_edit->setEnabled(one && idle);
    m_remove->setEnabled(one && idle);
}

void DevicesWindow::programFileSaved(const QString &path)
{
    if (!m_file)
        return;
    const QFileInfo saved(path);
    for (int row = 0; row < m_table->rowCount(); ++row) {
        // Compared as files rather than as strings, so two spellings of one path can match. Only
        // the file due today counts: saving gym-holidays.dat the day before its switch date leaves
        // the row as it is. Several rows with the same due file are all marked.
        if (QFileInfo(ProgramFilePath(*m_file, m_facts[size_t(row)].dueFile)) == saved)
            setCell(row, State, FleetStateWord(FleetDeviceState::Differ),
                    tr("Its program file was saved since it was last checked: Sync brings the device in line."));
    }
}

// Reads the cells rather than the facts, so the print has the words, language and run states that
// the table shows at that moment.
ReportTable DevicesWindow::printTable() const
{
    ReportTable table;
    table.title = tr("Devices");
    const int columns[] = {Name, Port, Due, State, LastSynced, ClockSet};
    for (int column : columns)
        table.headers << m_table->horizontalHeaderItem(column)->text();
    for (int row = 0; row < m_table->rowCount(); ++row) {
        QStringList cells;
        for (int column : columns)
            cells << cellText(row, column);
        table.rows.push_back(cells);
    }
    return table;
}

int DevicesWindow::rowCount() const
{
    return m_table->rowCount();
}

QString DevicesWindow::cellText(int row, int column) const
{
    const QTableWidgetItem *item = m_table->item(row, column);
    return item ? item->text() : QString();
}

// Cells are made on first use, since showRows deletes them all with clearContents. Without a tip
// of its own a cell gets its text as the tip, which keeps a text cut off by a narrow column
// readable.
void DevicesWindow::setCell(int row, int column, const QString &text, const QString &tip)
{
    QTableWidgetItem *item = m_table->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        m_table->setItem(row, column, item);
    }
    item->setText(text);
    item->setToolTip(tip.isEmpty() ? text : tip);
}

std::vector<int> DevicesWindow::chosenRows() const
{
    std::vector<int> rows;
    for (const QModelIndex &index : m_table->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // The selection comes in no promised order. Sorting makes a run serve devices in the file's
    // order: rows picked as 4, then 1, become 1, 4.
    std::sort(rows.begin(), rows.end());
    // No selection means the whole table, so Check, Sync and Set clocks work on every device
    // unless some are picked.
    if (rows.empty()) {
        for (int row = 0; row < m_table->rowCount(); ++row)
            rows.push_back(row);
    }
    return rows;
}

void DevicesWindow::openDevicesFile(const QString &path)
{
    if (m_worker)
        return;
    m_path = path;
    m_file.reset();
    m_facts.clear();
    // The day is fixed here and reused by beginRun, so a run uploads or compares the files that
    // the Due column shows, even if midnight passes between the load and the run.
    m_today = QDate::currentDate();
    m_fileLabel->setText(QDir::toNativeSeparators(path));
    m_status->setText(tr("Reading %1…").arg(path));
    // With the file and facts already dropped this empties the table, so no row of the old file
    // can be picked while the new one is read.
    showRows();
    m_run = Run::Load;
    // The worker fills this object and the window reads it in workerEnded after the join, so no
    // lock is needed. Storing it after the start is in time, because the worker's end is reported
    // through this thread's event queue.
    auto loaded = std::make_shared<LoadedDevices>();
    startWorker(
        [loaded, path, journal = m_journalPath, today = m_today] { *loaded = LoadDevices(path, journal, today); });
    // workerEnded applies what it read.
    m_pendingLoad = loaded;
}

void DevicesWindow::showRows()
{
    m_table->clearContents();
    const int count = m_file ? int(m_file->devices.size()) : 0;
    m_table->setRowCount(count);
    for (int row = 0; row < count; ++row) {
        const FleetDevice &device = m_file->devices[size_t(row)];
        const DeviceRowFacts &facts = m_facts[size_t(row)];
        setCell(row, Name, device.name);
        setCell(row, Port, facts.portText);
        setCell(row, Due, facts.dueFile);
        setCell(row, NextChange, facts.nextChange);
        // A past result from the journal is not shown as the state: what a device holds now is
        // unknown until a run has asked it.
        setCell(row, State, QStringLiteral("not checked"));
        setCell(row, LastChecked, timeText(facts.lastChecked));
        setCell(row, LastSynced, timeText(facts.lastSynced));
        setCell(row, ClockSet, timeText(facts.clockSet));
        setCell(row, ClockMark, facts.clockMark);
    }
    m_table->resizeColumnsToContents();
    updateButtons();
}

void DevicesWindow::startWorker(std::function<void()> work)
{
    m_worker = std::make_unique<WorkerThread>(std::move(work), QStringLiteral("devices"));
    // Connected before the start, so that a short job cannot finish unnoticed. The queued
    // connection also puts workerEnded behind the reports the worker has posted to this window, so
    // every row is up to date when the run is wrapped up.
    connect(m_worker->thread(), &QThread::finished, this, &DevicesWindow::workerEnded, Qt::QueuedConnection);
    m_worker->start();
    // Reads m_run to decide about Cancel, so callers set m_run before they start the worker.
    updateButtons();
}

void DevicesWindow::startRun(Run run, const std::vector<int> &rows)
{
    // The rows are indexes into the current file, so nothing may start without one. An empty
    // choice ends here as well.
    if (m_worker || m_loan.lending() || !m_file || rows.empty())
        return;
    // Empty when there is no holder, when its port is on loan already or when it holds none. In
    // those cases no port has to be borrowed and the run begins at once.
    const QString held = m_holder && !m_loan.taken() ? m_holder->heldPort() : QString();
    if (held.isEmpty()) {
        beginRun(run, rows);
        return;
    }
    // Whether a row's device is on the held port is looked up off this
    // thread. The file holds no two devices on one port.
    m_run = Run::PortLook;
    m_lookedFor = run;
    m_lookedRows = rows;
    // Stays -1 when no chosen device is on the held port. The worker writes it and portLooked
    // reads it after the join.
    m_heldRow = std::make_shared<int>(-1);
    m_stop = std::make_shared<std::atomic<int>>(0);
    QStringList ports;
    for (int row : rows)
        ports << m_file->devices[size_t(row)].port;
    // PortLeadingTo gives a position in the chosen ports, which rows turns back into a table row:
    // with rows 1 and 4, position 1 means row 4.
    startWorker([found = m_heldRow, held, ports, rows] {
        if (const int at = PortLeadingTo(held, ports); at >= 0)
            *found = rows[size_t(at)];
    });
}

// Second half of startRun, called by workerEnded once the look is over. It borrows the held port
// if a chosen row needs it, then begins the run that was asked for.
void DevicesWindow::portLooked()
{
    std::vector<int> rows = std::move(m_lookedRows);
    m_lookedRows.clear();
    if (m_stop->load() != 0) {
        m_status->setText(tr("Cancelled: no device was served."));
        updateButtons();
        emit workEnded();
        return;
    }
    const int row = *m_heldRow;
    QString refused;
    if (row >= 0) {
        // The holder closes its port with its window going on meanwhile;
        // nothing here starts until it has.
        if (!m_loan.take(*m_holder, [this] { updateButtons(); })) {
            const FleetDevice &device = m_file->devices[size_t(row)];
            refused = tr("%1 was not served: its port %2 is the main window's, which is busy with a command of its "
                         "own. Try again once that has ended.")
                          .arg(device.name, device.port);
            // Only the device on the busy port is left out; the others are still served. If it was
            // the only one, the run ends below with the refusal as its status.
            rows.erase(std::find(rows.begin(), rows.end(), row));
        }
    }
    if (rows.empty()) {
        m_status->setText(refused);
        updateButtons();
        emit workEnded();
        return;
    }
    beginRun(m_lookedFor, std::move(rows));
    if (!refused.isEmpty()) {
        // Must follow beginRun, which clears the end notes; added earlier, the refusal would be
        // missing from the closing status.
        m_endNotes << refused;
        setCell(row, State, QStringLiteral("not checked"), refused);
    }
}

void DevicesWindow::returnPort()
{
    m_loan.giveBack();
}

void DevicesWindow::beginRun(Run run, std::vector<int> rows)
{
    m_run = run;
    // Keeps the table rows of the run, in the same order as the devices copied into m_runFile
    // below.
    m_served = rows;
    m_endNotes.clear();
    // The worker reads this copy through a pointer, and the reports point into it too, so it may
    // not change until the run has ended. Here no worker is running: startRun checks for one, and
    // workerEnded has let go of the old one.
    m_runFile.folder = m_file->folder;
    m_runFile.devices.clear();
    for (int row : rows)
        m_runFile.devices.push_back(m_file->devices[size_t(row)]);
    // Each run gets a fresh flag, so a cancel meant for an earlier step cannot stop it. The worker
    // shares ownership of the flag through the lambda below.
    m_stop = std::make_shared<std::atomic<int>>(0);
    const QString going = run == Run::Check         ? tr("checking…")
                          : run == Run::SyncPreview ? tr("comparing…")
                          : run == Run::Sync        ? tr("syncing…")
                                                    : tr("setting the clock…");
    for (int row : rows)
        setCell(row, State, going);
    m_status->setText(QString());

    FleetRun fleetRun;
    fleetRun.day = m_today;
    fleetRun.dryRun = run == Run::SyncPreview;
    fleetRun.backupFolder = run == Run::Sync ? m_backupFolder : QString();
    fleetRun.stopRequested = [stop = m_stop] { return stop->load(); };

    // The worker reports each device to this window's thread as it is done;
    // the journal is written there on the worker, so no file waits here.
    const QString command = run == Run::Check       ? QStringLiteral("fleet status")
                            : run == Run::SetClocks ? QStringLiteral("fleet set-clock")
                                                    : QStringLiteral("fleet sync");
    auto journal = std::make_shared<FleetJournal>(m_journalPath, command);
    // Called on the worker thread, from journal->add, so the note is posted to the window's thread
    // instead of being added here. It arrives before workerEnded puts the status together.
    journal->failed = [this](const QString &path, int error) {
        const QString text = tr("The journal %1 cannot be written: %2").arg(path, SystemErrorText(error));
        QMetaObject::invokeMethod(
            this, [this, text] { m_endNotes << text; }, Qt::QueuedConnection);
    };
    // A copy, so that applyLanguage can replace the window's texts during the run without the
    // worker reading them at the same time.
    const AppState state = m_state;
    const DevicesFile *file = &m_runFile;
    startWorker([this, run, fleetRun, journal, state, file, rows] {
        if (run == Run::SetClocks) {
            size_t next = 0; // reports come in the file's order
            ServeFleetSetClock(state, *file, fleetRun, [&](const FleetClockWork &work) {
                journal->add(*work.device, FleetClockWord(work.state));
                const int row = rows[next++];
                QMetaObject::invokeMethod(
                    this, [this, row, work] { showClockWork(row, work); }, Qt::QueuedConnection);
            });
            return;
        }
        std::vector<FleetDeviceWork> works = PrepareFleetWork(state, *file, fleetRun.day);
        auto report = [&](const FleetDeviceWork &work) {
            if (run == Run::Check)
                journal->add(*work.device, FleetStateWord(work.state), FleetCountedDiffering(work));
            else
                journal->add(*work.device, FleetSyncResultWord(work), FleetCountedDiffering(work), work.backup);
            // The device's place in the run's copy gives its table row. With rows 2 and 5 chosen,
            // a report on the second device has offset 1 and goes to row 5. This needs work.device
            // to point into file->devices.
            const int row = rows[size_t(work.device - file->devices.data())];
            QMetaObject::invokeMethod(
                this, [this, row, work, run] { showDeviceWork(row, work, run); }, Qt::QueuedConnection);
        };
        if (run == Run::Check)
            ServeFleetStatus(state, fleetRun, works, report);
        else
            ServeFleetSync(state, fleetRun, works, report);
    });
}

void DevicesWindow::showDeviceWork(int row, const FleetDeviceWork &work, Run run)
{
    const QDateTime now = QDateTime::currentDateTime();
    QString state = FleetStateWord(work.state);
    if (work.state == FleetDeviceState::Differ)
        state = QStringLiteral("differ %1").arg(work.differing);
    QString tip = work.notes.join(QLatin1Char('\n'));
    // Only these two states come from a finished comparison, so only they move the time of the
    // last check.
    if (work.state == FleetDeviceState::Agree || work.state == FleetDeviceState::Differ) {
        m_facts[size_t(row)].lastChecked = now;
        setCell(row, LastChecked, timeText(now));
    }
    // The state is said in the words of the fleet's CSV; what became of it
    // is in the cell's tip.
    switch (work.action) {
    case FleetSyncAction::Uploaded:
        state = FleetStateWord(FleetDeviceState::Agree);
        tip = tr("uploaded and verified");
        break;
    case FleetSyncAction::WouldUpload:
        // Gathered for askSync, which asks about these rows once the preview is over.
        m_toUpload.push_back(row);
        break;
    case FleetSyncAction::Failed:
        tip += QLatin1Char('\n') + tr("not brought into agreement");
        break;
    case FleetSyncAction::Partial: {
        // Said as the command line says it.
        auto fleetText = [](const char *text) { return QCoreApplication::translate("vv::Fleet", text); };
        const QString before = !work.backup.isEmpty()
                                   ? fleetText("its programs before the upload are in %1").arg(work.backup)
                               : work.heldNothing ? fleetText("it held no programs before the upload")
                                                  : tr("no backup was taken");
        tip = work.device->name + QStringLiteral(": ")
              + fleetText("the upload was cut off: the device may hold a mix of new and old programs; %1").arg(before);
        // Also put into the end notes, with the device's name in front, so a cut-off upload shows
        // in the status line and not just in a tip.
        m_endNotes << tip;
        break;
    }
    case FleetSyncAction::None:
    case FleetSyncAction::Skipped:
        break;
    }
    // A device on which a real sync had nothing to do counts as synced just like an uploaded one.
    // A preview never moves this time.
    if (run == Run::Sync && (work.action == FleetSyncAction::Uploaded || work.action == FleetSyncAction::None)) {
        m_facts[size_t(row)].lastSynced = now;
        setCell(row, LastSynced, timeText(now));
    }
    setCell(row, State, state, tip);
}

void DevicesWindow::showClockWork(int row, const FleetClockWork &work)
{
    setCell(row, State, FleetClockWord(work.state), work.notes.join(QLatin1Char('\n')));
    if (work.state == FleetClockState::Set) {
        const QDateTime now = QDateTime::currentDateTime();
        m_facts[size_t(row)].clockSet = now;
        // A clock set just now has no daylight saving change behind it, so the mark goes from the
        // facts and from the cell. Any other outcome leaves both as they were.
        m_facts[size_t(row)].clockMark.clear();
        setCell(row, ClockSet, timeText(now));
        setCell(row, ClockMark, QString());
    }
}

void DevicesWindow::workerEnded()
{
    // Taken out of the member first, so that updateButtons sees an idle window and portLooked can
    // start the next worker from here. The ended one is destroyed when this function returns.
    std::unique_ptr<WorkerThread> worker = std::move(m_worker);
    QString failure;
    try {
        // An exception from the worker's job comes out of the join, and its text is added to the
        // status of a run.
        worker->join();
    } catch (const std::exception &error) {
        failure = QString::fromLocal8Bit(error.what());
    }
    const Run run = m_run;
    if (run == Run::PortLook) {
        portLooked();
        return;
    }
    const bool stopped = m_stop && m_stop->load() != 0;
    if (run == Run::Load) {
        const std::shared_ptr<LoadedDevices> loaded = std::move(m_pendingLoad);
        if (loaded->file) {
            m_file = std::move(loaded->file);
            m_facts = std::move(loaded->facts);
        }
        showRows();
        m_status->setText(!loaded->problem.isEmpty() ? loaded->problem
                          : loaded->created          ? tr("A new devices file was made: %1").arg(m_path)
                                                     : tr("%n device(s)", nullptr, int(m_facts.size())));
    } else {
        // The main window has its port back before anything more is asked.
        returnPort();
        m_table->resizeColumnsToContents();
        QStringList lines = m_endNotes;
        if (!failure.isEmpty())
            lines << failure;
        if (stopped)
            lines << tr("Cancelled: every port was put back as it was found, and every device shows how it ended.");
        m_status->setText(lines.join(QLatin1Char('\n')));
    }
    updateButtons();
    // Work is not over after a complete preview: askSync carries on, and workEnded is emitted
    // there or at the end of the upload that follows. A cancelled or failed preview asks nothing,
    // since its list may be incomplete.
    if (run == Run::SyncPreview && !stopped && failure.isEmpty()) {
        askSync();
        return;
    }
    // Rows found by a preview that was cut short must not turn up in the next one's question.
    m_toUpload.clear();
    emit workEnded();
}

void DevicesWindow::askSync()
{
    std::vector<int> rows = std::move(m_toUpload);
    m_toUpload.clear();
    if (rows.empty()) {
        m_status->setText(tr("No device needs an upload."));
        emit workEnded();
        return;
    }
    QStringList names;
    for (int row : rows)
        names << QStringLiteral("%1 (%2)").arg(m_file->devices[size_t(row)].name, m_facts[size_t(row)].dueFile);
    UseQtLanguage(m_state.Texts);
    m_question = new QMessageBox(QMessageBox::Question, tr("Sync"),
                                 tr("These devices would be uploaded, each after a backup of its programs:\n%1\n\n"
                                    "Upload them now?")
                                     .arg(names.join(QLatin1Char('\n'))),
                                 QMessageBox::Yes | QMessageBox::No, this);
    m_question->setObjectName(QStringLiteral("SyncQuestion"));
    m_question->setDefaultButton(QMessageBox::No);
    m_question->setAttribute(Qt::WA_DeleteOnClose);
    // The lambda keeps the rows and the box by value, since m_question is cleared first. The box
    // is still alive here, as closing only schedules its deletion. Anything but Yes, closing the
    // box included, uploads nothing.
    connect(m_question, &QMessageBox::finished, this, [this, rows, box = m_question] {
        m_question = nullptr;
        if (box->standardButton(box->clickedButton()) == QMessageBox::Yes) {
            // Goes through startRun again because the borrowed port was given back before the
            // question, so it has to be looked up and borrowed anew.
            startRun(Run::Sync, rows);
            return;
        }
        m_status->setText(tr("Nothing was uploaded."));
        emit workEnded();
    });
    m_question->open();
}

void DevicesWindow::cancelClicked()
{
    // Only raises the flag. The run ends when the worker next asks for it, or in portLooked if the
    // port was still being looked up. The button stays disabled until updateButtons is next
    // called, so the request is visibly taken.
    if (m_stop)
        m_stop->store(1);
    m_cancel->setEnabled(false);
}

void DevicesWindow::chooseDevicesFile()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Devices file"), QFileInfo(m_path).absolutePath(),
                                                      tr("Devices files (*.devices);;All files (*)"));
    if (!path.isEmpty())
        openDevicesFile(path);
}

void DevicesWindow::openSelectedFile()
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.size() != 1 || !m_file)
        return;
    const int row = rows.first().row();
    emit openFileRequested(ProgramFilePath(*m_file, m_facts[size_t(row)].dueFile));
}

void DevicesWindow::openYear()
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.size() != 1 || !m_file || m_worker)
        return;
    UseQtLanguage(m_state.Texts);
    auto *dialog = new DeviceYearDialog(m_path, m_file->devices[size_t(rows.first().row())].name, locale(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The rows show the file as the dialog left it.
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        if (dialog->changed())
            openDevicesFile(m_path);
    });
    dialog->open();
}

void DevicesWindow::rewriteDevices(const std::function<std::optional<QByteArray>(const QByteArray &)> &edit)
{
    // Called from a dialog's answer: the write, which waits with events
    // going on, runs once the dialog has closed.
    QMetaObject::invokeMethod(
        this, [this, edit] { rewriteDevicesNow(edit); }, Qt::QueuedConnection);
}

void DevicesWindow::rewriteDevicesNow(const std::function<std::optional<QByteArray>(const QByteArray &)> &edit)
{
    // Checked again because the call was queued, and a load or a run may have started since the
    // dialog was answered.
    if (m_worker)
        return;
    const QString problem = RewriteDevicesFile(
        m_path, edit,
        tr("This device cannot be written: its name is another device's already, or a name, port or file name "
           "cannot stand in the devices file."));
    if (!problem.isEmpty()) {
        // The table stays as it is after a refused write. After a good one the file is read again,
        // which also puts the states back to "not checked".
        m_status->setText(problem);
        return;
    }
    openDevicesFile(m_path);
}

void DevicesWindow::editDevice(int row)
{
    if (m_worker || !m_file)
        return;
    DeviceSettings current;
    if (row >= 0) {
        const FleetDevice &device = m_file->devices[size_t(row)];
        current = {device.name, device.port, device.programs};
    }
    UseQtLanguage(m_state.Texts);
    auto *dialog = new DeviceEditDialog(m_state, current, m_file->folder, this);
    dialog->setPortHolder(m_holder);
    dialog->setLocale(locale());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog, current, row] {
        const DeviceSettings edited = dialog->settings();
        if (row < 0)
            rewriteDevices([edited](const QByteArray &text) { return WithDevice(text, edited); });
        else
            rewriteDevices([edited, name = current.name](const QByteArray &text) {
                return WithDeviceSettings(text, name, edited);
            });
    });
    dialog->open();
}

void DevicesWindow::removeDevice()
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.size() != 1 || !m_file || m_worker)
        return;
    const QString name = m_file->devices[size_t(rows.first().row())].name;
    UseQtLanguage(m_state.Texts);
    auto *box = new QMessageBox(QMessageBox::Question, tr("Remove"), tr("Remove %1 from the devices file?").arg(name),
                                QMessageBox::Yes | QMessageBox::No, this);
    box->setObjectName(QStringLiteral("RemoveQuestion"));
    box->setDefaultButton(QMessageBox::No);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Keeps the name and not the row, so the removal does not depend on where the device stands in
    // the file when the queued write runs.
    connect(box, &QMessageBox::finished, this, [this, box, name] {
        if (box->standardButton(box->clickedButton()) == QMessageBox::Yes)
            rewriteDevices([name](const QByteArray &text) { return WithoutDevice(text, name); });
    });
    box->open();
}

} // namespace vv
