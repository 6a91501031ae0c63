// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/backupsdialog.h"

#include "ui/tablecell.h"

#include "programs/programcompare.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vv {

BackupsDialog::BackupsDialog(std::vector<BackupEntry> backups, const ProgramTable &current, QWidget *parent)
    : QDialog(parent)
    , m_backups(std::move(backups))
    , m_current(current)
{
    setObjectName(QStringLiteral("BackupsDialog"));
    setWindowTitle(tr("Restore from a backup"));
    auto *layout = new QVBoxLayout(this);

    auto *listLabel =
        new QLabel(m_backups.empty() ? tr("There are no backups yet.") : tr("&Backups, newest first:"), this);
    layout->addWidget(listLabel);

    m_list = new QTableWidget(int(m_backups.size()), 3, this);
    m_list->setObjectName(QStringLiteral("BackupList"));
    m_list->setAccessibleName(tr("Backups"));
    listLabel->setBuddy(m_list);
    m_list->setHorizontalHeaderLabels({tr("Date"), tr("Time"), tr("Programs")});
    m_list->verticalHeader()->hide();
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    const QLocale locale;
    for (int row = 0; row < int(m_backups.size()); ++row) {
        const BackupEntry &backup = m_backups[size_t(row)];
        m_list->setItem(row, 0, ReadOnlyCell(locale.toString(backup.time.date(), QLocale::ShortFormat)));
        m_list->setItem(row, 1, ReadOnlyCell(backup.time.time().toString(QStringLiteral("HH:mm:ss"))));
        m_list->setItem(row, 2,
                        ReadOnlyCell(backup.programs < 0 ? tr("unreadable") : QString::number(backup.programs),
                                     Qt::AlignRight | Qt::AlignVCenter));
    }
    m_list->resizeColumnsToContents();
    m_list->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_list, 2);

    m_summary = new QLabel(this);
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);
    m_differences = new QListWidget(this);
    m_differences->setObjectName(QStringLiteral("BackupDifferences"));
    m_differences->setAccessibleName(tr("Differences to the current table"));
    m_summary->setBuddy(m_differences);
    layout->addWidget(m_differences, 3);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *restore = buttons->button(QDialogButtonBox::Ok);
    restore->setText(tr("&Restore"));
    restore->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_list, &QTableWidget::itemSelectionChanged, this, [this, restore] {
        showDifferences();
        const int row = m_list->currentRow();
        restore->setEnabled(row >= 0 && m_backups[size_t(row)].programs >= 0);
    });
    resize(520, 480);
    if (!m_backups.empty())
        m_list->selectRow(0);
}

QString BackupsDialog::chosenPath() const
{
    const int row = m_list->currentRow();
    return row >= 0 && row < int(m_backups.size()) ? m_backups[size_t(row)].path : QString();
}

void BackupsDialog::showDifferences()
{
    m_differences->clear();
    const int row = m_list->currentRow();
    if (row < 0 || row >= int(m_backups.size())) {
        m_summary->clear();
        return;
    }
    // One backup is read at a time, when it is chosen: a few kilobytes.
    const std::optional<ProgramTable> backup = ReadProgramTable(m_backups[size_t(row)].path);
    if (!backup) {
        m_summary->setText(tr("This backup cannot be read."));
        return;
    }
    const std::vector<SlotDifference> differences = CompareTables(m_current, *backup);
    m_summary->setText(differences.empty() ? tr("The backup holds the same programs as the table.")
                                           : tr("&Differences to the current table (%n program(s)):", nullptr,
                                                int(differences.size())));
    for (const SlotDifference &difference : differences)
        m_differences->addItem(DifferenceLine(difference, tr("table"), tr("backup")));
}

} // namespace vv
