// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/weekview.h"
#include "ui/accessibleroles.h"
#include "ui/focusscrollarea.h"

#include "chart/report.h"
#include "core/appstate.h"
#include "core/preferences.h"
#include "core/tablenotifier.h"
#include "programs/schedulereport.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QGuiApplication>
#include <QSpinBox>

#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vv {

namespace {

// The rows of both lists carry their program's slot under this role. A row without it, such as the
// one that reports no findings, yields an invalid QVariant, which the list handlers test for
// before they select or open a program.
constexpr int kSlotRole = Qt::UserRole;
constexpr int kNewProgramDuration = 5; // seconds: a bell's ring
// How long a window manager takes to frame a new window, as the main window
// reckons it.
constexpr int kFrameSettleMs = 200;

} // namespace

// Builds the widgets with blank texts, then wires the signals, then lets applyTexts and
// tableChanged fill everything in. That order matters: the fill functions read the combo boxes,
// both lists and the chart, so all of these must exist before the first fill. A null notifier is
// accepted; the view then refreshes on its own edits and on direct calls to tableChanged.
WeekView::WeekView(AppState &state, ProgramTableNotifier *notifier, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_state(state)
    , m_notifier(notifier)
{
    if (notifier) {
        // m_state.Programs already holds the new table here and "before" the old one, which is
        // what followChange compares. During an edit made in this view that step is skipped,
        // because edit sets the selection itself from its result.
        connect(notifier, &ProgramTableNotifier::programsChanged, this, [this](const ProgramTable &before) {
            if (!m_editing)
                followChange(before);
            tableChanged();
        });
    }
    InstallAccessibleRoles(); // a window to a screen reader
    setObjectName(QStringLiteral("WeekView"));
    // Closing hides the view and keeps the object, so its bank, day and selection are still there
    // when it is shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);

    // The choices keep their width to their texts, in any language.
    m_filter = new QComboBox(this);
    m_filter->setObjectName(QStringLiteral("BankFilter"));
    m_filter->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Three blank entries hold the places for both banks, bank 1 and bank 2, in that order. The
    // index is what the code tests, so applyTexts can rename the entries in another language
    // without moving the choice.
    m_filter->addItems({QString(), QString(), QString()});
    m_days = new QComboBox(this);
    m_days->setObjectName(QStringLiteral("DayChoice"));
    m_days->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // One entry more than there are days: index 0 stands for the whole week, and index i for day i
    // - 1.
    for (int i = 0; i <= kDaysPerWeek; ++i)
        m_days->addItem(QString());
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("WeekViewMessage"));
    // With an ignored width a long message cannot widen the window; the label takes whatever room
    // the bar has left over.
    m_message->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QPalette warning = m_message->palette();
    warning.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x00));
    m_message->setPalette(warning);

    // The duration a program made by a double-click gets: the operator's
    // choice here, never one left over from another edit.
    m_newDurationLabel = new QLabel(this);
    m_newDuration = new QSpinBox(this);
    m_newDuration->setObjectName(QStringLiteral("NewProgramDuration"));
    m_newDuration->setRange(kMinDuration, kMaxDuration);
    m_newDuration->setValue(kNewProgramDuration);
    m_newDurationLabel->setBuddy(m_newDuration);

    m_print = new QPushButton(this);
    m_print->setObjectName(QStringLiteral("WeekViewPrint"));
    // The bank choice is read at the moment of the click, so the receiver prints what the view
    // shows then.
    connect(m_print, &QPushButton::clicked, this, [this] { emit printRequested(bankFilter()); });
    auto *printKey = new QShortcut(QKeySequence::Print, this);
    // The key goes through the button's click, so both share one path, and the key does nothing
    // while the button is disabled.
    connect(printKey, &QShortcut::activated, m_print, &QPushButton::click);

    m_chart = new WeekChartWidget(state, this);

    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPixelSize(12);
    // The headings change with the day and language; they never push the
    // splitter: they take the width they are given.
    m_findingsLabel = new QLabel(this);
    m_findingsLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_findingsList = new QListWidget(this);
    m_findingsList->setObjectName(QStringLiteral("FindingsList"));
    m_findingsList->setWordWrap(true);
    m_findingsList->setTextElideMode(Qt::ElideNone);
    m_findingsList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_findingsList->setResizeMode(QListView::Adjust);
    m_findingsLabel->setBuddy(m_findingsList);
    m_agendaLabel = new QLabel(this);
    m_agendaLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_agendaList = new QListWidget(this);
    m_agendaList->setObjectName(QStringLiteral("AgendaList"));
    m_agendaList->setFont(fixed);
    m_agendaList->setWordWrap(true);
    m_agendaList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_agendaList->setResizeMode(QListView::Adjust);
    m_agendaLabel->setBuddy(m_agendaList);

    auto *bar = new QHBoxLayout;
    bar->addWidget(m_filter);
    bar->addWidget(m_days);
    bar->addWidget(m_message, 1);
    bar->addWidget(m_newDurationLabel);
    bar->addWidget(m_newDuration);
    bar->addWidget(m_print);

    auto *side = new QWidget(this);
    // Wide enough for an agenda line with its duration and program.
    const QString sample = AgendaLine(Firing{99, 86399, 65535, 0xFF}) + QStringLiteral("  ");
    // Measured in the same fixed font as the agenda list. The scroll bar's width is added so that
    // a line still fits when the list is long enough to show the bar.
    side->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(sample)
                          + m_agendaList->verticalScrollBar()->sizeHint().width() + 8);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(m_findingsLabel);
    sideLayout->addWidget(m_findingsList, 1);
    sideLayout->addWidget(m_agendaLabel);
    sideLayout->addWidget(m_agendaList, 2);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("WeekSplitter"));
    m_splitter->addWidget(m_chart);
    m_splitter->addWidget(side);
    m_splitter->setStretchFactor(0, 3);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setOpaqueResize(true);

    // Everything inside an area that scrolls where the screen's free area
    // is smaller than the view's least size (a small screen, a scale
    // factor of 2); elsewhere it takes the window's whole size.
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->addLayout(bar);
    layout->addWidget(m_splitter, 1);
    auto *scroll = new FocusScrollArea(this);
    scroll->setObjectName(QStringLiteral("WeekViewScroll"));
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    // Connected after the entries were added: filling an empty combo box moves its index from -1
    // to 0, and that change must not reach this handler while the view is half built. The chart is
    // filtered and laid out first, since fillAgenda takes its firings from the chart.
    connect(m_filter, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_chart->chart().setFilter(index == 1 ? BankFilter::Bank1 : index == 2 ? BankFilter::Bank2 : BankFilter::Both);
        m_chart->relayout();
        fillFindings();
        fillAgenda();
    });
    connect(m_days, &QComboBox::currentIndexChanged, this, &WeekView::dayChoiceChanged);
    connect(m_chart, &WeekChartWidget::firingClicked, this, [this](int slot) {
        m_chart->setSelectedSlot(slot);
        emit programActivated(slot);
    });
    // Goes through the combo box rather than straight to the chart, so that the choice shown and
    // the days drawn agree. Day 2, for example, becomes index 3, and dayChoiceChanged turns that
    // back into day 2.
    connect(m_chart, &WeekChartWidget::dayChosen, this, [this](int day) { m_days->setCurrentIndex(day + 1); });
    // Pointing at a day changes the agenda alone; the day choice and the days drawn stay as they
    // are.
    connect(m_chart, &WeekChartWidget::dayPointed, this, &WeekView::setAgendaDay);
    connect(m_chart, &WeekChartWidget::dragFinished, this, [this](const ChartDrag &drag) {
        // The selection is copied before the edit starts, so the drag applies to the programs that
        // were selected when it ended.
        const std::set<int> selection = m_chart->selection();
        edit([&](ProgramTable &table) { return ApplyChartDrag(table, selection, drag); });
    });
    connect(m_chart, &WeekChartWidget::shiftRequested, this, [this](int seconds) {
        edit([&](ProgramTable &table) { return ShiftPrograms(table, selectedSlots(), seconds); });
    });
    connect(m_chart, &WeekChartWidget::durationStepRequested, this, [this](int seconds) {
        edit([&](ProgramTable &table) { return ChangeDuration(table, selectedSlots(), seconds); });
    });
    connect(m_chart, &WeekChartWidget::deleteRequested, this, &WeekView::deleteSelected);
    connect(m_chart, &WeekChartWidget::duplicateRequested, this, &WeekView::duplicateSelected);
    // The selection is an ordered set, so with several programs selected the one in the lowest
    // slot is opened.
    connect(m_chart, &WeekChartWidget::openRequested, this, [this] {
        if (!m_chart->selection().empty())
            emit programActivated(*m_chart->selection().begin());
    });
    connect(m_chart, &WeekChartWidget::createRequested, this, [this](int output, int day, int second) {
        // Into the bank shown; bank 1 when both are.
        const int bank = m_filter->currentIndex() == 2 ? 2 : 1;
        const int duration = m_newDuration->value();
        edit([&](ProgramTable &table) { return CreateProgram(table, bank, output, day, second, duration); });
    });
    connect(m_chart, &WeekChartWidget::menuRequested, this, &WeekView::showMenu);
    // Moving through the findings selects the program in the chart; activating a row goes further
    // and asks for the program to be opened.
    connect(m_findingsList, &QListWidget::currentRowChanged, this, [this](int row) {
        // Clearing the list to refill it reports row -1, for which there is no item to read.
        if (row < 0)
            return;
        const QVariant slot = m_findingsList->item(row)->data(kSlotRole);
        if (slot.isValid())
            m_chart->setSelectedSlot(slot.toInt());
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

    // The default size, which stays when the stored geometry is empty or cannot be used, since
    // restoreGeometry then changes nothing.
    resize(1000, 640);
    restoreGeometry(Preferences().weekViewGeometry());

    applyTexts();
    tableChanged();
}

// Brings the view in line with m_state.Programs after a change of the table. The findings are
// computed anew and given to the chart first; the lists follow, since one reads m_findings and the
// other the chart's firings.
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

// Sets all the texts in the current language and can be called again when it changes. The lists
// hold translated lines too, so it ends with tableChanged, which writes them anew.
void WeekView::applyTexts()
{
    const TextTable &texts = m_state.Texts;
    setWindowTitle(WeekViewTitle());
    m_filter->setItemText(0, tr("Both banks"));
    m_filter->setItemText(1, tr("Bank 1"));
    m_filter->setItemText(2, tr("Bank 2"));
    m_filter->setAccessibleName(tr("Bank shown"));
    m_days->setItemText(0, tr("Whole week"));
    m_print->setText(tr("&Print..."));
    m_newDurationLabel->setText(tr("&New programs:"));
    m_newDuration->setSuffix(QLatin1Char(' ') + SecondsUnit());
    m_newDuration->setAccessibleName(tr("Duration of new programs"));
    m_print->setAccessibleName(tr("Print the banks shown"));
    m_days->setAccessibleName(tr("Days shown"));
    const QStringList days = WeekdayNames(texts);
    for (int day = 0; day < kDaysPerWeek; ++day)
        m_days->setItemText(day + 1, days[day]);
    // The combo boxes measure their texts again.
    m_filter->adjustSize();
    m_days->adjustSize();
    m_chart->setAccessibleName(tr("Week chart"));
    m_findingsLabel->setText(FindingsHeading());
    m_findingsList->setAccessibleName(FindingsHeading());
    m_agendaList->setAccessibleName(tr("Day agenda"));
    tableChanged();
}

void WeekView::fillFindings()
{
    m_findingsList->clear();
    // A finding is listed when one of its programs is in the bank shown.
    const int filter = m_filter->currentIndex();
    // A negative slot stands for no program and is never shown. For bank 2 (filter 2) the left
    // comparison is false, so a slot passes when it is not below kBankSize: slot 0 gives false ==
    // true and is left out. For bank 1 the left side is true and slot 0 passes.
    auto shown = [filter](int slot) { return slot >= 0 && (filter == 0 || (filter == 1) == (slot < kBankSize)); };
    int listed = 0;
    for (const Finding &finding : m_findings) {
        if (!shown(finding.slot) && !shown(finding.other))
            continue;
        auto *item = new QListWidgetItem(FindingLine(finding), m_findingsList);
        item->setData(kSlotRole, finding.slot);
        ++listed;
    }
    // This row gets no slot, so selecting or activating it does nothing.
    if (listed == 0)
        new QListWidgetItem(NoFindingsText(), m_findingsList);
}

void WeekView::fillAgenda()
{
    m_agendaLabel->setText(tr("Day agenda") + QStringLiteral(" - ") + WeekdayName(m_state.Texts, m_agendaDay));
    m_agendaList->clear();
    const int filter = m_filter->currentIndex();
    // Filter 0 matches neither half, so nothing is hidden when both banks are shown. The chart's
    // firings are tested here against the combo box, as fillFindings does for the findings.
    auto hidden = [filter](const Firing &firing) {
        return (filter == 1 && firing.slot >= kBankSize) || (filter == 2 && firing.slot < kBankSize);
    };
    // First what is still on from the day before, marked with the day it
    // began on; then the day's own firings.
    for (const Firing &firing : CarriedInto(m_chart->chart().firings(), m_agendaDay)) {
        if (hidden(firing))
            continue;
        auto *item = new QListWidgetItem(tr("from %1:").arg(WeekdayName(m_state.Texts, firing.day()))
                                             + QLatin1Char('\n') + AgendaLine(firing),
                                         m_agendaList);
        // A carried firing leads to the same program as one that starts on this day, though its
        // line is drawn in the paler placeholder colour.
        item->setData(kSlotRole, firing.slot);
        item->setForeground(palette().color(QPalette::PlaceholderText));
    }
    for (const Firing &firing : DayAgenda(m_chart->chart().firings(), m_agendaDay)) {
        if (hidden(firing))
            continue;
        auto *item = new QListWidgetItem(AgendaLine(firing), m_agendaList);
        item->setData(kSlotRole, firing.slot);
    }
}

// Turns the combo box index into days for the chart: 0 or less shows the whole week, while index 3
// shows one day starting at day 2. The agenda follows a single day; with the whole week it stays
// on the day it had.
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
    // Spares a refill when the day is unchanged, which would also lose the current row of the
    // list.
    if (day == m_agendaDay)
        return;
    m_agendaDay = day;
    fillAgenda();
}

