// SPDX-License-Identifier: GPL-3.0-or-later
// The font configuration read ahead of the window: it runs beside the
// caller, and nothing goes on past wait() or the end of its scope before
// it is over.

#include "ui/fontsaside.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace vv {
namespace {

TEST(FontsAsideTest, LoadsBesideTheCallerAndIsOverOnceWaitedFor)
{
    for (const bool byWait : {true, false}) {
        SCOPED_TRACE(byWait ? "wait()" : "end of scope");
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::atomic<bool> over = false;
        std::thread::id loadedOn;
        {
            FontsAside fonts([&] {
                loadedOn = std::this_thread::get_id();
                released.wait();
                over = true;
            });
            // The caller goes on while the load is held back.
            EXPECT_FALSE(over);
            release.set_value();
            if (byWait) {
                fonts.wait();
                EXPECT_TRUE(over);
                fonts.wait(); // a second wait returns at once
            }
        }
        EXPECT_TRUE(over);
        EXPECT_NE(loadedOn, std::this_thread::get_id());
    }
}

} // namespace
} // namespace vv
