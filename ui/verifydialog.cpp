// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/verifydialog.h"

#include "ui/comparisontable.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace vv {

// Shows the outcome of comparing two sets of programs: one sentence, and below it a table of the
// differences if there are any. This constructor supplies the captions for the PC against the
// device and passes them to the general one, which builds the dialog for any pair of names.
// Nothing is compared here; the result comes in complete.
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

    // The table is made only for an outcome other than Identical, so code that uses m_table must
    // allow for a dialog without one.
    if (!identical) {
        m_table = new ComparisonTable(captions.first, captions.second, this);
        m_table->setObjectName(QStringLiteral("VerifyTable"));
        m_table->setAccessibleName(tr("Differing programs"));
        m_table->setRows(ComparisonRows(result.pc, result.device));
        m_table->setMinimumWidth(560);
        layout->addWidget(m_table);
    }

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

} // namespace vv
