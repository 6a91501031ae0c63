// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/deviceeditdialog.h"

#include "base/workerthread.h"
#include "device/portmap.h"
#include "fleet/fleet.h"
#include "fleet/fleetjournal.h"
#include "ui/focusscrollarea.h"
#include "ui/portholder.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <exception>

namespace vv {

DeviceEditDialog::DeviceEditDialog(const AppState &state, const DeviceSettings &device, const QString &folder,
                                   QWidget *parent)
    : QDialog(parent)
    , m_state(state)
    , m_folder(folder)
{
    setObjectName(QStringLiteral("DeviceEditDialog"));
    setWindowTitle(device.name.isEmpty() ? tr("New device") : tr("Device %1").arg(device.name));
    // A small or scaled screen scrolls the contents instead of cutting them off.
    auto *layout = new QVBoxLayout(ScrolledContents(*this, QStringLiteral("DeviceEditScroll")));
    auto *form = new QFormLayout;
    m_name = new QLineEdit(device.name, this);
    m_name->setObjectName(QStringLiteral("DeviceName"));
    form->addRow(tr("&Name:"), m_name);

    m_port = new QComboBox(this);
    m_port->setObjectName(QStringLiteral("DevicePort"));
    m_port->setEditable(true);
    for (int n = 1; n <= kComPortCount; ++n)
        m_port->addItem(QStringLiteral("COM%1").arg(n));
    m_port->setCurrentText(device.port);
    m_port->setToolTip(tr("COM1 to COM9, a serial device, socket://HOST:PORT or rfc2217://HOST:PORT"));
    m_test = new QPushButton(tr("&Test"), this);
    m_test->setObjectName(QStringLiteral("TestPortButton"));
    m_test->setAutoDefault(false);
    auto *portRow = new QHBoxLayout;
    portRow->addWidget(m_port, 1);
    portRow->addWidget(m_test);
    form->addRow(tr("&Port:"), portRow);

    m_programs = new QLineEdit(device.programs, this);
    m_programs->setObjectName(QStringLiteral("DeviceProgramFile"));
    auto *browse = new QPushButton(tr("&Browse…"), this);
    browse->setObjectName(QStringLiteral("BrowseProgramFile"));
    browse->setAutoDefault(false);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_programs, 1);
    fileRow->addWidget(browse);
    form->addRow(tr("Program &file:"), fileRow);
    layout->addLayout(form);

    m_testResult = new QLabel(this);
    m_testResult->setObjectName(QStringLiteral("TestResult"));
    m_testResult->setWordWrap(true);
    layout->addWidget(m_testResult);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(m_test, &QPushButton::clicked, this, &DeviceEditDialog::testClicked);
    connect(browse, &QPushButton::clicked, this, &DeviceEditDialog::chooseFile);

    // The system's ports and their stable names, found off this thread:
    // enumerating them takes longer than a frame.
    auto found = std::make_shared<QStringList>();
    QThread *look = QThread::create([found] {
        for (const DetectedPort &port : DetectedPorts()) {
            *found << port.path;
            if (!port.byId.isEmpty())
                *found << port.byId;
        }
    });
    connect(look, &QThread::finished, look, &QObject::deleteLater);
    connect(look, &QThread::finished, this, [this, found] {
        const QString typed = m_port->currentText();
        for (const QString &name : *found) {
            if (m_port->findText(name) < 0)
                m_port->addItem(name);
        }
        m_port->setCurrentText(typed);
    });
    look->start();
}

DeviceEditDialog::~DeviceEditDialog()
{
    // A test under way ends at its next byte, read or pause. A port still
    // borrowed here is not given back: the dialog goes without done() only
    // with the windows above it, its holder among them.
    stopTest();
}

void DeviceEditDialog::stopTest()
{
    if (!m_worker)
        return;
    m_stop->store(1);
    try {
        m_worker->join();
    } catch (...) {
        // The test is being dropped: nobody is left to be told.
    }
    m_worker.reset();
}

void DeviceEditDialog::done(int result)
{
    // The holder is closing its port for the test: the dialog stays until
    // it has, and the test then ends as usual.
    if (m_loan.lending())
        return;
    stopTest();
    m_loan.giveBack();
    QDialog::done(result);
}

DeviceSettings DeviceEditDialog::settings() const
{
    return {m_name->text().trimmed(), m_port->currentText().trimmed(), m_programs->text().trimmed()};
}

