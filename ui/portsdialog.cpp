// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/portsdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStringList>
#include <QVBoxLayout>

namespace vv {

namespace {

// One line of the detected list: path, then what the system tells of it.
QString DetectedLine(const DetectedPort &port)
{
    // Empty details are left out, so no stray commas appear; with none at all the line is the bare
    // name without brackets.
    QStringList details;
    for (const QString &detail : {port.description, port.manufacturer, port.serialNumber}) {
        if (!detail.isEmpty())
            details << detail;
    }
    // One nonzero id is enough to show the pair; it is left out only when both are zero.
    if (port.vendorId || port.productId)
        details << QStringLiteral("USB %1:%2").arg(UsbId(port.vendorId), UsbId(port.productId));
    const QString names = port.byId.isEmpty() ? port.path : port.path + QStringLiteral("  ") + port.byId;
    return details.isEmpty() ? names
                             : names + QStringLiteral("  (") + details.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace

// The detected ports are moved into m_detected, so the body must read the member and not the
// emptied parameter. Index 0 of current, m_paths and m_status stands for COM1.
PortsDialog::PortsDialog(const PortMapping &current, std::vector<DetectedPort> detected, QWidget *parent)
    : QDialog(parent)
    , m_detected(std::move(detected))
{
    setObjectName(QStringLiteral("PortsDialog"));
    setWindowTitle(tr("Ports"));
    auto *layout = new QVBoxLayout(this);

    auto *listCaption = new QLabel(tr("&Serial ports of this system:"), this);
    layout->addWidget(listCaption);
    auto *list = new QListWidget(this);
    list->setObjectName(QStringLiteral("DetectedPorts"));
    list->setAccessibleName(tr("Serial ports of this system"));
    listCaption->setBuddy(list);
    for (const DetectedPort &port : m_detected)
        list->addItem(DetectedLine(port));
    list->setMaximumHeight(120);
    layout->addWidget(list);

    auto *grid = new QGridLayout;
    for (int k = 0; k < kComPortCount; ++k) {
        const QString name = QStringLiteral("COM%1").arg(k + 1);
        // The ampersand makes the digit the shortcut that moves to the path box, its buddy; name
        // stays free of it for the accessible name.
        auto *caption = new QLabel(QStringLiteral("COM&%1").arg(k + 1), this);
        grid->addWidget(caption, k, 0);

        auto *path = new QComboBox(this);
        path->setObjectName(QStringLiteral("PortPath%1").arg(k + 1));
        path->setAccessibleName(tr("Device of %1").arg(name));
        caption->setBuddy(path);
        path->setEditable(true);
        // Pressing Enter on a typed path does not add it to the choices.
        path->setInsertPolicy(QComboBox::NoInsert);
        path->addItem(QString()); // not mapped: the default device
        // A stable name keeps naming the adapter whatever order the
        // system finds its ports in: it comes first.
        for (const DetectedPort &port : m_detected) {
            if (!port.byId.isEmpty())
                path->addItem(port.byId);
        }
        // Plain paths follow for every port, so a device with a stable name is offered twice.
        for (const DetectedPort &port : m_detected)
            path->addItem(port.path);
        // The box is editable, so a mapped path that matches no detected port is still shown and
        // kept.
        path->setCurrentText(current[size_t(k)]);
        // Seen while the field is empty: it tells which device an unmapped port uses.
        path->lineEdit()->setPlaceholderText(DefaultPortDevice(k + 1));
        path->setMinimumContentsLength(24);
        m_paths[size_t(k)] = path;
        grid->addWidget(path, k, 1);

        auto *status = new QLabel(this);
        status->setObjectName(QStringLiteral("PortStatus%1").arg(k + 1));
        m_status[size_t(k)] = status;
        grid->addWidget(status, k, 2);

        // Connected after the text is set and both widgets are stored, since updateStatus reads
        // m_paths and m_status. The initial text therefore sends no signal here, and the direct
        // call below fills the first status.
        connect(path, &QComboBox::currentTextChanged, this, [this, k] { updateStatus(k); });
        updateStatus(k);
    }
    layout->addLayout(grid);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Spaces around a typed path are dropped; an empty entry means the port is not mapped.
PortMapping PortsDialog::mapping() const
{
    PortMapping chosen;
    for (size_t k = 0; k < chosen.size(); ++k)
        chosen[k] = m_paths[k]->currentText().trimmed();
    return chosen;
}

// Shows the device that ComPortStateOf reports, not the text passed in.
QString PortsDialog::StatusText(int comNumber, const QString &device, const std::vector<DetectedPort> &detected)
{
    const ComPortState port = ComPortStateOf(comNumber, device, detected);
    return port.device + QStringLiteral(": ") + PresenceText(port);
}

// network is tested first, so present plays no part for a network port.
QString PortsDialog::PresenceText(const ComPortState &port)
{
    if (port.network)
        return tr("network");
    return port.present ? tr("present") : tr("missing");
}

// k counts from 0 but StatusText takes the COM number, so row 0 asks for COM1. The text is trimmed
// as in mapping(), so the status describes the value that would be returned. Presence is judged by
// the ports detected before the dialog was built, not by a new search.
void PortsDialog::updateStatus(int k)
{
    m_status[size_t(k)]->setText(StatusText(k + 1, m_paths[size_t(k)]->currentText().trimmed(), m_detected));
}

} // namespace vv