// The slots come out in ascending order without duplicates, because the selection is a set. An
// empty selection gives an empty vector, which is passed on for the edit to answer.
std::vector<int> WeekView::selectedSlots() const
{
    return {m_chart->selection().begin(), m_chart->selection().end()};
}

QString WeekView::message() const
{
    return m_message->text();
}

// The single path by which this view changes programs. The change works on a copy of the table: a
// refusal leaves m_state untouched and sets a message, while success replaces the whole table,
// marks it modified, tells the notifier and selects the resulting programs. The change is called
// before this function returns, so callers may capture their locals by reference.
void WeekView::edit(const std::function<WeekEditResult(ProgramTable &)> &change)
{
    // Without a callback set, editing is allowed. It is asked at each edit, since the answer can
    // differ from one to the next.
    if (m_mayEdit && !m_mayEdit()) {
        m_message->setText(tr("The programs cannot change while the device works with them."));
        // The chart may still show a drag that was not carried out, so it is drawn anew here as
        // after a refusal.
        m_chart->setFindings(m_findings);
        return;
    }
    ProgramTable table = m_state.Programs;
    const WeekEditResult result = change(table);
    if (!result.done()) {
        switch (result.refusal) {
        case WeekEditRefusal::BankFull:
            m_message->setText(tr("The bank is full: delete a program first."));
            break;
        case WeekEditRefusal::DurationRange:
            m_message->setText(tr("The duration must be 1-65535 seconds."));
            break;
        case WeekEditRefusal::SeveralDays:
            m_message->setText(tr("A program of several days moves to one day only as a copy (hold Ctrl)."));
            break;
        case WeekEditRefusal::NoDayOrOutput:
            m_message->setText(tr("Choose at least one."));
            break;
        case WeekEditRefusal::NothingChosen:
        case WeekEditRefusal::None:
            m_message->setText(tr("Select a program first."));
            break;
        }
        m_chart->setFindings(m_findings); // takes back a drag's picture
        return;
    }
    m_message->clear();
    // Set around noteChanges so that a programsChanged signal sent from there does not run
    // followChange. The selection still holds slots of the old table at that point and is replaced
    // just below.
    m_editing = true;
    m_state.Programs = table;
    m_state.ModifiedFlag = 1;
    if (m_notifier)
        m_notifier->noteChanges();
    m_editing = false;
    // The programs may now sit in other slots, or be new copies, so the selection comes from the
    // result and not from the old one.
    m_chart->setSelection(std::set<int>(result.programs.begin(), result.programs.end()));
    // Needed here as well as in the notifier's handler, because the view may have no notifier.
    tableChanged();
}

