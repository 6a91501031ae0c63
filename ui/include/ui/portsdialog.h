// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/portmap.h"

#include <QDialog>

#include <array>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;

namespace vv {

class TextTable;

// The serial ports of the system and the mapping of COM1..COM9: each COMn
// takes a detected port or a typed path (empty: not mapped, the default
// device), and says whether the device it maps to is present.
class PortsDialog : public QDialog {
    Q_OBJECT
public:
    PortsDialog(const PortMapping &current, std::vector<DetectedPort> detected, QWidget *parent = nullptr);

    // What the operator chose for COM1..COM9; empty: not mapped.
    PortMapping mapping() const;

    // "device: present" (or missing) for what COMn maps to.
    static QString StatusText(int comNumber, const QString &device, const std::vector<DetectedPort> &detected);
    // "present", "missing", or "network" for a network port, which is not
    // looked for until a command connects to it.
    static QString PresenceText(const ComPortState &port);

private:
    void updateStatus(int k);

    std::vector<DetectedPort> m_detected;
    std::array<QComboBox *, kComPortCount> m_paths{};
    std::array<QLabel *, kComPortCount> m_status{};
};

} // namespace vv
