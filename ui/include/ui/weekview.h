// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/weekchartwidget.h"
#include "programs/schedule.h"
#include "programs/weekedit.h"

#include <QByteArray>
#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>
#include <set>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QListWidget;
class QSplitter;
class QSpinBox;

namespace vv {

struct AppState;
class ProgramTableNotifier;

// The week view: a window of its own with the week chart, the bank filter
// and the day choice above it, and the findings and the agenda of one day
// beside it. It follows every change that the notifier announces (without
// one, whenever tableChanged() is called), and keeps its geometry in the
// preferences file. Its edits change the table as one step each: the
// notifier announces them, so the history, the list and the editor follow.
class WeekView : public QWidget {
    Q_OBJECT
public:
    explicit WeekView(AppState &state, ProgramTableNotifier *notifier = nullptr, QWidget *parent = nullptr);

    // Reads the table, the findings and the agenda anew.
    void tableChanged();
    // Captions from the loaded language.
    void applyTexts();
    // Writes the window's geometry to the preferences file.
    void saveGeometryPreference() const;
    // Edits are refused while this answers false (the device is busy with
    // the table).
    void setEditGate(std::function<bool()> mayEdit) { m_mayEdit = std::move(mayEdit); }

    WeekChartWidget *chartWidget() const { return m_chart; }
    // The banks the filter shows.
    BankFilter bankFilter() const;

    // The edits of the context menu, on the selected programs.
    void copyToDays(int days, bool copy);
    void copyToOutputs(int outputs, bool copy);
    void duplicateSelected();
    void deleteSelected();
    // Moves by a typed "+hh:mm:ss" or "-hh:mm:ss"; false for a text that
    // is no such amount.
    bool shiftSelected(const QString &amount);
    void setDurationOfSelected(int seconds);
    // The last message of a refused edit; empty after an edit was made.
    QString message() const;

signals:
    // The operator clicked a firing or chose a finding: open its program.
    void programActivated(int slot);
    // The operator asked to print from the view (its button, or the print
    // key): the pages with the banks it shows.
    void printRequested(vv::BankFilter banks);

protected:
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fillFindings();
    void fillAgenda();
    void dayChoiceChanged(int index);
    void setAgendaDay(int day);
    // Makes an edit on the table and records it as one step; selects the
    // programs it left, or says why it was refused.
    void edit(const std::function<WeekEditResult(ProgramTable &)> &change);
    void followChange(const ProgramTable &before);
    void showMenu(const QPoint &globalPos);
    void askDays(bool outputs);
    void askShift();
    void askDuration();
    void rememberGeometry();
    // Within the screen's free area: a size or place kept from a larger
    // screen, or the default size on a small one, is cut down to it.
    void fitOnScreen();
    std::vector<int> selectedSlots() const;

    AppState &m_state;
    ProgramTableNotifier *m_notifier;
    std::function<bool()> m_mayEdit;
    QComboBox *m_filter;
    QComboBox *m_days;
    QLabel *m_newDurationLabel;
    QSpinBox *m_newDuration;
    QPushButton *m_print;
    QLabel *m_message;
    WeekChartWidget *m_chart;
    QSplitter *m_splitter;
    QLabel *m_findingsLabel;
    QListWidget *m_findingsList;
    QLabel *m_agendaLabel;
    QListWidget *m_agendaList;
    std::vector<Finding> m_findings;
    int m_agendaDay = 0;
    bool m_editing = false;
    QByteArray m_geometry; // the last place and size seen while shown
};

} // namespace vv