// Example: slots 2 and 5 are selected, and a sort swaps their programs A and B. Slot 2 held A,
// which is now found in slot 5; slot 5 held B, now found in slot 2; the selection is again 2 and
// 5.
void WeekView::followChange(const ProgramTable &before)
{
    // The selection stays with its programs wherever a sort or a load put
    // them; a program no longer in the table leaves it.
    std::set<int> followed;
    for (int slot : m_chart->selection()) {
        const ProgramSlot &program = before[size_t(slot)];
        // The old slot is tried first, so a program that has not moved keeps its place even when
        // an equal one sits in a lower slot.
        if (SameProgram(m_state.Programs[size_t(slot)], program) && !followed.count(slot)) {
            followed.insert(slot);
            continue;
        }
        for (int s = 0; s < kSlotCount; ++s) {
            // A slot already claimed is passed over, so two equal programs that were selected end
            // up on two slots instead of both on the first match.
            if (!followed.count(s) && SameProgram(m_state.Programs[size_t(s)], program)) {
                followed.insert(s);
                break;
            }
        }
    }
    m_chart->setSelection(followed);
}

// Bit i of days stands for day i, counted from 0. With copy set, the days go to a copy; otherwise
// they are added to the selected programs.
void WeekView::copyToDays(int days, bool copy)
{
    edit([&](ProgramTable &table) { return CopyToDays(table, selectedSlots(), days, copy); });
}

