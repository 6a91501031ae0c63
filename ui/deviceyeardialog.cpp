// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/deviceyeardialog.h"

#include "base/filesave.h"
#include "base/workerthread.h"
#include "core/devicesfile.h"
#include "core/deviceyear.h"
#include "ui/focusscrollarea.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace vv {

namespace {

// Shows one device's coming twelve months as a grid of days, each coloured by the program file due
// on it, and edits the devices file behind that picture. A click in the strip sets the chosen day
// and signals the dialog, which reads the file again and refreshes the strip, legend and fields.
// The three buttons pass an edit of the file's bytes to one shared rewrite, which saves on a
// worker thread and then reloads. The file on disk stays the source of truth, so the view follows
// what was saved rather than what was asked for.
constexpr int kMonths = 12;
constexpr int kDays = 31;
constexpr int kCellWidth = 20;
constexpr int kCellHeight = 18;
constexpr int kLabelWidth = 80;

} // namespace

// Returns an empty string on success, otherwise the text to show. An edit that yields nullopt
// gives the refused text and leaves the file unwritten.
QString RewriteDevicesFile(const QString &path,
                           const std::function<std::optional<QByteArray>(const QByteArray &)> &edit,
                           const QString &refused)
{
    // The read and the safe save (which waits for the disk) run on a worker.
    QString problem;
    // The lambda borrows the arguments and the result by reference, so the worker must be joined
    // before this function returns.
    WorkerThread worker([&] {
        const FileBytes read = ReadSmallFile(path, kMaxDevicesFileBytes);
        if (read.outcome != ReadOutcome::Read) {
            problem = DeviceYearDialog::tr("The devices file %1 cannot be read: %2").arg(path, ReadOutcomeText(read));
            return;
        }
        // The edit runs on the worker thread, so it must work on plain data and not touch widgets.
        const std::optional<QByteArray> edited = edit(read.bytes);
        if (!edited) {
            problem = refused;
            return;
        }
        const SaveResult saved = SaveFileBytes(path, *edited);
        if (!saved.ok())
            problem = WithSaveProblem(DeviceYearDialog::tr("The devices file %1 cannot be written.").arg(path), saved);
    });
    worker.start();
    worker.joinWithEvents();
    return problem;
}

YearStrip::YearStrip(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("YearStrip"));
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(sizeHint());
}

QSize YearStrip::sizeHint() const
{
    // With these constants 80 + 31 * 20 + 1 = 701 pixels wide and 12 * 18 + 1 = 217 high.
    return {kLabelWidth + kDays * kCellWidth + 1, kMonths * kCellHeight + 1};
}

// The index is a place in the file list and must not be negative. Past eight files the colours
// repeat: index 8 gets the colour of index 0.
QColor YearStrip::FileColour(int index)
{
    static const QColor colours[] = {QColor(0x9E, 0xCA, 0xE1), QColor(0xF4, 0xB6, 0x7A), QColor(0xA8, 0xD5, 0x8E),
                                     QColor(0xE3, 0x9A, 0xC3), QColor(0xF2, 0xE0, 0x7C), QColor(0xB9, 0xA6, 0xDB),
                                     QColor(0x8F, 0xD3, 0xC8), QColor(0xD9, 0xA5, 0x8C)};
    return colours[index % int(std::size(colours))];
}

void YearStrip::showDevice(const FleetDevice &device, const QDate &first)
{
    m_device = device;
    // Rows are whole months, so 15 March becomes 1 March and the days already past in that month
    // are shown too.
    m_first = QDate(first.year(), first.month(), 1);
    // The order of this list decides the colours, for the cells and the legend alike. Files named
    // just by a dated change follow the regular programs, without duplicates.
    m_files.clear();
    m_files << device.programs;
    for (const FleetDevice::Switch &change : device.switches) {
        if (!m_files.contains(change.file))
            m_files << change.file;
    }
    // A day chosen earlier survives a reload, so an edit does not move the selection.
    if (!m_chosen.isValid())
        m_chosen = first;
    update();
}

void YearStrip::chooseDay(const QDate &day)
{
    // The end is exclusive: a strip starting on 1 March takes days up to the last of February. An
    // invalid date, as from a click beside the cells, is dropped here.
    if (!day.isValid() || day < m_first || day >= m_first.addMonths(kMonths))
        return;
    m_chosen = day;
    update();
    // Sent even when the same day is chosen again. The dialog answers with a reload, which goes
    // through showDevice and sends no signal, so there is no loop.
    emit dayChosen(day);
}

