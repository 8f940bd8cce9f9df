/*
 * Checks the steps that lead from what a user typed to a YouTube chat poll, without sending a
 * request. Input is resolved to a video or to the path of a live page; that page's canonical link
 * gives the video id; text_between() cuts values out of raw text; poll_body() writes one poll and
 * next_poll() reads the token and the wait for the next. Bad input is expected to give a fallback
 * or an empty optional, not an exception.
 */
#include "net/youtube/youtube_http.h"
#include "net/youtube/youtube_input.h"
#include "net/youtube/youtube_poll.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>

namespace vc::net::youtube {
namespace {

using namespace std::chrono_literals;

constexpr LinkDomains kDomains{"youtu.be", "youtube.com"};

// Turns either alternative into one string, so a single table can hold both kinds of result.
std::string describe(const YoutubeTarget& target) {
    if (const auto* video = std::get_if<VideoId>(&target)) return "video " + video->id;
    return "page " + std::get<LivePage>(target).path;
}

TEST(YoutubeInput, ResolvesLinksIdsAndHandles) {
    // A video id is eleven characters: after "v=" a twelfth is cut off. A bare channel id has 24,
    // so one more letter turns it into a handle, while a channel link takes the short UCxyz too.
    // Handles lose their leading @ signs and end at a slash or question mark, and é is
    // percent-encoded as %C3%A9. There is no error result; even empty input gives /@/live.
    const std::pair<const char*, const char*> cases[] = {
        {"https://www.youtube.com/watch?v=dQw4w9WgXcQ", "video dQw4w9WgXcQ"},
        {"https://www.youtube.com/watch?v=dQw4w9WgXcQx&t=10", "video dQw4w9WgXcQ"},
        {"  https://youtu.be/abcdefghijk?si=x \n", "video abcdefghijk"},
        {"youtu.be/abcdefghijk", "video abcdefghijk"},
        {"https://www.youtube.com/live/a_b-c_d-e_f?feature=share", "video a_b-c_d-e_f"},
        {"https://youtube.com/shorts/0123456789A", "video 0123456789A"},
        // Ten characters after "v=" give no candidate; the next marker still may.
        {"https://www.youtube.com/watch?v=abcdefghij", "page /@watch/live"},
        {"v=short&x=https://youtu.be/abcdefghijk", "video abcdefghijk"},
        // A non-ASCII character among the eleven makes the candidate longer than eleven bytes.
        {"youtu.be/abcdéfghijk", "page /@youtu.be/live"},
        {"@abcdéfghijk", "page /@abcd%C3%A9fghijk/live"},
        // A handle link is a handle, whatever video it seems to name.
        {"https://www.youtube.com/@somebody/live/abcdefghijk", "page /@somebody/live"},
        {"https://www.youtube.com/channel/UC0123456789abcdefghijkl/videos", "page /channel/UC0123456789abcdefghijkl/live"},
        {"youtube.com/channel/UCxyz?view=1", "page /channel/UCxyz/live"},
        {"UC0123456789abcdefghijkl", "page /channel/UC0123456789abcdefghijkl/live"},
        {"UC0123456789abcdefghijklm", "page /@UC0123456789abcdefghijklm/live"},
        {"dQw4w9WgXcQ", "video dQw4w9WgXcQ"},
        {"eleven_char", "video eleven_char"},
        {"@somebody", "page /@somebody/live"},
        {"@@name/videos", "page /@name/live"},
        {"https://m.youtube.com/@Some.One?sub=1", "page /@Some.One/live"},
        {"https://www.youtube.com/c/oldname", "page /@c/live"},
        {"some name/../x", "page /@some%20name/live"},
        {"", "page /@/live"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(describe(resolve_youtube_input(input, kDomains)), expected) << input;
    }
}

TEST(YoutubeInput, LinkDomainsComeFromTheEndpoints) {
    const LinkDomains fake{"short.test", "site.test"};
    EXPECT_EQ(describe(resolve_youtube_input("short.test/abcdefghijk", fake)), "video abcdefghijk");
    // With other domains configured, youtu.be is no marker any more: the text is read as a handle
    // and cut at the slash.
    EXPECT_EQ(describe(resolve_youtube_input("youtu.be/abcdefghijk", fake)), "page /@youtu.be/live");
    EXPECT_EQ(describe(resolve_youtube_input("https://site.test/someone", fake)), "page /@someone/live");
}

TEST(YoutubePage, TheLivePageNamesTheStreamInItsCanonicalLink) {
    // Only a canonical link counts, not an ordinary anchor to the same video. The id needs its
    // eleven characters and the link its closing quote; a canonical link to a channel gives
    // nothing.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {R"(<html><link rel="canonical" href="https://www.youtube.com/watch?v=dQw4w9WgXcQ"><body>)", "dQw4w9WgXcQ"},
        {R"(<link rel="canonical" href="https://www.youtube.com/watch?v=dQw4w9WgXcQ&x=1">)", "dQw4w9WgXcQ"},
        {R"(<link rel="canonical" href="https://www.youtube.com/channel/UC0123456789abcdefghijkl">)", std::nullopt},
        {R"(<link rel="canonical" href="https://www.youtube.com/watch?v=short">)", std::nullopt},
        {R"(<link rel="canonical" href="https://www.youtube.com/watch?v=dQw4w9WgXcQ)", std::nullopt},
        {R"(<a href="https://www.youtube.com/watch?v=dQw4w9WgXcQ">)", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [page, expected] : cases) EXPECT_EQ(live_video_id(page), expected) << page;
}

TEST(YoutubePage, TextBetweenAMarkerAndTheNextQuote) {
    struct Case {
        const char* text;
        const char* marker;
        std::optional<std::string_view> expected;
    };
    // The first marker wins and the text stays as it is, so %3D is not decoded. Nothing between
    // marker and quote is an empty string, whereas a missing marker or closing quote is no value.
    const Case cases[] = {
        {R"(x"continuation":"abc%3D"}, "continuation":"second")", R"("continuation":")", "abc%3D"},
        {R"("clientVersion":"")", R"("clientVersion":")", ""},
        {R"("clientVersion":"2.2026)", R"("clientVersion":")", std::nullopt},
        {R"(nothing here")", R"("continuation":")", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(text_between(c.text, c.marker), c.expected) << c.text;
}

TEST(YoutubeClient, BehavesAsADesktopBrowser) {
    SourceEndpoints endpoints;
    endpoints.extra_ca_file = "/tmp/test-ca.pem";
    const platform::HttpAgentOptions options = browser_agent_options(endpoints);
    // The length also notices many edits behind the prefix that the next line checks.
    EXPECT_EQ(options.user_agent.size(), 107u);
    EXPECT_TRUE(options.user_agent.starts_with("Mozilla/5.0 (Windows NT 10.0; Win64; x64)"));
    EXPECT_EQ(options.connect_timeout, 8s);
    EXPECT_EQ(options.read_timeout, 15s);
    EXPECT_EQ(options.max_redirects, 5);
    EXPECT_EQ(options.extra_ca_file, endpoints.extra_ca_file);
}

TEST(YoutubePoll, BodyIsCompactWithTheClientFirst) {
    // The whole string is compared, so key order and the lack of spaces count. The quote inside
    // the token must come out escaped, or it would end the JSON string early.
    EXPECT_EQ(poll_body("0ofMyAN\"x", "2.20261210.10.00"),
              R"({"context":{"client":{"clientName":"WEB","clientVersion":"2.20261210.10.00","hl":"en"}},)"
              R"("continuation":"0ofMyAN\"x"})");
}

TEST(YoutubePoll, TokenAndWaitFromTheFirstContinuationThatHasAToken) {
    struct Case {
        const char* continuation;
        std::optional<std::string> token;
        std::chrono::milliseconds wait;
    };
    // Waits are clamped to between 1000 and 5000 ms: 300 becomes 1000 and 10000 becomes 5000. The
    // largest unsigned 64-bit number also gives 5000, where a conversion to signed before the
    // clamp would make it -1. A negative number, 1500.5, 3000.0, a string and a missing field are
    // no usable wait and give 2000. The objects are tried as invalidation, timed, reload;
    // nlohmann::json sorts its keys, so simply walking the object would meet reload before timed.
    const Case cases[] = {
        {R"({"invalidationContinuationData": {"continuation": "inv", "timeoutMs": 3000}})", "inv", 3000ms},
        {R"({"timedContinuationData": {"continuation": "timed", "timeoutMs": 300}})", "timed", 1000ms},
        {R"({"timedContinuationData": {"continuation": "t", "timeoutMs": 10000}})", "t", 5000ms},
        {R"({"timedContinuationData": {"continuation": "t", "timeoutMs": 18446744073709551615}})", "t", 5000ms},
        {R"({"timedContinuationData": {"continuation": "t", "timeoutMs": -1}})", "t", 2000ms},
        {R"({"timedContinuationData": {"continuation": "t", "timeoutMs": 1500.5}})", "t", 2000ms},
        {R"({"timedContinuationData": {"continuation": "t", "timeoutMs": 3000.0}})", "t", 2000ms},
        {R"({"timedContinuationData": {"continuation": "t", "timeoutMs": "3000"}})", "t", 2000ms},
        {R"({"timedContinuationData": {"continuation": "t"}})", "t", 2000ms},
        {R"({"reloadContinuationData": {"continuation": "reload"}})", "reload", 2000ms},
        // The wait comes from the object that gave the token.
        {R"({"invalidationContinuationData": {"timeoutMs": 4000},
             "timedContinuationData": {"continuation": "timed", "timeoutMs": 1200},
             "reloadContinuationData": {"continuation": "reload", "timeoutMs": 4500}})",
         "timed", 1200ms},
        {R"({"invalidationContinuationData": {"continuation": 5, "timeoutMs": 4000}})", std::nullopt, 2000ms},
        {R"({"playerSeekContinuationData": {"continuation": "seek", "timeoutMs": 4000}})", std::nullopt, 2000ms},
        {R"("invalidationContinuationData")", std::nullopt, 2000ms},
    };
    for (const Case& c : cases) {
        // Without a token the wait is the default 2000 ms, even when the object names 4000.
        const NextPoll next = next_poll(nlohmann::json::parse(c.continuation));
        EXPECT_EQ(next.token, c.token) << c.continuation;
        EXPECT_EQ(next.wait, c.wait) << c.continuation;
    }
}

}  // namespace
}  // namespace vc::net::youtube
