// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sun/sunrule.h"

#include <QDialog>
#include <QTimeZone>
#include <QWidget>

#include <optional>
#include <vector>

class QCheckBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vv {

// The on and off times of a rule over a year, as times of the day: the on
// times in one colour, the off times in another, months along and the
// hours of the day up. The year is computed on a worker thread; the plot
// shows "computing" until it is there.
class SunYearPlot : public QWidget {
    Q_OBJECT
public:
    explicit SunYearPlot(QWidget *parent = nullptr);

    // Computes the year that holds `date` by the rule anew; a rule that
    // cannot be computed empties the plot.
    void showYear(const std::optional<SunRule> &rule, const QDate &date, const QTimeZone &zone);

    struct Day {
        std::optional<int> on;  // second of the local day
        std::optional<int> off; // second of the local day
    };
    const std::vector<Day> &days() const { return m_days; }
    bool computing() const { return m_computing; }

    QSize sizeHint() const override { return {420, 170}; }

signals:
    void yearShown();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<Day> m_days;
    QDate m_first;
    int m_generation = 0;
    bool m_computing = false;
};

// Programs > Sun times: a sun rule for the table with the week it gives
// and its year. The rule is built from the fields; what cannot be read is
// said under them and keeps OK off.
class SunTimesDialog : public QDialog {
    Q_OBJECT
public:
    SunTimesDialog(const std::optional<SunRule> &rule, const QDate &week, const QTimeZone &zone,
                   QWidget *parent = nullptr);

    // The rule of the fields, when they make one.
    std::optional<SunRule> rule() const { return m_rule; }
    QDate week() const;
    QTimeZone zone() const { return m_zone; }
    SunYearPlot *yearPlot() const { return m_plot; }

private:
    void update();

    QTimeZone m_zone;
    std::optional<SunRule> m_rule;
    QCheckBox *m_outputs[8] = {};
    QDoubleSpinBox *m_latitude;
    QDoubleSpinBox *m_longitude;
    QLineEdit *m_on;
    QLineEdit *m_off;
    QLineEdit *m_rows;
    QDateEdit *m_week;
    QLabel *m_problem;
    QTableWidget *m_preview;
    SunYearPlot *m_plot;
    QPushButton *m_ok;
};

} // namespace vv
