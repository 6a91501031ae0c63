// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/accessibleroles.h"

#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

namespace vv {

namespace {

// A combo box named by its accessible name, with its current entry as its
// value; the toolkit's own gives the entry as the name on this platform.
class NamedComboBox : public QAccessibleWidget {
public:
    explicit NamedComboBox(QComboBox *box)
        : QAccessibleWidget(box, QAccessible::ComboBox)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        auto *box = static_cast<QComboBox *>(widget());
        const QString value = box->isEditable() && box->lineEdit() ? box->lineEdit()->text() : box->currentText();
        switch (t) {
        case QAccessible::Name:
            return box->accessibleName().isEmpty() ? value : box->accessibleName();
        case QAccessible::Value:
            return value;
        case QAccessible::Description:
            // Read after the name: the entry chosen, where nothing else is said.
            return box->accessibleDescription().isEmpty() ? value : box->accessibleDescription();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames() << showMenuAction();
    }

    void doAction(const QString &name) override
    {
        if (name == showMenuAction() || name == pressAction())
            static_cast<QComboBox *>(widget())->showPopup();
        else
            QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface *RoleFactory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (className == QLatin1String("vv::WeekView"))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (className == QLatin1String("vv::WeekChartWidget"))
        return new QAccessibleWidget(widget, QAccessible::Chart);
    if (className == QLatin1String("QComboBox"))
        return new NamedComboBox(static_cast<QComboBox *>(widget));
    return nullptr;
}

} // namespace

void InstallAccessibleRoles()
{
    static const bool installed = [] {
        QAccessible::installFactory(RoleFactory);
        return true;
    }();
    (void)installed;
}

} // namespace vv
