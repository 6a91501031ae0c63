// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/appstate.h"
#include "core/deviceyear.h"
#include "ui/portholder.h"

#include <QDialog>

#include <atomic>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vv {

class WorkerThread;

// A device's name, port and program file, to add or change one in the
// devices file. The port is chosen among COM1..COM9, the system's serial
// ports and their /dev/serial/by-id names (looked up on a thread of its
// own), or written as a network port; Test reads the device on that port
// and compares it with the program file, on a worker. A device on the port
// that the main window holds is read on that port, borrowed for the test.
class DeviceEditDialog : public QDialog {
    Q_OBJECT
public:
    // folder: where relative program file names are taken from.
    DeviceEditDialog(const AppState &state, const DeviceSettings &device, const QString &folder,
                     QWidget *parent = nullptr);
    ~DeviceEditDialog() override;

    DeviceSettings settings() const;

    // The holder of a port that the device may be on (the main window's):
    // Test borrows the port from it. Null: none.
    void setPortHolder(PortHolder *holder) { m_holder = holder; }

    // A test under way is stopped, and a borrowed port given back, before
    // the dialog closes.
    void done(int result) override;

signals:
    // Test ended, its sentence shown.
    void testEnded();

private:
    void testClicked();
    // The device read on the port given, with the port borrowed first when
    // it is the holder's.
    void readDevice(const DeviceSettings &tried, bool onHeldPort);
    void startWorker(std::function<void()> work, std::function<void(const QString &failure)> ended);
    void testEnd(const QString &sentence);
    void stopTest();
    void chooseFile();

    AppState m_state;
    QString m_folder;
    QLineEdit *m_name = nullptr;
    QComboBox *m_port = nullptr;
    QLineEdit *m_programs = nullptr;
    QPushButton *m_test = nullptr;
    QLabel *m_testResult = nullptr;
    std::unique_ptr<WorkerThread> m_worker;
    std::shared_ptr<std::atomic<int>> m_stop;
    int m_workerRuns = 0; // the workers started, the last one's number
    PortHolder *m_holder = nullptr;
    PortLoan m_loan; // the holder's port, borrowed for the test
};

} // namespace vv
