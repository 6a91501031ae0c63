// SPDX-License-Identifier: GPL-3.0-or-later
// The schedule check of a full table and the week view's first paint, with
// a table of 100 programs that fire every day and collide often: the
// worst the check and the chart meet. Not a test: run it by hand.

#include "core/appstate.h"
#include "programs/schedule.h"
#include "ui/weekview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// 100 programs on every day, their starts 10 minutes apart and their
// durations up to 18 hours, outputs in turn: many pairs overlap.
vv::ProgramTable FullTable()
{
    vv::ProgramTable table{};
    for (int s = 0; s < vv::kSlotCount; ++s) {
        vv::ProgramSlot &slot = table[size_t(s)];
        const int minutes = s * 10;
        slot.OnHour = slot.OffHour = minutes / 60 % 24;
        slot.OnMinute = slot.OffMinute = minutes % 60;
        slot.OnSecond = slot.OffSecond = s % 60;
        slot.OnDays = slot.OffDays = 127;
        slot.Outputs = 1 << (s % 8) | 1 << ((s + 3) % 8);
        slot.Duration = s % 5 == 0 ? 65535 : 1 + s * 37;
        slot.Mode = 'i';
    }
    return table;
}

double MedianMs(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// Ends the event loop after the first paint of a widget, noting the time.
class FirstPaint : public QObject {
public:
    FirstPaint(QWidget &widget, const QElapsedTimer &since, double &ms)
        : m_since(since)
        , m_ms(ms)
    {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, [this] {
                m_ms = double(m_since.nsecsElapsed()) / 1e6;
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    const QElapsedTimer &m_since;
    double &m_ms;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    vv::AppState state;
    state.Programs = FullTable();

    constexpr int kRuns = 200;
    std::vector<double> check;
    size_t findings = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        findings = vv::CheckSchedule(state.Programs).size();
        check.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("check of 100 programs: median %.3f ms over %d runs (%zu findings)\n", MedianMs(check), kRuns,
                findings);

    std::vector<double> paint;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        double ms = 0;
        vv::WeekView view(state);
        FirstPaint watch(*view.chartWidget(), timer, ms);
        view.show();
        QApplication::exec();
        paint.push_back(ms);
    }
    std::printf("week view, built and first painted: median %.1f ms over %zu runs\n", MedianMs(paint), paint.size());
    return 0;
}
