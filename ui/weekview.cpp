#include "ui/weekview.h"

#include "chart/report.h"
#include "core/appstate.h"
#include "core/preferences.h"
#include "core/tablenotifier.h"
#include "programs/schedulereport.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace vv {

namespace {

constexpr int kMinSpan = 15 * 60; // the closest zoom: a quarter of an hour across
constexpr int kSlotRole = Qt::UserRole;

} // namespace

// ---- the chart ----

WeekChartWidget::WeekChartWidget(const AppState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("WeekChart"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    setMinimumSize(480, 320);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void WeekChartWidget::setFindings(const std::vector<Finding> &findings)
{
    m_findings = findings;
    m_chart.setTable(m_state.Programs, findings);
    m_chart.setDayNames(WeekdayNames(m_state.Texts));
    m_chart.setFindingsLabel(FindingsHeading());
    relayout();
}

void WeekChartWidget::showDays(int first, int count)
{
    m_chart.setDays(first, count);
    m_chart.setTimeWindow(0, kSecondsPerDay);
    relayout();
}

void WeekChartWidget::zoom(double factor, int around)
{
    const int from = m_chart.timeFrom();
    const int to = m_chart.timeTo();
    const int span = std::clamp(int(std::lround((to - from) * factor)), kMinSpan, kSecondsPerDay);
    // The second under `around` stays where it is.
    const double share = double(std::clamp(around, from, to) - from) / (to - from);
    int newFrom = around - int(std::lround(share * span));
    newFrom = std::clamp(newFrom, 0, kSecondsPerDay - span);
    m_chart.setTimeWindow(newFrom, newFrom + span);
    relayout();
}

void WeekChartWidget::pan(int shift)
{
    const int span = m_chart.timeTo() - m_chart.timeFrom();
    const int from = std::clamp(m_chart.timeFrom() + shift, 0, kSecondsPerDay - span);
    m_chart.setTimeWindow(from, from + span);
    relayout();
}

void WeekChartWidget::setSelectedSlot(int slot)
{
    m_chart.setSelectedSlot(slot);
    update();
}

void WeekChartWidget::relayout()
{
    m_chart.layout(QRectF(rect()).adjusted(4, 2, -4, -2));
    update();
}

QString WeekChartWidget::firingText(const Firing &firing) const
{
    const TextTable &texts = m_state.Texts;
    QString text = tr("Program") + QLatin1Char(' ') + QString::fromStdString(BankRowName(firing.slot))
                   + QLatin1Char('\n') + tr("Time") + QStringLiteral(": ") + WeekdayName(texts, firing.day())
                   + QLatin1Char(' ') + QString::fromStdString(TimeOfDayText(firing.secondOfDay())) + QLatin1Char('\n')
                   + tr("Outputs") + QStringLiteral(": ") + QString::fromStdString(OutputList(firing.outputs))
                   + QLatin1Char('\n') + tr("Duration") + QStringLiteral(": ") + QString::number(firing.duration)
                   + QLatin1Char(' ') + SecondsUnit();
    for (const Finding &finding : m_findings) {
        if (finding.slot == firing.slot || finding.other == firing.slot)
            text += QLatin1Char('\n') + FindingLine(finding);
    }
    return text;
}

void WeekChartWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_chart.paint(painter);
}

void WeekChartWidget::resizeEvent(QResizeEvent *)
{
    relayout();
}

void WeekChartWidget::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    const int span = m_chart.timeTo() - m_chart.timeFrom();
    if (delta.x() != 0 || (event->modifiers() & Qt::ShiftModifier)) {
        // Sideways, or with Shift: move along the day.
        const int steps = delta.x() != 0 ? delta.x() : delta.y();
        pan(-steps * span / (120 * 8));
    } else if (delta.y() != 0) {
        zoom(std::pow(0.8, delta.y() / 120.0), m_chart.secondAt(event->position().x()));
    }
    event->accept();
}