void DeviceEditDialog::chooseFile()
{
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Program file"), m_folder, tr("Program files (*.dat);;All files (*)"));
    if (path.isEmpty())
        return;
    // A file beside the devices file is named as the devices file's own.
    const QString relative = QDir(m_folder).relativeFilePath(path);
    m_programs->setText(relative.startsWith(QLatin1String("..")) ? path : relative);
}

void DeviceEditDialog::testClicked()
{
    if (m_worker || m_loan.lending())
        return;
    const DeviceSettings tried = settings();
    if (tried.port.isEmpty() || tried.programs.isEmpty()) {
        m_testResult->setText(tr("Give the port and the program file first."));
        return;
    }
    m_test->setEnabled(false);
    m_testResult->setText(tr("Reading the device on %1…").arg(tried.port));
    m_stop = std::make_shared<std::atomic<int>>(0);
    const QString held = m_holder ? m_holder->heldPort() : QString();
    if (held.isEmpty()) {
        readDevice(tried, false);
        return;
    }
    // Whether the port given is the holder's is looked up off this thread.
    auto onHeld = std::make_shared<bool>(false);
    startWorker([held, port = tried.port, onHeld] { *onHeld = PortLeadingTo(held, {port}) == 0; },
                [this, tried, onHeld](const QString &failure) {
                    if (!failure.isEmpty())
                        testEnd(failure);
                    else
                        readDevice(tried, *onHeld);
                });
}

void DeviceEditDialog::readDevice(const DeviceSettings &tried, bool onHeldPort)
{
    if (onHeldPort) {
        // The holder closes its port with its window going on meanwhile;
        // the test starts once it has.
        if (!m_loan.take(*m_holder)) {
            testEnd(tr("The device was not read: its port %1 is the main window's, which is busy with a command of "
                       "its own. Try again once that has ended.")
                        .arg(tried.port));
            return;
        }
    }
    // The device is read as Check reads it, against its program file.
    auto sentence = std::make_shared<QString>();
    startWorker(
        [state = m_state, tried, folder = m_folder, sentence, stop = m_stop] {
            DevicesFile file;
            file.folder = folder;
            FleetDevice device;
            device.name = tried.name.isEmpty() ? QStringLiteral("-") : tried.name;
            device.port = tried.port;
            device.programs = tried.programs;
            file.devices.push_back(device);
            FleetRun run;
            run.day = QDate::currentDate();
            run.stopRequested = [stop] { return stop->load(); };
            std::vector<FleetDeviceWork> work = PrepareFleetWork(state, file, run.day);
            ServeFleetStatus(state, run, work, [&](const FleetDeviceWork &w) {
                switch (w.state) {
                case FleetDeviceState::Agree:
                    *sentence = tr("The device answered: its programs agree with %1.").arg(w.file);
                    break;
                case FleetDeviceState::Differ:
                    *sentence =
                        tr("The device answered: %n program(s) differ from %1.", nullptr, w.differing).arg(w.file);
                    break;
                case FleetDeviceState::Unreachable:
                    *sentence = tr("No device answered on %1.").arg(tried.port);
                    break;
                case FleetDeviceState::Error:
                case FleetDeviceState::Interrupted:
                    *sentence = tr("%1 cannot be read, so the device was not asked.").arg(w.file);
                    break;
                }
                if (!w.notes.isEmpty())
                    *sentence += QLatin1Char('\n') + w.notes.join(QLatin1Char('\n'));
            });
        },
        [this, sentence](const QString &failure) {
            // The holder has its port back before the result is shown.
            m_loan.giveBack();
            testEnd(failure.isEmpty() ? *sentence : failure);
        });
}

void DeviceEditDialog::startWorker(std::function<void()> work, std::function<void(const QString &)> ended)
{
    m_worker = std::make_unique<WorkerThread>(std::move(work));
    // A worker stopped and joined meanwhile (the dialog closing) has been
    // dealt with; its end may still be queued.
    connect(
        m_worker->thread(), &QThread::finished, this,
        [this, ended = std::move(ended), run = ++m_workerRuns] {
            if (!m_worker || run != m_workerRuns)
                return;
            QString failure;
            try {
                m_worker->join();
            } catch (const std::exception &error) {
                failure = QString::fromLocal8Bit(error.what());
            }
            m_worker.reset();
            ended(failure);
        },
        Qt::QueuedConnection);
    m_worker->start();
}

void DeviceEditDialog::testEnd(const QString &sentence)
{
    m_test->setEnabled(true);
    m_testResult->setText(sentence);
    emit testEnded();
}

} // namespace vv
