// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tablenotifier.h"

#include "support/slothelpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace vv {
namespace {

using Origin = ProgramTableNotifier::Origin;

struct Announcement {
    ProgramTable before;
    ProgramTable after;
    Origin origin;
};

class TableNotifierTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetAll(table);
        notifier.rebase();
        QObject::connect(&notifier, &ProgramTableNotifier::programsChanged,
                         [this](const ProgramTable &before, Origin origin) {
                             heard.push_back({before, notifier.table(), origin});
                         });
    }

    ProgramTable table{};
    ProgramTableNotifier notifier{table};
    std::vector<Announcement> heard;
};

TEST_F(TableNotifierTest, AnnouncesEachChangeOnceWithTheTableBefore)
{
    const ProgramTable start = table;
    EXPECT_FALSE(notifier.noteChanges()); // nothing changed yet
    test::StoreUsed(table, 3, 7, 30, 0);
    test::StoreUsed(table, 60, 8, 0, 0); // two changes before the next note: one announcement
    EXPECT_TRUE(notifier.noteChanges());
    EXPECT_FALSE(notifier.noteChanges()); // already announced
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(heard[0].before == start);
    EXPECT_TRUE(heard[0].after == table);
    EXPECT_EQ(heard[0].origin, Origin::Command);

    const ProgramTable stored = table;
    table = start; // the history puts the first table back
    EXPECT_TRUE(notifier.noteChanges(Origin::History));
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_TRUE(heard[1].before == stored);
    EXPECT_EQ(heard[1].origin, Origin::History);
}

TEST_F(TableNotifierTest, ChangeBackBeforeTheNoteAndRebaseAnnounceNothing)
{
    const ProgramTable start = table;
    test::StoreUsed(table, 0, 6, 0, 0);
    table = start; // a store and a delete of the same slot between two notes
    EXPECT_FALSE(notifier.noteChanges());

    test::StoreUsed(table, 10, 9, 0, 0);
    notifier.rebase(); // start-up's table: nothing to announce or undo
    EXPECT_FALSE(notifier.noteChanges());
    EXPECT_TRUE(heard.empty());
}

} // namespace
} // namespace vv
