// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/exchange.h"
#include "programs/programtable.h"

#include <QDialog>

#include <vector>

class QLabel;
class QTableWidget;

namespace vv {

class ComparisonTable;

// The backups of the backups folder, newest first, with their date, time,
// what each was taken before, its number of programs and how many of them
// differ from the table, and for the chosen one those programs side by side
// with the table's. Accepting it restores the chosen backup (chosenPath). Captions are
// translated (UseTextLanguage).
class BackupsDialog : public QDialog {
    Q_OBJECT
public:
    BackupsDialog(std::vector<BackupEntry> backups, const ProgramTable &current, QWidget *parent = nullptr);

    // The chosen backup's path; empty when none is chosen.
    QString chosenPath() const;
    // "upload of week.dat"
    static QString takenBeforeText(const BackupAbout &about);

private:
    void showDifferences();

    std::vector<BackupEntry> m_backups;
    const ProgramTable &m_current;
    QTableWidget *m_list = nullptr;
    QLabel *m_summary = nullptr;
    ComparisonTable *m_differences = nullptr;
};

} // namespace vv