void WeekChartWidget::keyPressEvent(QKeyEvent *event)
{
    const int span = m_chart.timeTo() - m_chart.timeFrom();
    const int centre = m_chart.timeFrom() + span / 2;
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoom(0.5, centre);
        break;
    case Qt::Key_Minus:
        zoom(2, centre);
        break;
    case Qt::Key_Left:
        pan(-span / 4);
        break;
    case Qt::Key_Right:
        pan(span / 4);
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // With one day shown: the day before or after.
        if (m_chart.dayCount() == 1) {
            const int day = (m_chart.firstDay() + (event->key() == Qt::Key_Up ? 6 : 1)) % kDaysPerWeek;
            emit dayChosen(day);
        }
        break;
    case Qt::Key_Home:
    case Qt::Key_0:
        emit dayChosen(-1);
        break;
    default:
        if (event->key() >= Qt::Key_1 && event->key() <= Qt::Key_7) {
            emit dayChosen(event->key() - Qt::Key_1);
            break;
        }
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void WeekChartWidget::mousePressEvent(QMouseEvent *event)
{
    setFocus();
    m_pressedFiring = -1;
    if (event->button() != Qt::LeftButton)
        return;
    if (const std::optional<int> firing = m_chart.firingAt(event->position()))
        m_pressedFiring = *firing;
    if (const std::optional<int> day = m_chart.dayAt(event->position()))
        emit dayPointed(*day);
}

void WeekChartWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const std::optional<int> firing = m_chart.firingAt(event->position());
    if (firing && *firing == m_pressedFiring)
        emit firingClicked(m_chart.firings()[size_t(*firing)].slot);
    m_pressedFiring = -1;
}

bool WeekChartWidget::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (const std::optional<int> firing = m_chart.firingAt(help->pos()))
            QToolTip::showText(help->globalPos(), firingText(m_chart.firings()[size_t(*firing)]), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

// ---- the window ----

WeekView::WeekView(const AppState &state, const ProgramTableNotifier *notifier, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_state(state)
{
    if (notifier)
        connect(notifier, &ProgramTableNotifier::programsChanged, this, [this] { tableChanged(); });
    setObjectName(QStringLiteral("WeekView"));
    setAttribute(Qt::WA_DeleteOnClose, false);

    m_filter = new QComboBox(this);
    m_filter->setObjectName(QStringLiteral("BankFilter"));
    m_filter->addItems({QString(), QString(), QString()});
    m_days = new QComboBox(this);
    m_days->setObjectName(QStringLiteral("DayChoice"));
    m_filter->setAccessibleName(tr("Banks shown"));
    m_days->setAccessibleName(tr("Day shown"));
    for (int i = 0; i <= kDaysPerWeek; ++i)
        m_days->addItem(QString());

    m_print = new QPushButton(this);
    m_print->setObjectName(QStringLiteral("WeekViewPrint"));
    connect(m_print, &QPushButton::clicked, this, [this] { emit printRequested(bankFilter()); });
    auto *printKey = new QShortcut(QKeySequence::Print, this);
    connect(printKey, &QShortcut::activated, m_print, &QPushButton::click);

    m_chart = new WeekChartWidget(state, this);

    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPixelSize(12);
    m_findingsLabel = new QLabel(this);
    m_findingsList = new QListWidget(this);
    m_findingsList->setObjectName(QStringLiteral("FindingsList"));
    m_agendaLabel = new QLabel(this);
    m_agendaList = new QListWidget(this);
    m_agendaList->setObjectName(QStringLiteral("AgendaList"));
    m_agendaList->setFont(fixed);
    m_findingsLabel->setBuddy(m_findingsList);
    m_agendaLabel->setBuddy(m_agendaList);
    m_findingsList->setAccessibleName(tr("Findings"));
    m_agendaList->setAccessibleName(tr("Agenda of the day"));
    m_chart->setAccessibleName(tr("Week chart"));

    auto *bar = new QHBoxLayout;
    bar->addWidget(m_filter);
    bar->addWidget(m_days);
    bar->addStretch(1);
    bar->addWidget(m_print);

    auto *side = new QWidget(this);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(m_findingsLabel);
    sideLayout->addWidget(m_findingsList, 1);
    sideLayout->addWidget(m_agendaLabel);
    sideLayout->addWidget(m_agendaList, 2);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_chart);
    splitter->addWidget(side);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(splitter, 1);

    connect(m_filter, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_chart->chart().setFilter(index == 1 ? BankFilter::Bank1 : index == 2 ? BankFilter::Bank2 : BankFilter::Both);
        m_chart->relayout();
        fillAgenda();
    });
    connect(m_days, &QComboBox::currentIndexChanged, this, &WeekView::dayChoiceChanged);
    connect(m_chart, &WeekChartWidget::firingClicked, this, [this](int slot) {
        m_chart->setSelectedSlot(slot);
        emit programActivated(slot);
    });
    connect(m_chart, &WeekChartWidget::dayChosen, this, [this](int day) { m_days->setCurrentIndex(day + 1); });
    connect(m_chart, &WeekChartWidget::dayPointed, this, &WeekView::setAgendaDay);
    connect(m_findingsList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && size_t(row) < m_findings.size())
            m_chart->setSelectedSlot(m_findings[size_t(row)].slot);
    });
    connect(m_findingsList, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        const QVariant slot = item->data(kSlotRole);
        if (slot.isValid())
            emit programActivated(slot.toInt());
    });
    connect(m_agendaList, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        const QVariant slot = item->data(kSlotRole);
        if (slot.isValid())
            emit programActivated(slot.toInt());
    });

    resize(1000, 640);
    restoreGeometry(Preferences().weekViewGeometry());

    applyTexts();
    tableChanged();
}

