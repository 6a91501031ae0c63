// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/appstate.h"
#include "core/deviceyear.h"

#include <QDialog>

#include <atomic>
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
// and compares it with the program file, on a worker.
class DeviceEditDialog : public QDialog {
    Q_OBJECT
public:
    // folder: where relative program file names are taken from.
    DeviceEditDialog(const AppState &state, const DeviceSettings &device, const QString &folder,
                     QWidget *parent = nullptr);
    ~DeviceEditDialog() override;

    DeviceSettings settings() const;

signals:
    // Test ended, its sentence shown.
    void testEnded();

private:
    void testClicked();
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
};

} // namespace vv
