// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/portchoicebox.h"

#include "ui/portsdialog.h"

#include "core/appstate.h"
#include "device/portmap.h"
#include "lang/textids.h"

#include <QComboBox>
#include <QEvent>
#include <QSignalBlocker>

#include <array>
#include <functional>
#include <utility>

namespace vv {

namespace {

// Calls a function when a tooltip is about to be shown on the watched
// widget, so that the tooltip tells how things are at that moment.
class ToolTipRefresher : public QObject {
public:
    ToolTipRefresher(QObject *parent, std::function<void()> refresh)
        : QObject(parent)
        , m_refresh(std::move(refresh))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip)
            m_refresh();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_refresh;
};

} // namespace

PortChoiceBox::PortChoiceBox(const QFont &font, QWidget *parent)
    : FramedGroupBox(QStringLiteral("Serial Port:"), parent)
{
    setObjectName(QStringLiteral("GroupBox2"));
    setFont(font);
    setGeometry(546, 500, 100, 50);

    m_list = new QComboBox(this);
    m_list->setObjectName(QStringLiteral("CB_COM"));
    m_list->setAccessibleName(tr("Serial port"));
    m_list->setEditable(false);
    m_list->setGeometry(10, 20, 75, qMin(m_list->sizeHint().height(), 28));
    // activated is the operator's choice only; selections made by the
    // program do not switch the port.
    connect(m_list, &QComboBox::activated, this, &PortChoiceBox::portChosen);

    // A device plugged in or out since start-up shows in the tooltip the
    // next time it is shown.
    m_list->installEventFilter(new ToolTipRefresher(m_list, [this] { updateToolTip(); }));
}

void PortChoiceBox::fillPorts()
{
    m_list->clear();
    static_assert(kComPortCount == kPortCount);
    for (int k = 0; k < kPortCount; ++k)
        m_list->addItem(QStringLiteral("COM%1").arg(k + 1));
}

void PortChoiceBox::select(int index)
{
    const QSignalBlocker blocker(m_list);
    m_list->setCurrentIndex(index);
}

void PortChoiceBox::updateToolTip()
{
    // What each port maps to now (one reading of the ports file), and
    // whether that device is there.
    showPortStates(ComPortStates());
}

void PortChoiceBox::showPortStates(const std::array<ComPortState, kComPortCount> &ports)
{
    for (int k = 0; k < m_list->count() && k < kComPortCount; ++k) {
        const QString name = m_list->itemText(k);
        const QString &device = ports[size_t(k)].device;
        const QString presence = PortsDialog::PresenceText(ports[size_t(k)]);
        m_list->setItemData(k,
                            name + QStringLiteral(": ") + device + QStringLiteral(" (") + presence + QLatin1Char(')'),
                            Qt::ToolTipRole);
    }
    m_list->setToolTip(m_list->itemData(m_list->currentIndex(), Qt::ToolTipRole).toString());
}

} // namespace vv
