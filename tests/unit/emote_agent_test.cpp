#include "net/emotes/emote_agent.h"

#include "net/emotes/image_worker.h"

#include <gtest/gtest.h>

namespace vc::net::emotes {
namespace {

using namespace std::chrono_literals;

TEST(EmoteAgent, EveryEmoteRequestEndsWithinSixtySeconds) {
    const platform::HttpAgentOptions options = emote_agent_options();
    EXPECT_EQ(options.request_timeout, 60s);
    EXPECT_EQ(options.user_agent, "VESKORA-Chat/1.0");
    EXPECT_EQ(options.connect_timeout, 8s);
    EXPECT_EQ(options.read_timeout, 15s);
    EXPECT_EQ(options.max_redirects, 5);
    // What the workers start with unless a test swaps it.
    EXPECT_EQ(ImageWorkerOptions{}.agent.request_timeout, 60s);
}

}  // namespace
}  // namespace vc::net::emotes
