// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "chart/report.h"
#include "core/appstate.h"
#include "core/devicesfile.h"
#include "fleet/fleet.h"
#include "ui/portholder.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QString>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QMessageBox;
class QPushButton;
class QTableWidget;

namespace vv {

class WorkerThread;
struct LoadedDevices;

// What the Devices window shows of one device besides its name.
struct DeviceRowFacts {
    QString portText;   // "COM1 (present)", "socket://... (network)"
    QString dueFile;    // the program file due today
    QString nextChange; // "2027-01-04 → holiday.dat"; empty when none is dated
    QDateTime lastChecked;
    QDateTime lastSynced;
    QDateTime clockSet;
    QString clockMark; // why the clock may be an hour off; empty when it is not
};

// The devices of a devices file at a glance: one row per device with its
// port, the program file due today and the next dated change, its state,
// when it was last checked and synced and its clock set (from the journal),
// and a mark where a change of daylight saving time left its clock off.
// Check, Sync (after a dry run and the operator's yes) and Set clocks serve
// the selected rows, or all, through the fleet on a worker thread: every
// row is updated as its device is served, and Cancel ends the work of all.
// Every action goes into the journal; a sync's backups go to the backups
// folder, one folder per device.
class DevicesWindow : public QWidget {
    Q_OBJECT
public:
    // The state gives the fleet its texts and display settings.
    explicit DevicesWindow(const AppState &state, QWidget *parent = nullptr);
    // Stops a run under way and waits for its end.
    ~DevicesWindow() override;

    // The devices file of its usual places: the working folder's, else the
    // one of the configuration folder.
    static QString DefaultDevicesPath();

    // Reads the devices file (on a worker) and shows its devices; a path
    // that names no file gets a new devices file holding only a comment.
    void openDevicesFile(const QString &path);
    QString devicesPath() const { return m_path; }
    // Where the journal and the backups go (tests point them elsewhere).
    void setJournalPath(const QString &path) { m_journalPath = path; }
    void setBackupFolder(const QString &folder) { m_backupFolder = folder; }
    // The holder of a port that a device may be on (the main window's):
    // a run that serves that device borrows the port from it. Null: none.
    void setPortHolder(PortHolder *holder) { m_holder = holder; }

    // The language loaded: the captions, the dates and Qt's own texts of
    // the window and its dialogs follow it.
    void applyLanguage(const TextTable &texts);

    // A program file was saved (from the main window): each device whose
    // file due today it is shows `differ` until it is checked or synced.
    void programFileSaved(const QString &path);

    // Whether a load or a run is under way.
    bool busy() const { return m_worker != nullptr; }
    // The text of a row's cell (tests and the printout read the table).
    QString cellText(int row, int column) const;
    int rowCount() const;
    // The table as the printout's devices page shows it: device, port, file
    // due, state, last synced, clock last set.
    ReportTable printTable() const;

    enum Column { Name, Port, Due, NextChange, State, LastChecked, LastSynced, ClockSet, ClockMark, ColumnCount };

signals:
    // The operator wants the device's program file in the main window.
    void openFileRequested(const QString &path);
    // The operator wants the printout, with the devices page.
    void printRequested();
    // A load or a run ended, its rows updated (after Sync's question was answered).
    void workEnded();

private:
    enum class Run { Load, PortLook, Check, SyncPreview, Sync, SetClocks };

    void buildWindow();
    void applyCaptions();
    void showRows();
    void updateButtons();
    // The rows chosen: the selected ones, or every row.
    std::vector<int> chosenRows() const;
    // Looks first (on a worker) whether one of the rows is on the holder's
    // port, then serves the rows.
    void startRun(Run run, const std::vector<int> &rows);
    // The look ended: borrows the port of the row found, or leaves that row
    // out while its holder is busy, and serves the rows.
    void portLooked();
    void beginRun(Run run, std::vector<int> rows);
    void returnPort();
    void startWorker(std::function<void()> work);
    void workerEnded();
    void showDeviceWork(int row, const FleetDeviceWork &work, Run run);
    void showClockWork(int row, const FleetClockWork &work);
    void askSync();
    void setCell(int row, int column, const QString &text, const QString &tip = {});
    // A time of the journal as the window's language says it.
    QString timeText(const QDateTime &time) const;
    void chooseDevicesFile();
    void openSelectedFile();
    // The year of the selected device, in a dialog of its own.
    void openYear();
    // A device added (row -1) or the row's device changed, in a dialog.
    void editDevice(int row);
    void removeDevice();
    // The devices file as edit() makes it, then read again.
    void rewriteDevices(const std::function<std::optional<QByteArray>(const QByteArray &)> &edit);
    void rewriteDevicesNow(const std::function<std::optional<QByteArray>(const QByteArray &)> &edit);
    void cancelClicked();

    AppState m_state;
    QString m_path;
    QString m_journalPath;
    QString m_backupFolder;
    std::optional<DevicesFile> m_file;
    std::vector<DeviceRowFacts> m_facts;
    QDate m_today;

    // The run under way: the devices it serves (m_served[i] is the row of
    // m_runFile.devices[i]) and what the worker hands back.
    Run m_run = Run::Load;
    DevicesFile m_runFile;
    std::vector<int> m_served;
    std::vector<int> m_toUpload; // the rows the dry run found differing
    std::unique_ptr<WorkerThread> m_worker;
    std::shared_ptr<std::atomic<int>> m_stop;
    QStringList m_endNotes;                       // what a stop left on devices, named after the run
    std::shared_ptr<LoadedDevices> m_pendingLoad; // what the load read

    // The holder's port: the run waiting for the look, the row found on it
    // (-1: none), and whether the port is borrowed now.
    PortHolder *m_holder = nullptr;
    Run m_lookedFor = Run::Check;
    std::vector<int> m_lookedRows;
    std::shared_ptr<int> m_heldRow;
    PortLoan m_loan; // the holder's port, borrowed for a run

    QLabel *m_fileLabel = nullptr;
    QTableWidget *m_table = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_open = nullptr;
    QPushButton *m_check = nullptr;
    QPushButton *m_sync = nullptr;
    QPushButton *m_setClocks = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_openFile = nullptr;
    QPushButton *m_year = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_remove = nullptr;
    QMessageBox *m_question = nullptr;
};

} // namespace vv
