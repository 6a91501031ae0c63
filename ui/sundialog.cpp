// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sundialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QThreadPool>
#include <QVBoxLayout>

namespace vv {

namespace {

// Lets the operator edit a rule that switches outputs by the sun, with a preview of one week and a
// plot of the year. Every edit of a field runs SunTimesDialog::update(), which writes the fields
// as one rule line, parses it, fills the week's table and decides whether OK is allowed. The week
// is computed at once in the GUI thread; the year goes to a pool thread and comes back through the
// event loop. A generation number ties each result to its request, so late results of older
// requests are dropped.
constexpr int kSecondsPerDay = 86400;
const QColor kOnColour(0xE0, 0x80, 0x00);
const QColor kOffColour(0x20, 0x50, 0xC0);

// Reads the wall clock in the zone, not the seconds elapsed since midnight: 12:00 gives 43200 even
// on a day when the clocks change.
int SecondOfDay(qint64 at, const QTimeZone &zone)
{
    return QDateTime::fromSecsSinceEpoch(at, zone).time().msecsSinceStartOfDay() / 1000;
}

// The minutes are padded to two digits, the hours are not: 900 gives "0:15 (900 s)".
QString DurationText(int seconds)
{
    return QStringLiteral("%1:%2 (%3 s)")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds);
}

} // namespace

SunYearPlot::SunYearPlot(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sunYearPlot"));
    setMinimumSize(300, 140);
}

// Without a rule the plot is left empty and not marked as computing. Otherwise the old dots go at
// once, and yearShown() follows when the new ones are in place.
void SunYearPlot::showYear(const std::optional<SunRule> &rule, const QDate &date, const QTimeZone &zone)
{
    // Counted up even when there is no rule, so a worker still busy with an earlier rule cannot
    // fill the emptied plot.
    const int generation = ++m_generation;
    m_days.clear();
    m_first = QDate(date.year(), 1, 1);
    m_computing = rule.has_value();
    update();
    if (!rule)
        return;
    // A year of sun times takes longer than a frame: a worker computes it,
    // and only the latest request is shown.
    QPointer<SunYearPlot> plot(this);
    const QDate first = m_first;
    // The worker gets copies of all it needs and only carries the plot's pointer along; the
    // pointer is tested and used back in the GUI thread, where the widget may have been deleted
    // meanwhile.
    QThreadPool::globalInstance()->start([plot, generation, rule = *rule, first, zone] {
        std::vector<Day> days(size_t(first.daysInYear()));
        // Starts at the Monday on or before 1 January, so the first week may begin in the former
        // year: for 2025, whose first day is a Wednesday, at 30 December 2024.
        for (QDate monday = first.addDays(1 - first.dayOfWeek()); monday.year() <= first.year();
             monday = monday.addDays(7)) {
            const SunWeek week = ComputeSunWeek(rule, monday, zone);
            for (const SunWeekDay &day : week.days) {
                // The weeks at both ends reach into the neighbouring years; their days fall
                // outside the vector and are skipped, as are days without an on time.
                const qint64 index = first.daysTo(day.date);
                if (index < 0 || index >= qint64(days.size()) || !day.on)
                    continue;
                days[size_t(index)].on = SecondOfDay(*day.on, zone);
                // The off time is drawn in the column of the day it was switched on, even past
                // midnight: on at 20:00 for 43200 s gives a dot at 08:00 of the same column.
                days[size_t(index)].off = SecondOfDay(*day.on + day.duration, zone);
            }
        }
        QMetaObject::invokeMethod(
            qApp,
            [plot, generation, days = std::move(days)] {
                // The pointer is null once the plot is deleted, and the number differs once
                // showYear() has been called again.
                if (!plot || plot->m_generation != generation)
                    return;
                plot->m_days = days;
                plot->m_computing = false;
                plot->update();
                emit plot->yearShown();
            },
            Qt::QueuedConnection);
    });
}

