// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/portmap.h"
#include "ui/framedgroupbox.h"

#include <array>

class QComboBox;

namespace vv {

// The port frame in the lower right corner of the main window ("Serial
// Port:", GroupBox2) with the port choice list CB_COM. The list's tooltip
// tells what each port maps to and whether that device is present, as it
// is when the tooltip is shown.
class PortChoiceBox : public FramedGroupBox {
    Q_OBJECT
public:
    // The frame and the list take the font given as they are made.
    PortChoiceBox(const QFont &font, QWidget *parent);

    // Fills the list with COM1 to COM9.
    void fillPorts();
    // Selects port index 0..8 as the program's choice: portChosen stays quiet.
    void select(int index);
    // Reads the ports file anew for the tooltips.
    void updateToolTip();
    // The tooltips for the ports as they were found.
    void showPortStates(const std::array<ComPortState, kComPortCount> &ports);

    QComboBox *list() const { return m_list; }

signals:
    // The operator chose the port at index 0..8 (also the one already chosen).
    void portChosen(int index);

private:
    QComboBox *m_list;
};

} // namespace vv
