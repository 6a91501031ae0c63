// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/verifydialog.h"

#include "ui/tablecell.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vv {

VerifyDialog::VerifyDialog(const VerifyResult &result, QWidget *parent)
    : VerifyDialog(result,
                   Captions{tr("Verify programs"), tr("The device's programs are identical to the PC's."),
                            tr("These programs differ on the device:"), tr("PC"), tr("Device")},
                   parent)
{
}

VerifyDialog::VerifyDialog(const VerifyResult &result, const Captions &captions, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("VerifyDialog"));
    setWindowTitle(captions.title);
    auto *layout = new QVBoxLayout(this);

    const bool identical = result.outcome == VerifyOutcome::Identical;
    m_message = new QLabel(identical ? captions.identical : captions.different, this);
    m_message->setObjectName(QStringLiteral("VerifyMessage"));
    m_message->setWordWrap(true);
    layout->addWidget(m_message);

    if (!identical) {
        int rows = 0;
        for (const SlotDifference &difference : result.differences)
            rows += int(difference.fields.size());
        m_table = new QTableWidget(rows, 4, this);
        m_table->setObjectName(QStringLiteral("VerifyTable"));
        m_table->setAccessibleName(tr("Differing programs"));
        m_table->setHorizontalHeaderLabels({tr("Program"), tr("Field"), captions.first, captions.second});
        m_table->verticalHeader()->hide();
        m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
        const Qt::Alignment number = Qt::AlignRight | Qt::AlignVCenter;
        int row = 0;
        for (const SlotDifference &difference : result.differences) {
            for (const FieldDifference &field : difference.fields) {
                m_table->setItem(row, 0, ReadOnlyCell(QString::fromStdString(BankRowName(difference.slot))));
                m_table->setItem(row, 1, ReadOnlyCell(SlotFieldCaption(field.field)));
                m_table->setItem(row, 2, ReadOnlyCell(QString::number(field.pc), number));
                m_table->setItem(row, 3, ReadOnlyCell(QString::number(field.device), number));
                ++row;
            }
        }
        m_table->resizeColumnsToContents();
        m_table->horizontalHeader()->setStretchLastSection(true);
        m_table->setMinimumWidth(360);
        layout->addWidget(m_table);
    }

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

} // namespace vv
