// SPDX-License-Identifier: GPL-3.0-or-later
// The fleet's scheduling: devices served side by side on a bounded number
// of threads, each reported in the devices file's order as soon as it and
// all before it are done; and the due files read before any device.

#include "fleet/fleet.h"

#include "core/appstate.h"
#include "core/devicesfile.h"

#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vv {
namespace {

// A flag one thread raises and others wait for. The wait's bound only
// keeps a broken schedule from hanging the suite.
class Flag {
public:
    void raise()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_raised = true;
        m_changed.notify_all();
    }
    bool wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_raised; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_raised = false;
};

TEST(ServeSideBySide, ReportsInOrderEachOnceAllBeforeItAreDoneAndNeverRunsMoreThanTheJobs)
{
    struct Case {
        size_t count;
        int jobs;
    };
    for (const Case c : {Case{0, 8}, Case{1, 8}, Case{7, 1}, Case{7, 3}, Case{20, 64}, Case{5, 0}}) {
        SCOPED_TRACE(testing::Message() << c.count << " devices, " << c.jobs << " jobs");
        std::vector<std::atomic<bool>> done(c.count);
        std::atomic<int> running{0};
        std::atomic<int> mostRunning{0};
        std::vector<size_t> reported;
        ServeSideBySide(
            c.count, c.jobs,
            [&](size_t i) {
                const int now = ++running;
                int most = mostRunning.load();
                while (now > most && !mostRunning.compare_exchange_weak(most, now)) {}
                // Later devices finish first where threads allow.
                std::this_thread::yield();
                --running;
                done[i] = true;
            },
            [&](size_t i) {
                for (size_t k = 0; k <= i; ++k)
                    EXPECT_TRUE(done[k]) << "device " << k << " reported unfinished before " << i;
                reported.push_back(i);
            });
        std::vector<size_t> expected(c.count);
        for (size_t i = 0; i < c.count; ++i)
            expected[i] = i;
        EXPECT_EQ(reported, expected);
        // No jobs given: every device at once, up to the cap.
        const int jobs = c.jobs > 0 ? c.jobs : int(std::min(c.count, size_t(kMaxFleetJobs)));
        EXPECT_LE(mostRunning.load(), std::max(1, jobs));
    }
}

TEST(ServeSideBySide, ServesTheJobsAtOnceAndReportsADeviceWhileLaterOnesAreStillServed)
{
    // Device 0 ends only once device 1 has started: served one after the
    // other they would wait for each other. Device 1 ends only once device
    // 0 has been reported: a report held back until every device is done
    // would wait for ever.
    Flag secondStarted, firstReported;
    bool firstSawSecond = false, secondSawReport = false;
    ServeSideBySide(
        2, 2,
        [&](size_t i) {
            if (i == 0) {
                firstSawSecond = secondStarted.wait();
            } else {
                secondStarted.raise();
                secondSawReport = firstReported.wait();
            }
        },
        [&](size_t i) {
            if (i == 0)
                firstReported.raise();
        });
    EXPECT_TRUE(firstSawSecond);
    EXPECT_TRUE(secondSawReport);
}

TEST(ServeSideBySide, AFailureEndsTheReportsBeforeItAndIsThrownOnceEveryThreadHasEnded)
{
    std::vector<size_t> served, reported;
    EXPECT_THROW(ServeSideBySide(
                     6, 1,
                     [&](size_t i) {
                         served.push_back(i);
                         if (i == 3)
                             throw std::runtime_error("the port went away");
                     },
                     [&](size_t i) { reported.push_back(i); }),
                 std::runtime_error);
    EXPECT_EQ(served, (std::vector<size_t>{0, 1, 2, 3}));
    EXPECT_EQ(reported, (std::vector<size_t>{0, 1, 2}));
}

TEST(PrepareFleetWork, ReadsTheFileDueOnTheDayAndKeepsWhyAFileCouldNotBeRead)
{
    test::TempDir dir;
    ASSERT_TRUE(QFile::copy(QStringLiteral(VV_EXAMPLES_DIR "/school-bells.dat"), dir.path("bells.dat")));
    dir.write("broken.dat", "not a program file");
    const QString devices = dir.write("fleet.devices", "[hall]\n"
                                                       "port=COM1\n"
                                                       "programs=bells.dat\n"
                                                       "from-2030-07-01=holidays.dat\n"
                                                       "[gym]\n"
                                                       "port=COM2\n"
                                                       "programs=broken.dat\n");
    DevicesFileError error;
    const std::optional<DevicesFile> file = ReadDevicesFile(devices, &error);
    ASSERT_TRUE(file) << error.message.toStdString();
    const AppState state;

    const std::vector<FleetDeviceWork> june = PrepareFleetWork(state, *file, QDate(2030, 6, 30));
    ASSERT_EQ(june.size(), 2u);
    EXPECT_EQ(june[0].device, &file->devices[0]);
    EXPECT_EQ(june[0].file, QStringLiteral("bells.dat"));
    EXPECT_TRUE(june[0].fileRead);
    EXPECT_TRUE(june[0].notes.isEmpty());
    EXPECT_NE(june[0].programs, ProgramTable{});
    EXPECT_FALSE(june[1].fileRead);
    EXPECT_EQ(june[1].state, FleetDeviceState::Error);
    ASSERT_FALSE(june[1].notes.isEmpty());
    EXPECT_EQ(june[1].notes.back(), QStringLiteral("cannot read broken.dat"));

    const std::vector<FleetDeviceWork> july = PrepareFleetWork(state, *file, QDate(2030, 7, 1));
    EXPECT_EQ(july[0].file, QStringLiteral("holidays.dat"));
    EXPECT_FALSE(july[0].fileRead);
    EXPECT_EQ(july[0].notes.back(), QStringLiteral("cannot read holidays.dat"));
}

} // namespace
} // namespace vv