void WeekView::copyToOutputs(int outputs, bool copy)
{
    edit([&](ProgramTable &table) { return CopyToOutputs(table, selectedSlots(), outputs, copy); });
}

void WeekView::duplicateSelected()
{
    edit([&](ProgramTable &table) { return DuplicatePrograms(table, selectedSlots()); });
}

void WeekView::deleteSelected()
{
    edit([&](ProgramTable &table) { return DeletePrograms(table, selectedSlots()); });
}

// The result tells whether the text could be read as a time, not whether the programs moved: when
// edit refuses the shift, this still returns true and the reason stands in the message.
bool WeekView::shiftSelected(const QString &amount)
{
    const std::optional<int> seconds = ParseTimeShift(amount.toStdString());
    if (!seconds) {
        m_message->setText(tr("Type the amount as +hh:mm:ss or -hh:mm:ss."));
        return false;
    }
    edit([&](ProgramTable &table) { return ShiftPrograms(table, selectedSlots(), *seconds); });
    return true;
}

void WeekView::setDurationOfSelected(int seconds)
{
    edit([&](ProgramTable &table) { return SetDuration(table, selectedSlots(), seconds); });
}

// Builds the menu afresh at each call, so its texts are in the current language. Its entries end
// in the same edit functions as the chart's keys, and a refusal is reported in the same message
// label.
void WeekView::showMenu(const QPoint &globalPos)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("WeekChartMenu"));
    menu.addAction(tr("Copy to &days..."), this, [this] { askDays(false); });
    menu.addAction(tr("Copy to &outputs..."), this, [this] { askDays(true); });
    // The menu names the keys that do the same in the chart.
    // (Shown after a tab, where a menu shows a shortcut; the chart itself
    // takes the keys.)
    const auto withKey = [](QAction *action, const QKeySequence &key) {
        action->setText(action->text() + QLatin1Char('\t') + key.toString(QKeySequence::NativeText));
        return action;
    };
    withKey(menu.addAction(tr("D&uplicate"), this, &WeekView::duplicateSelected), QKeySequence(Qt::Key_Insert));
    menu.addAction(tr("&Shift by..."), this, &WeekView::askShift);
    menu.addAction(tr("Set du&ration..."), this, &WeekView::askDuration);
    QMenu *steps = menu.addMenu(tr("S&tep"));
    steps->setObjectName(QStringLiteral("WeekChartStepMenu"));
    for (const ChartStepKey &step : ChartStepKeys()) {
        withKey(steps->addAction(tr(step.text), this,
                                 [this, step] {
                                     if (step.shift != 0)
                                         edit([&](ProgramTable &table) {
                                             return ShiftPrograms(table, selectedSlots(), step.shift);
                                         });
                                     else
                                         edit([&](ProgramTable &table) {
                                             return ChangeDuration(table, selectedSlots(), step.duration);
                                         });
                                 }),
                QKeySequence(step.key));
    }
    withKey(menu.addAction(tr("De&lete"), this, &WeekView::deleteSelected), QKeySequence(Qt::Key_Delete));
    menu.addSeparator();
    withKey(menu.addAction(tr("Open in the &list"), this,
                           [this] {
                               if (!m_chart->selection().empty())
                                   emit programActivated(*m_chart->selection().begin());
                           }),
            QKeySequence(Qt::Key_Return));
    // Blocks until an entry is chosen or the menu is dismissed, which is why the menu can live on
    // the stack.
    menu.exec(globalPos);
}

