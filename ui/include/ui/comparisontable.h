// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "programs/programcompare.h"

#include <QTableWidget>

#include <vector>

namespace vv {

// The one table of verify, compare and restore: a row per program that
// differs (bank-row), and for each of its fields the two copies side by
// side, captioned `first` and `second`; the fields that differ are marked
// (bold on a tinted ground, and "≠" in their accessible text).
class ComparisonTable : public QTableWidget {
    Q_OBJECT
public:
    ComparisonTable(const QString &first, const QString &second, QWidget *parent = nullptr);

    void setRows(const std::vector<ComparisonRow> &rows);

    // The column of a field's first copy; the second stands right of it.
    static int firstColumn(ComparedField field);
    // Whether the cell is marked as a difference.
    bool marked(int row, int column) const;

private:
    QString m_first;
    QString m_second;
};

} // namespace vv