void SunYearPlot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // The hours' labels get the room that "24:00" takes in the font in use.
    const int labelWidth = painter.fontMetrics().horizontalAdvance(QStringLiteral("24:00")) + 2;
    const QRectF area = QRectF(rect()).adjusted(labelWidth + 4, 6, -6, -18);
    painter.setPen(QColor(0xD0, 0xD0, 0xD0));
    for (int hour = 0; hour <= 24; hour += 6) {
        // Midnight is at the top and 24:00 at the bottom, so 6:00 lies a quarter of the way down.
        const double y = area.top() + area.height() * hour / 24.0;
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, y - 8, labelWidth, 16), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("%1:00").arg(hour));
        // Back to grey for the next hour's line, as the label has just changed the pen to black.
        painter.setPen(QColor(0xD0, 0xD0, 0xD0));
    }
    // Before the first showYear() the date is invalid and its year has 0 days, by which the
    // positions below would be divided.
    const int daysInYear = m_first.isValid() ? m_first.daysInYear() : 365;
    for (int month = 1; month <= 12; ++month) {
        const double x = area.left() + area.width() * m_first.daysTo(QDate(m_first.year(), month, 1)) / daysInYear;
        painter.setPen(QColor(0xD0, 0xD0, 0xD0));
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(x, area.bottom() + 2, area.width() / 12, 14), Qt::AlignHCenter | Qt::AlignTop,
                         QLocale().standaloneMonthName(month, QLocale::NarrowFormat));
    }
    if (m_computing) {
        painter.drawText(area, Qt::AlignCenter, tr("computing the year…"));
        return;
    }
    // One dot a day for each time: the on times and the off times.
    for (size_t i = 0; i < m_days.size(); ++i) {
        const double x = area.left() + area.width() * double(i) / daysInYear;
        for (const auto &[second, colour] : {std::pair{m_days[i].on, kOnColour}, std::pair{m_days[i].off, kOffColour}}) {
            // 18:00 is second 64800 and lands at three quarters of the height; the 1 taken off
            // centres the two-pixel dot on its time.
            if (second)
                painter.fillRect(QRectF(x, area.top() + area.height() * *second / kSecondsPerDay - 1, 1.5, 2), colour);
        }
    }
    painter.setPen(kOnColour);
    painter.drawText(area.adjusted(4, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, tr("on"));
    painter.setPen(kOffColour);
    painter.drawText(area.adjusted(30, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, tr("off"));
}

SunTimesDialog::SunTimesDialog(const std::optional<SunRule> &rule, const QDate &week, const QTimeZone &zone,
                               QWidget *parent)
    : QDialog(parent)
    , m_zone(zone)
{
    setObjectName(QStringLiteral("SunTimesDialog"));
    setWindowTitle(tr("Sun times"));
    auto *form = new QFormLayout;
    auto *outputs = new QHBoxLayout;
    for (int k = 0; k < 8; ++k) {
        m_outputs[k] = new QCheckBox(QString::number(k + 1), this);
        m_outputs[k]->setObjectName(QStringLiteral("sunOutput%1").arg(k + 1));
        outputs->addWidget(m_outputs[k]);
    }
    // A label of a row of several fields shows its key as an ampersand
    // unless a field is its buddy. The outputs go without a key: as the
    // buddy, the first box would be ticked by it.
    form->addRow(tr("&Outputs:").remove(QLatin1Char('&')), outputs);
    m_latitude = new QDoubleSpinBox(this);
    m_latitude->setObjectName(QStringLiteral("sunLatitude"));
    m_latitude->setRange(-90, 90);
    m_latitude->setDecimals(4);
    m_longitude = new QDoubleSpinBox(this);
    m_longitude->setObjectName(QStringLiteral("sunLongitude"));
    m_longitude->setRange(-180, 180);
    m_longitude->setDecimals(4);
    auto *place = new QHBoxLayout;
    place->addWidget(m_latitude);
    place->addWidget(m_longitude);
    form->addRow(tr("&Place (latitude, longitude; north and east positive):"), place);
    // The form made this label itself from the row's text, so the cast to QLabel holds. The buddy
    // has to be named by hand because the row's field is a layout.
    static_cast<QLabel *>(form->labelForField(place))->setBuddy(m_latitude);
    m_on = new QLineEdit(this);
    m_on->setObjectName(QStringLiteral("sunOn"));
    m_on->setPlaceholderText(QStringLiteral("sunset+15m"));
    form->addRow(tr("O&n (23:00, or sunrise, sunset, civil-dawn, civil-dusk with +/- an offset):"), m_on);
    m_off = new QLineEdit(this);
    m_off->setObjectName(QStringLiteral("sunOff"));
    m_off->setPlaceholderText(QStringLiteral("sunrise-10m"));
    form->addRow(tr("O&ff:"), m_off);
    m_rows = new QLineEdit(this);
    m_rows->setObjectName(QStringLiteral("sunRows"));
    m_rows->setPlaceholderText(QStringLiteral("2-44..2-50"));
    form->addRow(tr("&Rows of the rule (replaced):"), m_rows);
    m_week = new QDateEdit(week, this);
    m_week->setObjectName(QStringLiteral("sunWeek"));
    m_week->setCalendarPopup(true);
    m_week->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    form->addRow(tr("&Week of:"), m_week);
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("sunProblem"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #b00000"));

    m_preview = new QTableWidget(7, 4, this);
    m_preview->setObjectName(QStringLiteral("sunPreview"));
    m_preview->setHorizontalHeaderLabels({tr("On"), tr("Off"), tr("Duration"), tr("Note")});
    m_preview->horizontalHeader()->setStretchLastSection(true);
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Room for eight sections of the default height, the seven days and the header, so the week
    // shows without scrolling.
    m_preview->setMinimumHeight(m_preview->verticalHeader()->defaultSectionSize() * 8 + 4);
    m_plot = new SunYearPlot(this);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_problem);
    layout->addWidget(new QLabel(tr("The week, in the time zone %1:").arg(QString::fromUtf8(zone.id())), this));
    layout->addWidget(m_preview);
    layout->addWidget(new QLabel(tr("The year:"), this));
    layout->addWidget(m_plot);
    layout->addWidget(buttons);

    // The rule to start from when the caller has none. Its seven rows allow one program for each
    // day of the week.
    const SunRule start = rule.value_or(SunRule{0b10, SunPlace{47.4979, 19.0402}, {SunEvent::Sunset, 900},
                                                {SunEvent::Sunrise, -600}, {93, 94, 95, 96, 97, 98, 99}});
    // Bit k stands for output k + 1: the mask 0b10 ticks the box "2".
    for (int k = 0; k < 8; ++k)
        m_outputs[k]->setChecked(start.outputs & (1 << k));
    m_latitude->setValue(start.place.latitude);
    m_longitude->setValue(start.place.longitude);
    m_on->setText(WriteSunRuleTime(start.on));
    m_off->setText(WriteSunRuleTime(start.off));
    // Takes what follows "rows=" in the written rule, so the field starts in the notation that
    // ParseSunRule() gets back from update().
    m_rows->setText(WriteSunRule(start).section(QStringLiteral("rows="), 1));

    // Connected only after the fields have their first values; otherwise each of those would run
    // update() on a half-filled form. The one call at the end does it for all.
    for (QCheckBox *box : m_outputs)
        connect(box, &QCheckBox::toggled, this, &SunTimesDialog::update);
    for (QDoubleSpinBox *box : {m_latitude, m_longitude})
        connect(box, &QDoubleSpinBox::valueChanged, this, &SunTimesDialog::update);
    for (QLineEdit *edit : {m_on, m_off, m_rows})
        connect(edit, &QLineEdit::textChanged, this, &SunTimesDialog::update);
    connect(m_week, &QDateEdit::dateChanged, this, &SunTimesDialog::update);
    update();
}

// The date as it was picked, which may be any day of the week and not only its Monday.
QDate SunTimesDialog::week() const
{
    return m_week->date();
}

// Hides QWidget::update(): within this class the name means working out the rule again, not asking
// for a repaint. It uses the preview, the plot and the OK button, so they must exist before the
// first call.
void SunTimesDialog::update()
{
    QStringList outputs;
    for (int k = 0; k < 8; ++k) {
        if (m_outputs[k]->isChecked())
            outputs << QString::number(k + 1);
    }
    // Semicolons typed into a field are removed because they separate the parts of the line.
    // QString::number() writes a decimal point in every locale, so the comma between latitude and
    // longitude stays the only one there. All arguments go in by one arg() call, which leaves a
    // typed "%1" as it is.
    const QString line = QStringLiteral("outputs=%1;place=%2,%3;on=%4;off=%5;rows=%6")
                             .arg(outputs.join(QLatin1Char(',')), QString::number(m_latitude->value(), 'f', 4),
                                  QString::number(m_longitude->value(), 'f', 4),
                                  QString(m_on->text()).remove(QLatin1Char(';')),
                                  QString(m_off->text()).remove(QLatin1Char(';')),
                                  QString(m_rows->text()).remove(QLatin1Char(';')));
    const SunRuleParse parsed = ParseSunRule(line);
    const std::optional<SunRule> before = m_rule;
    m_rule = parsed.rule;
    QString problem = parsed.problem;
    // Clears the cells but not the headers, so the days' names stay beside an empty table while
    // the rule does not parse.
    m_preview->clearContents();
    if (m_rule) {
        const SunWeek week = ComputeSunWeek(*m_rule, m_week->date(), m_zone);
        const QStringList notes = SunWeekNotes(week);
        for (int d = 0; d < int(week.days.size()); ++d) {
            const SunWeekDay &day = week.days[size_t(d)];
            m_preview->setVerticalHeaderItem(d, new QTableWidgetItem(day.date.toString(QStringLiteral("ddd MM-dd"))));
            // A day that is left out shows no times even if it has an on time; the note column
            // below explains it.
            if (day.on && day.outcome != SunDayOutcome::LeftOut) {
                const QDateTime on = QDateTime::fromSecsSinceEpoch(*day.on, m_zone);
                // The duration is added to the instant and the zone applied afterwards, so a clock
                // change during the night shows in the off time.
                const QDateTime off = QDateTime::fromSecsSinceEpoch(*day.on + day.duration, m_zone);
                m_preview->setItem(d, 0, new QTableWidgetItem(on.toString(QStringLiteral("HH:mm"))));
                m_preview->setItem(d, 1, new QTableWidgetItem(off.toString(QStringLiteral("HH:mm"))));
                m_preview->setItem(d, 2, new QTableWidgetItem(DurationText(day.duration)));
            }
            if (day.outcome != SunDayOutcome::Programmed) {
                // The day's note is found by its date; the part up to the first ": " is cut off.
                // With no such note the cell stays empty.
                const QString note = notes.filter(day.date.toString(Qt::ISODate)).value(0);
                m_preview->setItem(d, 3, new QTableWidgetItem(note.section(QStringLiteral(": "), 1)));
            }
        }
        // A duration such as "15:06 (54360 s)" on one line.
        for (int column = 0; column < 3; ++column)
            m_preview->resizeColumnToContents(column);
        // The rule parses, yet the week cannot be stored in the rows it names. The text set here
        // also keeps OK disabled.
        if (week.programs.size() > m_rule->rows.size())
            problem = tr("The week needs %1 rows; the rule names %2.").arg(week.programs.size()).arg(m_rule->rows.size());
    }
    m_problem->setText(problem);
    m_ok->setEnabled(m_rule && problem.isEmpty());
    // Place, on time and off time decide the dots; outputs and rows do not appear in the plot, so
    // editing them alone is no reason to compute the year again. An edit that loses or regains the
    // rule counts as a change.
    const bool yearChanged = !before || !m_rule || !(before->place == m_rule->place) || !(before->on == m_rule->on)
                             || !(before->off == m_rule->off);
    if (yearChanged || m_plot->days().empty())
        m_plot->showYear(m_rule, m_week->date(), m_zone);
}

} // namespace vv