// One dialog serves both questions: the flag picks the titles, the number of boxes and the
// function called at the end. Cancelling returns before anything is changed.
void WeekView::askDays(bool outputs)
{
    QDialog dialog(this);
    dialog.setObjectName(outputs ? QStringLiteral("CopyToOutputs") : QStringLiteral("CopyToDays"));
    dialog.setWindowTitle(outputs ? tr("Copy to outputs") : tr("Copy to days"));
    auto *layout = new QVBoxLayout(&dialog);
    std::vector<QCheckBox *> boxes;
    const int count = outputs ? kOutputCount : kDaysPerWeek;
    for (int i = 0; i < count; ++i) {
        auto *box = new QCheckBox(outputs ? tr("Output %1").arg(i + 1) : WeekdayName(m_state.Texts, i), &dialog);
        layout->addWidget(box);
        boxes.push_back(box);
    }
    auto *add = new QRadioButton(tr("&Add them to the program"), &dialog);
    auto *copies = new QRadioButton(tr("&Make a copy for them"), &dialog);
    // The two radio buttons share the dialog as parent and so exclude each other; one of them is
    // always checked, and reading "copies" alone is enough.
    add->setChecked(true);
    layout->addWidget(add);
    layout->addWidget(copies);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return;
    int bits = 0;
    // Box i sets bit i, so ticking the first and third boxes gives 1 + 4 = 5. With no box ticked
    // the result is 0, which is passed on for the edit to judge.
    for (int i = 0; i < count; ++i)
        bits |= int(boxes[size_t(i)]->isChecked()) << i;
    if (outputs)
        copyToOutputs(bits, copies->isChecked());
    else
        copyToDays(bits, copies->isChecked());
}

