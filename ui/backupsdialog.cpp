// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/backupsdialog.h"

#include "ui/comparisontable.h"
#include "ui/tablecell.h"

#include "programs/programcompare.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vv {

// Lists the backups and shows how the selected one differs from the current table, so that one can
// be chosen for restoring. The constructor fills the list once and never sorts it, so a row number
// is also an index into m_backups; chosenPath() and showDifferences() depend on that. Each
// selection change refreshes the comparison below and then decides whether Restore can be pressed.
// The dialog restores nothing itself: chosenPath() names the backup for the selected row.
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

    m_list = new QTableWidget(int(m_backups.size()), 5, this);
    m_list->setObjectName(QStringLiteral("BackupList"));
    m_list->setAccessibleName(tr("Backups"));
    // The label's "&B" shortcut moves the focus to the list only through this buddy link.
    listLabel->setBuddy(m_list);
    m_list->setHorizontalHeaderLabels(
        {tr("Date"), tr("Time"), tr("Taken before"), tr("Programs"), tr("Differ from the table")});
    m_list->verticalHeader()->hide();
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    const QLocale locale;
    const Qt::Alignment number = Qt::AlignRight | Qt::AlignVCenter;
    for (int row = 0; row < int(m_backups.size()); ++row) {
        const BackupEntry &backup = m_backups[size_t(row)];
        m_list->setItem(row, 0, ReadOnlyCell(locale.toString(backup.time.date(), QLocale::ShortFormat)));
        m_list->setItem(row, 1, ReadOnlyCell(backup.time.time().toString(QStringLiteral("HH:mm:ss"))));
        m_list->setItem(row, 2, ReadOnlyCell(backup.about ? takenBeforeText(*backup.about) : QString()));
        // A negative program count marks a backup that could not be read; the cell then shows a
        // word instead of a number.
        m_list->setItem(
            row, 3, ReadOnlyCell(backup.programs < 0 ? tr("unreadable") : QString::number(backup.programs), number));
        // The count comes from a full comparison with the current table, made here for every row.
        // Without a parsed table the cell stays blank, which keeps it apart from "0", meaning no
        // difference.
        m_list->setItem(
            row, 4,
            ReadOnlyCell(backup.table ? QString::number(CompareTables(m_current, *backup.table).size()) : QString(),
                         number));
    }
    m_list->resizeColumnsToContents();
    m_list->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_list, 2);

    m_summary = new QLabel(this);
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);
    m_differences = new ComparisonTable(tr("table"), tr("backup"), this);
    m_differences->setObjectName(QStringLiteral("BackupDifferences"));
    m_differences->setAccessibleName(tr("Differences to the current table"));
    m_summary->setBuddy(m_differences);
    layout->addWidget(m_differences, 3);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *restore = buttons->button(QDialogButtonBox::Ok);
    restore->setText(tr("&Restore"));
    // Stays disabled until the selection handler finds a readable backup, so an empty list leaves
    // only Cancel.
    restore->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_list, &QTableWidget::itemSelectionChanged, this, [this, restore] {
        showDifferences();
        const int row = m_list->currentRow();
        // The row test must come first: currentRow() is -1 when there is no current cell, and that
        // must not reach the index.
        restore->setEnabled(row >= 0 && m_backups[size_t(row)].programs >= 0);
    });
    resize(760, 520);
    // Must follow the connect above: this selection fires the handler, which fills the summary and
    // differences and sets the button for the first backup.
    if (!m_backups.empty())
        m_list->selectRow(0);
}

QString BackupsDialog::chosenPath() const
{
    // With no current row the result is an empty string, so callers can ask at any time.
    const int row = m_list->currentRow();
    return row >= 0 && row < int(m_backups.size()) ? m_backups[size_t(row)].path : QString();
}

void BackupsDialog::showDifferences()
{
    // Emptied before the checks, so neither early return leaves the previous backup's differences
    // on display.
    m_differences->setRows({});
    const int row = m_list->currentRow();
    if (row < 0 || row >= int(m_backups.size())) {
        m_summary->clear();
        return;
    }
    const std::optional<ProgramTable> &backup = m_backups[size_t(row)].table;
    if (!backup) {
        m_summary->setText(tr("This backup cannot be read."));
        return;
    }
    const std::vector<ComparisonRow> rows = ComparisonRows(m_current, *backup);
    m_summary->setText(rows.empty()
                           ? tr("The backup holds the same programs as the table.")
                           : tr("&Differences to the current table (%n program(s)):", nullptr, int(rows.size())));
    m_differences->setRows(rows);
}

QString BackupsDialog::takenBeforeText(const BackupAbout &about)
{
    // Only "upload" is translated; any other command appears as it was recorded. An upload with no
    // file name reads "upload of an unsaved table".
    const QString command = about.command == QLatin1String("upload") ? tr("upload") : about.command;
    if (about.programFile.isEmpty())
        //: what a backup was taken before: the command, for a table never saved
        return tr("%1 of an unsaved table").arg(command);
    //: what a backup was taken before: the command and the program file, "upload of week.dat"
    return tr("%1 of %2").arg(command, about.programFile);
}

} // namespace vv