void WeekView::tableChanged()
{
    m_findings = CheckSchedule(m_state.Programs);
    m_chart->setFindings(m_findings);
    fillFindings();
    fillAgenda();
}

BankFilter WeekView::bankFilter() const
{
    const int index = m_filter->currentIndex();
    return index == 1 ? BankFilter::Bank1 : index == 2 ? BankFilter::Bank2 : BankFilter::Both;
}

void WeekView::applyTexts()
{
    const TextTable &texts = m_state.Texts;
    setWindowTitle(WeekViewTitle());
    m_filter->setItemText(0, tr("Both banks"));
    m_filter->setItemText(1, tr("Bank 1"));
    m_filter->setItemText(2, tr("Bank 2"));
    m_days->setItemText(0, tr("Whole week"));
    m_print->setText(tr("&Print..."));
    m_print->setAccessibleName(tr("Print the banks shown"));
    const QStringList days = WeekdayNames(texts);
    for (int day = 0; day < kDaysPerWeek; ++day)
        m_days->setItemText(day + 1, days[day]);
    m_findingsLabel->setText(FindingsHeading());
    tableChanged();
}

void WeekView::fillFindings()
{
    m_findingsList->clear();
    for (const Finding &finding : m_findings) {
        auto *item = new QListWidgetItem(FindingLine(finding), m_findingsList);
        item->setData(kSlotRole, finding.slot);
    }
    if (m_findings.empty())
        new QListWidgetItem(NoFindingsText(), m_findingsList);
}

void WeekView::fillAgenda()
{
    m_agendaLabel->setText(tr("Day agenda") + QStringLiteral(" - ") + WeekdayName(m_state.Texts, m_agendaDay));
    m_agendaList->clear();
    const int filter = m_filter->currentIndex();
    for (const Firing &firing : DayAgenda(m_chart->chart().firings(), m_agendaDay)) {
        if ((filter == 1 && firing.slot >= kBankSize) || (filter == 2 && firing.slot < kBankSize))
            continue;
        auto *item = new QListWidgetItem(AgendaLine(firing), m_agendaList);
        item->setData(kSlotRole, firing.slot);
    }
}

void WeekView::dayChoiceChanged(int index)
{
    if (index <= 0) {
        m_chart->showDays(0, kDaysPerWeek);
    } else {
        m_chart->showDays(index - 1, 1);
        setAgendaDay(index - 1);
    }
}

void WeekView::setAgendaDay(int day)
{
    m_agendaDay = day;
    fillAgenda();
}

void WeekView::saveGeometryPreference() const
{
    // The place and size are a convenience: a file that cannot take them
    // costs nothing else, and is not worth a message at every close.
    Preferences().setWeekViewGeometry(saveGeometry());
}

void WeekView::closeEvent(QCloseEvent *event)
{
    saveGeometryPreference();
    QWidget::closeEvent(event);
}

void WeekView::hideEvent(QHideEvent *event)
{
    saveGeometryPreference();
    QWidget::hideEvent(event);
}

} // namespace vv