void WeekView::askShift()
{
    bool ok = false;
    const QString amount = QInputDialog::getText(this, tr("Shift by"), tr("Amount (+hh:mm:ss or -hh:mm:ss):"),
                                                 QLineEdit::Normal, QStringLiteral("+00:05:00"), &ok);
    if (ok)
        shiftSelected(amount);
}

void WeekView::askDuration()
{
    // The dialog starts from the duration of the selected program in the lowest slot. With nothing
    // selected it starts from the duration set for new programs.
    int current = m_newDuration->value();
    if (!m_chart->selection().empty())
        current = m_state.Programs[size_t(*m_chart->selection().begin())].Duration;
    bool ok = false;
    const int seconds = QInputDialog::getInt(this, tr("Set the duration"), tr("Duration (seconds):"), current,
                                             kMinDuration, kMaxDuration, 1, &ok);
    if (ok)
        setDurationOfSelected(seconds);
}

// Called on each show, move, resize and close. The resize and restore in the constructor happen
// before the view is visible, so they are not recorded.
void WeekView::rememberGeometry()
{
    // Only a normal window that is shown has a place worth keeping.
    if (isVisible() && !isMinimized())
        m_geometry = saveGeometry();
}

// m_geometry stays empty until the view has been shown, so a view that never opened leaves the
// stored geometry alone. The remembered value is used because hideEvent comes when the view no
// longer counts as visible.
void WeekView::saveGeometryPreference() const
{
    // The place and size are a convenience: a file that cannot take them
    // costs nothing else, and is not worth a message at every close.
    if (!m_geometry.isEmpty())
        Preferences().setWeekViewGeometry(m_geometry);
}

void WeekView::fitOnScreen()
{
    FitOnScreen(*this);
}

void WeekView::showEvent(QShowEvent *event)
{
    // A spontaneous show comes from the window system, for instance when a minimized window is
    // restored. The view is then left where the user had put it.
    if (!event->spontaneous()) {
        fitOnScreen();
        // The window manager's frame is known only once it has framed the
        // view: fitted again then, with its title bar and borders counted.
        QTimer::singleShot(kFrameSettleMs, this, [this] { fitOnScreen(); });
    }
    QWidget::showEvent(event);
    // The keys of the chart work at once.
    m_chart->setFocus(Qt::OtherFocusReason);
    rememberGeometry();
}

void WeekView::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    rememberGeometry();
}

void WeekView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    rememberGeometry();
}

// The geometry is taken while the window is still visible. The hide that follows an accepted close
// writes the same remembered value again.
void WeekView::closeEvent(QCloseEvent *event)
{
    rememberGeometry();
    saveGeometryPreference();
    QWidget::closeEvent(event);
}

// Covers a view that is hidden without being closed, in which case closeEvent does not run.
void WeekView::hideEvent(QHideEvent *event)
{
    saveGeometryPreference();
    QWidget::hideEvent(event);
}

} // namespace vv
