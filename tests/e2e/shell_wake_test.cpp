/*
 * Runs the shared wake-up check on the shell as one test.
 */
#include "support/shell_wake_check.h"

#include <gtest/gtest.h>

namespace vc {
namespace {

TEST(ShellWake, AWakeUpFromAnotherThreadEndsTheWaitBeforeTheNextFrame) {
    test::expect_a_wake_up_to_end_the_shells_wait();
}

}  // namespace
}  // namespace vc
