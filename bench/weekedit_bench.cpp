// SPDX-License-Identifier: GPL-3.0-or-later
// The time from the release of a drag on the week chart to the chart
// painted anew, with 100 programs: the edit, the sort, the schedule check,
// the findings, the agenda and the paint. Not a test: run it by hand.
//
// With --picture OUT.png FILE.dat it draws instead the week view of a
// program file while a program is dragged (the README's picture), and with
// --comparison OUT.png FILE.dat the verify table of that file against a
// device that kept three of its programs otherwise (the README's picture).

#include "core/appstate.h"
#include "core/tablenotifier.h"
#include "programs/programfile.h"
#include "programs/schedule.h"
#include "ui/verifydialog.h"
#include "ui/weekview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMouseEvent>
#include <QPixmap>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// 100 programs on every day, starts 10 minutes apart, durations up to
// 18 hours, outputs in turn: many pairs overlap.
vv::ProgramTable FullTable()
{
    vv::ProgramTable table{};
    for (int s = 0; s < vv::kSlotCount; ++s) {
        vv::ProgramSlot &slot = table[size_t(s)];
        const int minutes = s * 10;
        slot.OnHour = slot.OffHour = minutes / 60 % 24;
        slot.OnMinute = slot.OffMinute = minutes % 60;
        slot.OnSecond = slot.OffSecond = 0;
        slot.OnDays = slot.OffDays = 127;
        slot.Outputs = 1 << (s % 8) | 1 << ((s + 3) % 8);
        slot.Duration = s % 5 == 0 ? 65535 : 1 + s * 37;
        slot.Mode = 'i';
    }
    return table;
}

void Mouse(QWidget *widget, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Presses on the first bar of program `slot` and moves the pointer by dx.
void StartDrag(vv::WeekChartWidget *chart, int slot, double dx)
{
    const std::vector<vv::Firing> &firings = chart->chart().firings();
    const auto it =
        std::find_if(firings.begin(), firings.end(), [slot](const vv::Firing &f) { return f.slot == slot; });
    const QPointF at = chart->chart().barOf(int(it - firings.begin())).center();
    Mouse(chart, QEvent::MouseButtonPress, at, Qt::LeftButton);
    Mouse(chart, QEvent::MouseMove, at + QPointF(dx / 2, 0), Qt::LeftButton);
    Mouse(chart, QEvent::MouseMove, at + QPointF(dx, 0), Qt::LeftButton);
}

// Notes the time of the chart's next paint.
class PaintClock : public QObject {
public:
    explicit PaintClock(QWidget &widget) { widget.installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

int Picture(const QString &out, const QString &file)
{
    vv::AppState state;
    if (vv::ReadProgramFile(file, state.Programs).result != vv::ProgramFileResult::Read) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
        return 2;
    }
    vv::ProgramTableNotifier notifier(state.Programs);
    vv::WeekView view(state, &notifier);
    view.resize(1280, 720);
    view.show();
    QApplication::processEvents();
    vv::WeekChartWidget *chart = view.chartWidget();
    // Monday, shown from 06:00 to 18:00; the first program dragged
    // 40 minutes later.
    QKeyEvent one(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    QApplication::sendEvent(chart, &one);
    chart->chart().setTimeWindow(6 * 3600, 18 * 3600);
    chart->relayout();
    QApplication::processEvents();
    const std::vector<vv::Firing> &firings = chart->chart().firings();
    const int slot = firings.empty() ? 0 : firings[firings.size() / 3].slot;
    StartDrag(chart, slot, 40 * 60 / chart->chart().secondsPerPixel());
    QApplication::processEvents();
    return view.grab().save(out) ? 0 : 2;
}

int ComparisonPicture(const QString &out, const QString &file)
{
    vv::ProgramTable pc{};
    if (vv::ReadProgramFile(file, pc).result != vv::ProgramFileResult::Read) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
        return 2;
    }
    // What a device might keep: a bell five minutes late, one a second
    // longer on another output, and one program missing.
    vv::ProgramTable device = pc;
    std::vector<int> used;
    for (int s = 0; s < vv::kSlotCount; ++s) {
        if (pc[size_t(s)].Outputs != 0)
            used.push_back(s);
    }
    if (used.size() < 3)
        return 2;
    device[size_t(used[1])].OnMinute = (device[size_t(used[1])].OnMinute + 5) % 60;
    device[size_t(used[2])].Duration += 1;
    device[size_t(used[2])].Outputs |= 0b100;
    device[size_t(used.back())].Outputs = 0;
    vv::VerifyResult result;
    result.differences = vv::CompareTables(pc, device);
    result.outcome = vv::VerifyOutcome::Different;
    result.pc = pc;
    result.device = device;
    vv::VerifyDialog dialog(result);
    dialog.resize(820, 300);
    dialog.show();
    QApplication::processEvents();
    return dialog.grab().save(out) ? 0 : 2;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--picture"))
        return Picture(args[2], args[3]);
    if (args.size() == 4 && args[1] == QLatin1String("--comparison"))
        return ComparisonPicture(args[2], args[3]);

    vv::AppState state;
    state.Programs = FullTable();
    vv::ProgramTableNotifier notifier(state.Programs);
    vv::WeekView view(state, &notifier);
    view.resize(1280, 720);
    view.show();
    QApplication::processEvents();
    vv::WeekChartWidget *chart = view.chartWidget();
    PaintClock clock(*chart);

    constexpr int kRuns = 50;
    std::vector<double> samples;
    for (int run = 0; run < kRuns; ++run) {
        // Drags program 1-20 along and back, a minute each time.
        const double dx = (run % 2 ? -600 : 600) / chart->chart().secondsPerPixel();
        StartDrag(chart, 20, dx);
        QApplication::processEvents();
        const std::vector<vv::Firing> &firings = chart->chart().firings();
        const auto it = std::find_if(firings.begin(), firings.end(), [](const vv::Firing &f) { return f.slot == 20; });
        const QPointF at = chart->chart().barOf(int(it - firings.begin())).center();
        clock.painted = false;
        QElapsedTimer timer;
        timer.start();
        Mouse(chart, QEvent::MouseButtonRelease, at, Qt::NoButton);
        // The edit's own events, then the paint that the update asked for
        // (made at once: the offscreen platform paints no sooner).
        QApplication::processEvents();
        if (!clock.painted)
            chart->repaint();
        samples.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(samples.begin(), samples.end());
    std::printf("drag released to chart repainted, 100 programs: median %.2f ms, slowest %.2f ms over %d drags\n",
                samples[samples.size() / 2], samples.back(), kRuns);
    return 0;
}
