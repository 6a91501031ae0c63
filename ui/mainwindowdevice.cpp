// SPDX-License-Identifier: GPL-3.0-or-later
// The window's Device menu: each handler runs its command of the
// DeviceCommandController as one command of the window and shows what the
// window shows of its result.
#include "ui/mainwindow.h"

#include "ui/deviceswindow.h"
#include "ui/dialogs.h"
#include "ui/infopanel.h"
#include "ui/programlistscreen.h"
#include "ui/verifydialog.h"

#include <QPushButton>

#include <optional>

namespace vv {

// Runs outside m_commands.run, unlike the other handlers here, because it has to act while a
// device command is still under way. The button is disabled only when stop() returns true;
// showInfoTransfer disables it again if a transfer display opens with the stop already asked.
void TMyForm::stopTransferClicked()
{
    if (m_device.stop() && m_infoPanel)
        m_infoPanel->stopButton()->setEnabled(false);
}

void TMyForm::DtumldLetltse1Click()
{
    m_commands.run([this] { m_device.setClock(); });
}

void TMyForm::ProgramokLetltse1Click()
{
    // Both check marks are read inside the command, so upload gets their state at the time it
    // runs.
    m_commands.run(
        [this] { m_device.upload(m_menu->backupBeforeUpload->isChecked(), m_menu->verifyAfterUpload->isChecked()); });
}

void TMyForm::verifyProgramsClicked()
{
    m_commands.run([this] {
        const std::optional<VerifyResult> result = m_device.verify();
        if (!result)
            return;
        VerifyDialog dialog(*result, this);
        m_dialogs.run(dialog);
    });
}

void TMyForm::ProgramokBeolvassa1Click()
{
    m_commands.run([this] {
        if (m_device.download())
            programList()->OpenProgramList(1);
    });
}

void TMyForm::devicesClicked()
{
    // Built on the first click and reused while m_devices is set, so the signals are connected
    // once; connecting on every click would open a requested file several times.
    if (!m_devices) {
        m_devices = new DevicesWindow(m_state, this);
        // The main window comes forward first, since the file opens there.
        connect(m_devices, &DevicesWindow::openFileRequested, this, [this](const QString &path) {
            raise();
            activateWindow();
            openProgramFile(path);
        });
        connect(m_devices, &DevicesWindow::printRequested, this, &TMyForm::printClicked);
        m_devices->setPortHolder(&m_device);
        m_devices->openDevicesFile(DevicesWindow::DefaultDevicesPath());
    }
    m_devices->show();
    m_devices->raise();
    m_devices->activateWindow();
}

} // namespace vv
