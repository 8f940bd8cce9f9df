/*
 * Checks the bookkeeping of running chat sources: start_source hands out a ticket with a stop flag
 * and a generation, stop_source sets that flag, and set_state keeps one state per platform. The
 * tests hold on to old tickets and read them after a restart or stop, because a worker holding a
 * replaced ticket has to see that it is no longer wanted.
 */
#include "net/source_status.h"

#include <gtest/gtest.h>

namespace vc::net {
namespace {

TEST(SourceStatus, EachStartGetsAFreshFlagAndGenerationAndStoppingSetsTheOldFlag) {
    SourceStatus sources;
    EXPECT_EQ(sources.state(ChatSource::YouTube), SourceState{SourceOff{}});
    EXPECT_FALSE(sources.running(ChatSource::YouTube));
    EXPECT_EQ(sources.generation(ChatSource::YouTube), 0u);

    const SourceTicket first = sources.start_source(ChatSource::YouTube);
    const SourceTicket other = sources.start_source(ChatSource::Kick);
    const SourceTicket second = sources.start_source(ChatSource::YouTube);  // a reconnect stops the first
    EXPECT_TRUE(first.stop->load());
    EXPECT_FALSE(second.stop->load());
    EXPECT_FALSE(other.stop->load());
    EXPECT_NE(first.generation, second.generation);
    EXPECT_NE(other.generation, second.generation);
    EXPECT_TRUE(sources.is_current(ChatSource::YouTube, second.generation));
    EXPECT_FALSE(sources.is_current(ChatSource::YouTube, first.generation));
    EXPECT_FALSE(sources.is_current(ChatSource::Kick, second.generation));

    sources.stop_source(ChatSource::YouTube);
    sources.stop_source(ChatSource::YouTube);  // nothing left to stop
    EXPECT_TRUE(second.stop->load());
    EXPECT_FALSE(sources.running(ChatSource::YouTube));
    EXPECT_FALSE(sources.is_current(ChatSource::YouTube, second.generation));
    // Generation 0 is what a platform reports before its first start, so it must not count as
    // current while nothing runs.
    EXPECT_FALSE(sources.is_current(ChatSource::YouTube, 0));
    EXPECT_TRUE(sources.running(ChatSource::Kick));
}

TEST(SourceStatus, StatesAreKeptPerPlatformAndOthersAreIgnored) {
    SourceStatus sources;
    sources.set_state(ChatSource::Kick, SourceError{"offline"});
    // 7 lies outside the platforms used here: the write is dropped, the read falls back to
    // SourceOff, and a start yields a null stop pointer.
    sources.set_state(ChatSource{7}, SourceConnected{});
    EXPECT_EQ(sources.state(ChatSource::Kick), SourceState{SourceError{"offline"}});
    EXPECT_EQ(sources.state(ChatSource::Twitch), SourceState{SourceOff{}});
    EXPECT_EQ(sources.state(ChatSource{7}), SourceState{SourceOff{}});
    EXPECT_EQ(sources.start_source(ChatSource{7}).stop, nullptr);
}

}  // namespace
}  // namespace vc::net