QRect YearStrip::dayRect(const QDate &day) const
{
    // Counts months across the turn of the year: from November 2025 to February 2026 is 12 + 2 -
    // 11 = row 3.
    const int month = (day.year() - m_first.year()) * 12 + day.month() - m_first.month();
    return {kLabelWidth + (day.day() - 1) * kCellWidth, month * kCellHeight, kCellWidth, kCellHeight};
}

QDate YearStrip::dayAt(const QPoint &point) const
{
    // Tested before dividing, because integer division rounds toward zero: x = 70 would give -10 /
    // 20 = 0 and pass for day 1.
    if (point.x() < kLabelWidth || point.y() < 0)
        return {};
    const int month = point.y() / kCellHeight;
    // The inverse of dayRect: x = 165 gives 85 / 20 = 4, so day 5.
    const int day = (point.x() - kLabelWidth) / kCellWidth + 1;
    if (month >= kMonths || day > kDays)
        return {};
    const QDate first = m_first.addMonths(month);
    // Short months leave blank cells at the end of their row; a click there, as on 30 February,
    // gives an invalid date.
    return day <= first.daysInMonth() ? QDate(first.year(), first.month(), day) : QDate();
}

void YearStrip::mousePressEvent(QMouseEvent *event)
{
    chooseDay(dayAt(event->position().toPoint()));
}

void YearStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QLocale locale = this->locale();
    for (int m = 0; m < kMonths; ++m) {
        const QDate month = m_first.addMonths(m);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(0, m * kCellHeight, kLabelWidth - 4, kCellHeight), Qt::AlignRight | Qt::AlignVCenter,
                         locale.toString(month, QStringLiteral("MMM yyyy")));
        for (int d = 1; d <= month.daysInMonth(); ++d) {
            const QDate day(month.year(), month.month(), d);
            const QRect cell = dayRect(day);
            painter.fillRect(cell, FileColour(int(m_files.indexOf(DueProgramFile(m_device, day)))));
            painter.setPen(palette().color(QPalette::Mid));
            // An outline is drawn one pixel beyond the rectangle's width and height, hence the -1
            // to stay in the cell.
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
            if (day == m_chosen) {
                painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
                // The two-pixel frame is kept inside the cell, or the neighbours painted later
                // would cover part of it.
                painter.drawRect(cell.adjusted(1, 1, -2, -2));
            }
        }
    }
}

DeviceYearDialog::DeviceYearDialog(const QString &devicesPath, const QString &device, const QLocale &locale,
                                   QWidget *parent)
    : QDialog(parent)
    , m_path(devicesPath)
    , m_device(device)
{
    // Child widgets inherit this locale, so the month names in the strip follow it as well.
    setLocale(locale);
    setObjectName(QStringLiteral("DeviceYearDialog"));
    setWindowTitle(tr("The year of %1").arg(device));
    // A small or scaled screen scrolls the contents instead of cutting them off.
    auto *layout = new QVBoxLayout(ScrolledContents(*this, QStringLiteral("DeviceYearScroll")));
    m_strip = new YearStrip(this);
    layout->addWidget(m_strip);
    m_legend = new QLabel(this);
    m_legend->setObjectName(QStringLiteral("YearLegend"));
    m_legend->setTextFormat(Qt::RichText);
    layout->addWidget(m_legend);

    auto *form = new QFormLayout;
    m_dayText = new QLabel(this);
    m_dayText->setObjectName(QStringLiteral("ChosenDay"));
    form->addRow(tr("Day:"), m_dayText);
    m_file = new QComboBox(this);
    m_file->setObjectName(QStringLiteral("YearFile"));
    m_file->setEditable(true);
    form->addRow(tr("Program &file:"), m_file);
    m_periodEnd = new QDateEdit(this);
    m_periodEnd->setObjectName(QStringLiteral("PeriodEnd"));
    m_periodEnd->setCalendarPopup(true);
    m_periodEnd->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    form->addRow(tr("Period &until:"), m_periodEnd);
    layout->addLayout(form);

    auto *buttons = new QHBoxLayout;
    auto addButton = [this, buttons](const char *name, const QString &caption) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(QLatin1String(name));
        // Otherwise Enter in one of the fields could press a button and rewrite the file.
        button->setAutoDefault(false);
        buttons->addWidget(button);
        return button;
    };
    connect(addButton("AddChangeButton", tr("&Change from this day")), &QPushButton::clicked, this,
            &DeviceYearDialog::addChange);
    connect(addButton("AddPeriodButton", tr("&Period, then back")), &QPushButton::clicked, this,
            &DeviceYearDialog::addPeriod);
    m_remove = addButton("RemoveChangeButton", tr("&Remove the change of this day"));
    connect(m_remove, &QPushButton::clicked, this, &DeviceYearDialog::removeChange);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("YearProblem"));
    m_problem->setWordWrap(true);
    layout->addWidget(m_problem);
    auto *close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(close);

    connect(m_strip, &YearStrip::dayChosen, this, [this](const QDate &day) {
        // Raises an earlier end date to the chosen day, so a period cannot end before it starts.
        m_periodEnd->setMinimumDate(day);
        reload();
    });
    // Must come before chooseDay, which checks the day against the range that showDevice sets. The
    // choice then triggers a second reload through the signal.
    reload();
    m_strip->chooseDay(QDate::currentDate());
}

