#pragma once

#include "chart/weekchart.h"
#include "programs/schedule.h"

#include <QWidget>

#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QListWidget;

namespace vv {

struct AppState;
class ProgramTableNotifier;

// The chart of the week view: draws the week, zooms into a day or a few
// hours with the wheel and keys, shows a firing's details as its tooltip
// and reports a click on a firing.
class WeekChartWidget : public QWidget {
    Q_OBJECT
public:
    WeekChartWidget(const AppState &state, QWidget *parent = nullptr);

    WeekChart &chart() { return m_chart; }
    // Takes the table anew (the firings and the findings).
    void setFindings(const std::vector<Finding> &findings);
    // Shows the whole week, or day 0..6 alone, over the whole day.
    void showDays(int first, int count);
    // Zooms the time axis by factor (below 1 zooms in) about the second
    // `around` of the day; pans by `shift` seconds.
    void zoom(double factor, int around);
    void pan(int shift);
    void setSelectedSlot(int slot);
    void relayout();

    // The tooltip of a firing: program, day and time, outputs, duration,
    // and the program's findings.
    QString firingText(const Firing &firing) const;

signals:
    void firingClicked(int slot);
    // A key chose day 0..6 to zoom into, or -1 for the whole week.
    void dayChosen(int day);
    // The operator pressed the mouse in the row of day 0..6.
    void dayPointed(int day);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    const AppState &m_state;
    WeekChart m_chart;
    std::vector<Finding> m_findings;
    int m_pressedFiring = -1;
};

// The week view: a window of its own with the week chart, the bank filter
// and the day choice above it, and the findings and the agenda of one day
// beside it. It follows every change that the notifier announces (without
// one, whenever tableChanged() is called), and keeps its geometry in the
// preferences file.
class WeekView : public QWidget {
    Q_OBJECT
public:
    explicit WeekView(const AppState &state, const ProgramTableNotifier *notifier = nullptr, QWidget *parent = nullptr);

    // Reads the table, the findings and the agenda anew.
    void tableChanged();
    // Captions from the loaded language.
    void applyTexts();
    // Writes the window's geometry to the preferences file.
    void saveGeometryPreference() const;

    WeekChartWidget *chartWidget() const { return m_chart; }
    // The banks the filter shows.
    BankFilter bankFilter() const;

signals:
    // The operator clicked a firing or chose a finding: open its program.
    void programActivated(int slot);
    // The operator asked to print from the view (its button, or the print
    // key): the pages with the banks it shows.
    void printRequested(vv::BankFilter banks);

protected:
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void fillFindings();
    void fillAgenda();
    void dayChoiceChanged(int index);
    void setAgendaDay(int day);

    const AppState &m_state;
    QComboBox *m_filter;
    QComboBox *m_days;
    QPushButton *m_print;
    WeekChartWidget *m_chart;
    QLabel *m_findingsLabel;
    QListWidget *m_findingsList;
    QLabel *m_agendaLabel;
    QListWidget *m_agendaList;
    std::vector<Finding> m_findings;
    int m_agendaDay = 0;
};

} // namespace vv
