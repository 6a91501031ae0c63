// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/exchange.h"
#include "programs/programtable.h"

#include <QDialog>

#include <vector>

class QLabel;
class QListWidget;
class QTableWidget;

namespace vv {

// The backups of the backups folder, newest first, with their date, time
// and number of programs, and for the chosen one how it differs from the
// table. Accepting it restores the chosen backup (chosenPath). Captions are
// translated (UseTextLanguage).
class BackupsDialog : public QDialog {
    Q_OBJECT
public:
    BackupsDialog(std::vector<BackupEntry> backups, const ProgramTable &current, QWidget *parent = nullptr);

    // The chosen backup's path; empty when none is chosen.
    QString chosenPath() const;

private:
    void showDifferences();

    std::vector<BackupEntry> m_backups;
    const ProgramTable &m_current;
    QTableWidget *m_list = nullptr;
    QLabel *m_summary = nullptr;
    QListWidget *m_differences = nullptr;
};

} // namespace vv