void DeviceYearDialog::reload()
{
    DevicesFileError error;
    const std::optional<DevicesFile> file = ReadDevicesFile(m_path, &error);
    // Points into the list held by file, so it is valid no longer than this call. If names differ
    // just in case, the last match wins.
    const FleetDevice *device = nullptr;
    if (file) {
        for (const FleetDevice &d : file->devices) {
            if (d.name.compare(m_device, Qt::CaseInsensitive) == 0)
                device = &d;
        }
    }
    if (!device) {
        m_problem->setText(file ? tr("%1 is not in the devices file.").arg(m_device) : error.message);
        // The strip, legend and fields keep their last contents when the device cannot be shown.
        return;
    }
    m_strip->showDevice(*device, QDate::currentDate());
    const QDate day = m_strip->chosenDay();
    bool dated = false;
    for (const FleetDevice::Switch &change : device->switches)
        dated |= change.from == day;
    // Removal needs a change that starts exactly on the chosen day; a day merely covered by an
    // earlier change does not count.
    m_remove->setEnabled(dated);
    m_dayText->setText(
        QStringLiteral("%1: %2").arg(locale().toString(day, QLocale::LongFormat), DueProgramFile(*device, day)));
    QStringList legend;
    const QStringList &files = m_strip->files();
    for (int i = 0; i < files.size(); ++i)
        legend << QStringLiteral("<span style=\"background:%1\">&nbsp;&nbsp;&nbsp;</span> %2")
                      .arg(YearStrip::FileColour(i).name(), files[i].toHtmlEscaped());
    m_legend->setText(legend.join(QStringLiteral("&nbsp;&nbsp;")));
    // Clearing the list also wipes the edit field, so typed text is saved and put back. An empty
    // field ends up with the first file.
    const QString typed = m_file->currentText();
    m_file->clear();
    m_file->addItems(files);
    if (!typed.isEmpty())
        m_file->setCurrentText(typed);
}

void DeviceYearDialog::rewrite(const std::function<std::optional<QByteArray>(const QByteArray &)> &edit)
{
    // Events are still handled while the worker runs; a disabled dialog keeps a second click from
    // starting another rewrite meanwhile.
    setEnabled(false);
    const QString problem = RewriteDevicesFile(
        m_path, edit, tr("This change cannot be written: the file name cannot stand in the devices file."));
    setEnabled(true);
    // Set before the reload, which leaves the text alone on success but replaces it if the file
    // can no longer be read. An empty result clears an older message.
    m_problem->setText(problem);
    if (problem.isEmpty())
        m_changed = true;
    reload();
}

void DeviceYearDialog::addChange()
{
    const QDate day = m_strip->chosenDay();
    const QString file = m_file->currentText().trimmed();
    // Day and file name are taken from the widgets beforehand, on this thread. The references stay
    // good because rewrite returns after the worker is done.
    rewrite([&](const QByteArray &text) { return WithProgramChange(text, m_device, day, file); });
}

void DeviceYearDialog::addPeriod()
{
    const QDate first = m_strip->chosenDay();
    const QDate last = m_periodEnd->date();
    const QString file = m_file->currentText().trimmed();
    rewrite([&](const QByteArray &text) { return WithProgramPeriod(text, m_device, first, last, file); });
}

void DeviceYearDialog::removeChange()
{
    const QDate day = m_strip->chosenDay();
    rewrite([&](const QByteArray &text) { return WithoutProgramChange(text, m_device, day); });
}

} // namespace vv
