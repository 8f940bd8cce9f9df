/*
 * Checks that the command queue hands over all pushed commands in order and is empty afterwards,
 * also while other threads push. push_command adds one command and take_commands removes and
 * returns the whole backlog, so the fixture calls it once to drain the shared queue before a test.
 * One test pins order and emptiness on a single thread; the other lets four threads push against
 * one taker and compares totals per command.
 */
#include "win/command_queue.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

namespace vc::win {
namespace {

// The queue is process-wide; each test starts from an empty one.
class CommandQueueTest : public ::testing::Test {
protected:
    void SetUp() override { take_commands(); }
};

TEST_F(CommandQueueTest, TakesEverythingInPushOrderAndLeavesItEmpty) {
    EXPECT_TRUE(take_commands().empty());
    // TrayOverlayToggle appears twice on purpose: a queue that merged equal commands would return
    // three entries and fail.
    const std::vector<AppCommand> pushed{AppCommand::TrayOverlayToggle, AppCommand::HistoryHotkey, AppCommand::TrayQuit,
                                         AppCommand::TrayOverlayToggle};
    for (const AppCommand c : pushed) push_command(c);
    EXPECT_EQ(take_commands(), pushed);
    EXPECT_TRUE(take_commands().empty());

    push_command(AppCommand::TrayClick);
    EXPECT_EQ(take_commands(), std::vector<AppCommand>{AppCommand::TrayClick});
}

TEST_F(CommandQueueTest, LosesNothingWhileThreadsPushAndTheFrameTakes) {
    constexpr int kPerThread = 20000;
    const std::array<AppCommand, 4> kinds{AppCommand::SettingsHotkey, AppCommand::HistoryHotkey,
                                          AppCommand::TraySupport, AppCommand::TrayDonate};
    std::atomic<int> running{static_cast<int>(kinds.size())};
    std::vector<std::thread> pushers;
    for (const AppCommand kind : kinds) {
        pushers.emplace_back([kind, &running] {
            for (int i = 0; i < kPerThread; ++i) push_command(kind);
            --running;
        });
    }

    std::array<int, 8> counts{};
    const auto count = [&counts](const std::vector<AppCommand>& taken) {
        for (const AppCommand c : taken) ++counts[static_cast<std::size_t>(c)];
    };
    while (running > 0) count(take_commands());
    // A pusher may add its last commands after the loop's final take and before lowering running,
    // so the rest is taken once more after the joins.
    for (std::thread& t : pushers) t.join();
    count(take_commands());

    for (const AppCommand kind : kinds) EXPECT_EQ(counts[static_cast<std::size_t>(kind)], kPerThread);
    EXPECT_EQ(counts[static_cast<std::size_t>(AppCommand::TrayQuit)], 0);
}

}  // namespace
}  // namespace vc::win
