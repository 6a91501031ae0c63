// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/comparisontable.h"

#include "ui/tablecell.h"

#include <QHeaderView>

namespace vv {

namespace {

// Shows two program tables side by side: a name column, then two neighbouring columns for each
// compared field. The constructor fixes the columns and their headers, and setRows() replaces the
// rows. Differing cells carry a flag under this role, which marked() reads back, so the answer
// does not depend on colours or fonts.
constexpr int kMarkRole = Qt::UserRole + 1;

} // namespace

ComparisonTable::ComparisonTable(const QString &first, const QString &second, QWidget *parent)
    : QTableWidget(0, 1 + 2 * int(kComparedFields.size()), parent)
    , m_first(first)
    , m_second(second)
{
    QStringList headers{tr("Program")};
    // Headers follow the order of kComparedFields while firstColumn() uses the enum value, so the
    // two orders must agree.
    for (ComparedField field : kComparedFields)
        headers << ComparedFieldCaption(field) + QLatin1Char('\n') + first
                << ComparedFieldCaption(field) + QLatin1Char('\n') + second;
    setHorizontalHeaderLabels(headers);
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setWordWrap(false);
}

int ComparisonTable::firstColumn(ComparedField field)
{
    // Column 0 holds the program name. A field with value 2 gets columns 5 and 6, first table then
    // second.
    return 1 + 2 * int(field);
}

bool ComparisonTable::marked(int row, int column) const
{
    const QTableWidgetItem *cell = item(row, column);
    // A cell that is missing or was never flagged counts as unmarked.
    return cell && cell->data(kMarkRole).toBool();
}

void ComparisonTable::setRows(const std::vector<ComparisonRow> &rows)
{
    // An empty list removes all rows but keeps the headers. Rows that remain get new cells below,
    // so old marks do not survive.
    setRowCount(int(rows.size()));
    QFont bold = font();
    bold.setBold(true);
    const QColor tint(0xFF, 0xE0, 0xE0);
    for (int r = 0; r < int(rows.size()); ++r) {
        const ComparisonRow &row = rows[size_t(r)];
        setItem(r, 0, ReadOnlyCell(QString::fromStdString(BankRowName(row.slot))));
        for (ComparedField field : kComparedFields) {
            const size_t f = size_t(field);
            const int column = firstColumn(field);
            const QString texts[2] = {row.first[f], row.second[f]};
            for (int side = 0; side < 2; ++side) {
                QTableWidgetItem *cell = ReadOnlyCell(texts[side]);
                if (row.differs[f]) {
                    cell->setData(kMarkRole, true);
                    cell->setFont(bold);
                    cell->setBackground(tint);
                    // The text colour is set along with the light tint, because a dark theme's
                    // pale text would be hard to read on it.
                    cell->setForeground(QColor(Qt::black));
                    //: a differing value, as a screen reader says it
                    cell->setData(Qt::AccessibleTextRole, tr("%1 (differs)").arg(texts[side]));
                }
                setItem(r, column + side, cell);
            }
        }
    }
    resizeColumnsToContents();
}

} // namespace vv
