/*
 * Tests when a check counts as the first of its day, which addresses it asks, and how a check
 * begins and reports back. Times are fixed Unix seconds turned into time points, so no result
 * depends on the clock. The tests on starting and reporting look at an Updater's fields and its
 * channel, without a request being made.
 */
#include "update/check_day.h"
#include "update/update_check.h"
#include "update/updater.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <variant>

namespace vc::update {
namespace {

using std::chrono::seconds;
using std::chrono::system_clock;

system_clock::time_point at(std::int64_t unix_seconds) { return system_clock::time_point(seconds(unix_seconds)); }

// A day begins exactly at a multiple of 86400: 20120 * 86400 = 1738368000, so one second earlier
// still gives 20119. Times before 1970 give 0 and must not wrap round in the unsigned result.
TEST(UpdateCheckDay, CountsWholeUtcDaysAndNothingBefore1970) {
    struct Case {
        std::int64_t unix_seconds;
        std::uint64_t day;
    };
    const Case cases[] = {
        {-86400 * 3, 0}, {-1, 0}, {0, 0}, {86399, 0}, {86400, 1}, {1738367999, 20119}, {1738368000, 20120},
    };
    for (const auto& c : cases) EXPECT_EQ(utc_day_number(at(c.unix_seconds)), c.day) << c.unix_seconds;
}

TEST(UpdateCheckDay, FirstCheckOfTheDayIsAnyDayButTheLastCounted) {
    const auto noon = at(1738368000 + 12 * 3600);
    // Noon lies on day 20120. The rule is a different day, not a later one, so the stored 20121
    // below counts too.
    EXPECT_FALSE(first_check_today(20120, noon));
    EXPECT_TRUE(first_check_today(20119, noon));
    EXPECT_TRUE(first_check_today(0, noon)) << "never counted";
    EXPECT_TRUE(first_check_today(20121, noon)) << "a clock set back still counts";
}

TEST(UpdateCheckAddress, MarkerOnlyOnTheManifestAddress) {
    EXPECT_EQ(manifest_address("https://u.test/chat", false), "https://u.test/chat/updates/latest.json");
    EXPECT_EQ(manifest_address("https://u.test/chat", true), "https://u.test/chat/updates/latest.json?d=1");
    EXPECT_EQ(signature_address("https://u.test/chat"), "https://u.test/chat/updates/latest.json.sig");
}

TEST(UpdateCheckStart, DroppedWhileACheckRuns) {
    Updater updater;
    updater.checking = true;
    updater.status = 3;
    start_update_check(updater, true, true);
    EXPECT_FALSE(updater.manual);
    EXPECT_EQ(updater.status, 3);
    EXPECT_FALSE(updater.sender) << "no thread, so no channel either";
}

TEST(UpdateCheckStart, SendersShareTheOneChannelMadeOnFirstUse) {
    Updater updater;
    auto first = update_sender(updater);
    auto second = update_sender(updater);
    ASSERT_TRUE(updater.receiver);
    // A false value from send means the message was accepted. The two messages set different
    // flags, so reading them back also proves their order.
    ASSERT_FALSE(first.send(CheckDone{std::unexpected(UpdateError::offline), std::nullopt, true, false}));
    ASSERT_FALSE(second.send(CheckDone{std::unexpected(UpdateError::file), std::nullopt, false, true}));
    const auto a = updater.receiver->try_receive();
    const auto b = updater.receiver->try_receive();
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(std::get<CheckDone>(*a).manual);
    EXPECT_TRUE(std::get<CheckDone>(*b).first_today);
}

}  // namespace
}  // namespace vc::update
