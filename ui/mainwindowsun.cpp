// SPDX-License-Identifier: GPL-3.0-or-later
// The window's sun rows: the sun times dialog, the kept rules computed for
// this week again, and the marks of the rows they own.
#include "ui/mainwindow.h"

#include "core/preferences.h"
#include "sun/sunrule.h"
#include "ui/dialogs.h"
#include "ui/programlistscreen.h"
#include "ui/sundialog.h"
#include "ui/weekchartwidget.h"
#include "ui/weekview.h"

#include <QDateTime>

#include <algorithm>
#include <set>

namespace vv {

namespace {

// Reads the preferences afresh on each call, keyed by the program file's path. A table without a
// file has no rules, and a line that does not parse is skipped.
std::vector<SunRule> KeptRules(const QString &programFile)
{
    std::vector<SunRule> rules;
    if (programFile.isEmpty())
        return rules;
    for (const QString &line : Preferences().sunRules(programFile)) {
        if (const std::optional<SunRule> rule = ParseSunRule(line).rule)
            rules.push_back(*rule);
    }
    return rules;
}

// Rows {1, 2} and {2, 5} share row 2 and give true; a rule without rows shares none.
bool ShareARow(const SunRule &a, const SunRule &b)
{
    const std::set<int> rows(a.rows.begin(), a.rows.end());
    return std::any_of(b.rows.begin(), b.rows.end(), [&rows](int row) { return rows.count(row) != 0; });
}

} // namespace

void TMyForm::sunTimesClicked()
{
    m_commands.run([this] {
        std::vector<SunRule> kept = KeptRules(m_state.FilePath);
        const QTimeZone zone = QTimeZone::systemTimeZone();
        // The dialog starts from the last kept rule, which is the one set most recently because a
        // new rule is stored at the end of the list.
        SunTimesDialog dialog(kept.empty() ? std::nullopt : std::optional<SunRule>(kept.back()),
                              m_clock.now().date(), zone, this);
        if (m_dialogs.run(dialog) != QDialog::Accepted || !dialog.rule())
            return;
        const SunRule rule = *dialog.rule();
        // The new rule takes the place of the kept ones it shares a row with.
        std::erase_if(kept, [&rule](const SunRule &other) { return ShareARow(rule, other); });
        // Only the new rule is applied, for the week chosen in the dialog. This first try does not
        // ask for replacement, so rows with other programs come back in applied.others.
        SunApplied applied = ApplySunRules(m_state.Programs, {rule}, dialog.week(), zone);
        // Rows the operator chose that hold programs of their own are
        // replaced only when the operator says so.
        if (!applied.ok && !applied.others.empty()) {
            QStringList names;
            for (int slot : applied.others)
                names << QString::fromStdString(BankRowName(slot));
            if (!askYesNo(tr("Rows %1 hold programs that the rule did not write. Replace them with the rule's "
                             "programs?")
                              .arg(names.join(QStringLiteral(", "))),
                          tr("Sun times")))
                return;
            // The result overwrites the first one, so the check below covers both tries.
            applied = ApplySunRules(m_state.Programs, {rule}, dialog.week(), zone, SunOtherPrograms::Replace);
        }
        if (!applied.ok) {
            showMessage(applied.problem);
            return;
        }
        // With the flag at 1, FormCloseQuery asks about saving before the window closes.
        m_state.ModifiedFlag = 1;
        // Rules are stored under the file's path, so for a table without a file the programs
        // change but no rule is kept. A failed store is only reported; the changed programs stay.
        if (!m_state.FilePath.isEmpty()) {
            QStringList lines;
            for (const SunRule &other : kept)
                lines << WriteSunRule(other);
            lines << WriteSunRule(rule);
            const SaveResult saved = Preferences().setSunRules(m_state.FilePath, lines);
            if (!saved.ok())
                showMessage(PreferenceNotSavedText(saved));
        }
        // Has to follow setSunRules, because it reads the rules back from the preferences and
        // would otherwise mark the old rows.
        showSunRows();
        const QStringList notes = SunWeekNotes(applied.weeks.front());
        if (!notes.isEmpty())
            showMessage(notes.join(QLatin1Char('\n')));
    });
}

void TMyForm::sunAgainClicked()
{
    m_commands.run([this] {
        const std::vector<SunRule> kept = KeptRules(m_state.FilePath);
        if (kept.empty()) {
            showMessage(tr("No sun rule is kept for this program file: set one with Sun times."));
            return;
        }
        // All kept rules go in one call for today's date. Replacement is not asked for here, so a
        // refusal ends in the message below without a question.
        const SunApplied applied =
            ApplySunRules(m_state.Programs, kept, m_clock.now().date(), QTimeZone::systemTimeZone());
        if (!applied.ok) {
            showMessage(applied.problem);
            return;
        }
        m_state.ModifiedFlag = 1;
        QStringList notes;
        for (const SunWeek &week : applied.weeks)
            notes << SunWeekNotes(week);
        if (!notes.isEmpty())
            showMessage(notes.join(QLatin1Char('\n')));
    });
}

// Gathers the rows of all kept rules into one set, so a row named twice counts once. Without rules
// the empty set is still passed on, which replaces the earlier marks.
void TMyForm::showSunRows()
{
    std::set<int> sunSlots;
    for (const SunRule &rule : KeptRules(m_state.FilePath))
        sunSlots.insert(rule.rows.begin(), rule.rows.end());
    programList()->setSunSlots(sunSlots);
    if (m_weekView) {
        m_weekView->chartWidget()->chart().setSunSlots(sunSlots, tr("computed from the sun"));
        m_weekView->chartWidget()->update();
    }
}

} // namespace vv
