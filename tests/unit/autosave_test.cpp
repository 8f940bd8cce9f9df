#include "app/autosave.h"

#include <gtest/gtest.h>

namespace vc::app {
namespace {

TEST(Autosave, SavesOnlyAfterMoreThanEightTenthsOfASecondSinceTheFirstChange) {
    bool dirty = false;
    double since = -1.0;
    EXPECT_FALSE(autosave_due(dirty, since, 100.0));

    mark_dirty(dirty, since, 10.0);
    EXPECT_TRUE(dirty);
    EXPECT_EQ(since, 10.0);
    // Later changes keep the first deadline.
    mark_dirty(dirty, since, 10.5);
    EXPECT_EQ(since, 10.0);

    EXPECT_FALSE(autosave_due(dirty, since, 10.0));
    EXPECT_FALSE(autosave_due(dirty, since, 10.75));
    EXPECT_FALSE(autosave_due(dirty, 0.0, 0.8));  // exactly 0.8 s is not enough
    EXPECT_FALSE(autosave_due(dirty, since, 10.8));
    EXPECT_TRUE(autosave_due(dirty, since, 10.81));
    EXPECT_FALSE(autosave_due(false, since, 10.81));

    // After a save the next change starts a new deadline.
    dirty = false;
    mark_dirty(dirty, since, 20.0);
    EXPECT_EQ(since, 20.0);
    EXPECT_FALSE(autosave_due(dirty, since, 10.81));
}

}  // namespace
}  // namespace vc::app
