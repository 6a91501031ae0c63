// SPDX-License-Identifier: GPL-3.0-or-later
// The window's exchange with files and paper: print, export, import,
// comparison with a file and restore from a backup.
#include "ui/mainwindow.h"

#include "core/backups.h"
#include "core/exchange.h"
#include "core/programfilecommands.h"
#include "core/translations.h"
#include "programs/programfile.h"
#include "ui/backupsdialog.h"
#include "ui/deviceswindow.h"
#include "ui/dialogs.h"
#include "ui/programlistscreen.h"
#include "ui/reportcommands.h"
#include "ui/verifydialog.h"

#include <QFileInfo>

#include <optional>

namespace vv {

void TMyForm::printClicked()
{
    printBanks(BankFilter::Both);
}

void TMyForm::printBanks(BankFilter banks)
{
    m_commands.run([this, banks] {
        UseQtLanguage(m_state.Texts);
        ReportOptions options;
        options.banks = banks;
        if (!m_state.FilePath.isEmpty())
            options.fileName = QFileInfo(m_state.FilePath).fileName();
        // The devices of an open Devices window get a page of their own.
        if (m_devices && m_devices->isVisible())
            options.devices = m_devices->printTable();
        PrintReport(this, m_state, *this, options);
    });
}

void TMyForm::exportClicked()
{
    m_commands.run([this] { ExportReport(m_state, *this); });
}

void TMyForm::importClicked()
{
    m_commands.run([this] {
        // The imported table is one change, undone as one; the list shows it.
        if (ImportProgramTable(m_state, *this) == ImportOutcome::Imported)
            programList()->OpenProgramList(1);
    });
}

void TMyForm::compareFileClicked()
{
    m_commands.run([this] {
        const std::optional<QString> path = chooseOpenFile(kProgramFileFilter);
        if (!path)
            return;
        const std::optional<ProgramTable> other = ReadProgramTable(*path);
        if (!other) {
            showMessage(tr("The program file %1 cannot be read.").arg(QFileInfo(*path).fileName()));
            return;
        }
        VerifyResult result;
        result.differences = CompareTables(m_state.Programs, *other);
        result.pc = m_state.Programs;
        result.device = *other;
        result.outcome = result.differences.empty() ? VerifyOutcome::Identical : VerifyOutcome::Different;
        const QString name = QFileInfo(*path).fileName();
        VerifyDialog dialog(result,
                            VerifyDialog::Captions{tr("Compare with a file"),
                                                   tr("The table holds the same programs as %1.").arg(name),
                                                   tr("These programs differ from %1:").arg(name), tr("Table"), name},
                            this);
        m_dialogs.run(dialog);
    });
}

void TMyForm::restoreBackupClicked()
{
    m_commands.run([this] {
        BackupsDialog dialog(ListBackups(DefaultBackupFolder()), m_state.Programs, this);
        if (m_dialogs.run(dialog) != QDialog::Accepted || dialog.chosenPath().isEmpty())
            return;
        // One change, undone as one; the operator uploads it afterwards.
        if (RestoreBackup(m_state, *this, dialog.chosenPath()))
            programList()->OpenProgramList(1);
    });
}

} // namespace vv
