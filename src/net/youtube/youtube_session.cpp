/*
 * Carries one attempt straight through: find the video id, open its chat page for a token and
 * client version, then post polls until stopped or failed. Each step returns a std::expected, and
 * the first error text becomes the result of the whole attempt. One HttpAgent serves all the
 * requests, and ChatStart carries the state from poll to poll. The stop flag is looked at after
 * the two page steps and during the waits between polls, not while a request is under way.
 */
#include "net/youtube/youtube_session.h"

#include "net/youtube/youtube_http.h"
#include "net/youtube/youtube_input.h"
#include "net/youtube/youtube_item.h"
#include "net/json_fields.h"
#include "net/youtube/youtube_poll.h"

#include <algorithm>
#include <cstddef>
#include <expected>
#include <functional>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

namespace vc::net::youtube {
namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

constexpr ChatSource kSource = ChatSource::YouTube;

// The std::unexpected converts to whichever std::expected the calling function returns, so all
// steps can share this helper.
std::unexpected<std::string> failed(std::string text) { return std::unexpected(std::move(text)); }

// The stream to open: named by the input itself, or by the live page of the channel it names.
std::expected<std::string, std::string> find_video(platform::HttpAgent& agent, const SourceEndpoints& endpoints,
                                                   const std::string& input) {
    const LinkDomains domains{endpoints.youtube_short_domain, endpoints.youtube_site_domain};
    YoutubeTarget target = resolve_youtube_input(input, domains);
    // A video id needs no request here, so nothing at this point checks whether that stream is
    // live.
    if (auto* video = std::get_if<VideoId>(&target)) return std::move(video->id);
    // The variant has just two alternatives and VideoId was handled above, so this get cannot
    // throw.
    auto page = youtube_get_text(agent, endpoints.youtube_origin + std::get<LivePage>(target).path);
    if (!page) return failed(std::move(page.error()));
    auto id = live_video_id(*page);
    if (!id) return failed("offline");
    return std::move(*id);
}

// What each poll sends. The token is replaced when an answer brings a new one; the version stays
// the same for the whole attempt.
struct ChatStart {
    std::string token;
    std::string client_version;
};

std::expected<ChatStart, std::string> open_chat(platform::HttpAgent& agent, const SourceEndpoints& endpoints,
                                                const std::string& video_id) {
    auto page = youtube_get_text(agent, endpoints.youtube_origin + "/live_chat?is_popout=1&v=" + video_id);
    if (!page) return failed(std::move(page.error()));
    const auto token = text_between(*page, "\"continuation\":\"");
    // Without a token there is nothing to poll with, so the attempt ends; a missing version merely
    // falls back to the built-in one.
    if (!token) return failed("no chat");
    const auto version = text_between(*page, "\"clientVersion\":\"").value_or(kFallbackClientVersion);
    // Both values are copied into strings because the page text is destroyed on return while
    // ChatStart lives on through the polls.
    return ChatStart{std::string(*token), std::string(version)};
}

// Builds the body afresh from the current token on each call. A failed request and an unreadable
// answer both come back as plain error text.
std::expected<json, std::string> post_poll(platform::HttpAgent& agent, const std::string& url,
                                           const ChatStart& chat) {
    auto response = agent.post(url, "application/json", poll_body(chat.token, chat.client_version));
    if (!response) return failed(std::move(response.error().text));
    auto answer = response->read_json();
    if (!answer) return failed(std::move(answer.error().text));
    return std::move(*answer);
}

// Deletions go out as they are met; the messages wait for the end of the answer, since the first answer of an
// attempt is cut to its newest.
std::vector<ChatMessage> read_actions(const json& chat, SourceEvents& events) {
    std::vector<ChatMessage> batch;
    const json* actions = member(chat, "actions");
    if (actions == nullptr || !actions->is_array()) return batch;
    for (const json& action : *actions) {
        if (const json* item = member_path(action, {"addChatItemAction", "item"})) {
            if (auto message = parse_youtube_item(*item)) {
                batch.push_back(std::move(*message));
                // Only an item that became a message ends the action here; one that parsed to
                // nothing still goes on to the deletion check.
                continue;
            }
        }
        const json* deleted = member_path(action, {"markChatItemAsDeletedAction", "targetItemId"});
        if (deleted != nullptr && deleted->is_string()) {
            events.send(event::DeleteMessage{deleted->get<std::string>(), kSource});
        }
    }
    return batch;
}

// Sends what one answer holds; the next poll's token and wait, or the text that ends the attempt.
std::expected<NextPoll, std::string> handle_answer(const json& answer, bool first_poll, SourceEvents& events) {
    const json* chat = member_path(answer, {"continuationContents", "liveChatContinuation"});
    if (chat == nullptr || !chat->is_object()) return failed("chat ended");
    events.status(SourceConnected{});
    const json* continuations = member(*chat, "continuations");
    // The emptiness test must precede front(), which is undefined on an empty array.
    if (continuations == nullptr || !continuations->is_array() || continuations->empty()) return failed("chat ended");
    NextPoll next = next_poll(continuations->front());

    std::vector<ChatMessage> batch = read_actions(*chat, events);
    if (first_poll && batch.size() > kFirstPollLimit) {
        // Cuts from the front, where the oldest messages are: of 25 messages the first 15 go and
        // 10 stay. The size test above keeps the subtraction from reaching before begin().
        batch.erase(batch.begin(), batch.end() - static_cast<std::ptrdiff_t>(kFirstPollLimit));
    }
    for (ChatMessage& message : batch) events.send(event::Message{std::move(message)});
    return next;
}

// True when the stop flag was seen before `wait` had passed.
bool stopped_during(std::chrono::milliseconds wait, const std::function<Clock::time_point()>& now,
                    const std::atomic<bool>& stop) {
    // The deadline is measured with the clock passed in, while the sleep below takes real time.
    const Clock::time_point deadline = now() + wait;
    while (true) {
        // Tested before the deadline, so a stop is noticed even when the wait is already over.
        if (stop.load()) return true;
        const Clock::time_point at = now();
        if (at >= deadline) return false;
        // Sleeps one slice or whatever is left, if shorter: with 20 ms to go it sleeps 20 ms, not
        // 50. The explicit type is needed because the two durations may differ in type.
        std::this_thread::sleep_for(std::min<Clock::duration>(kStopSlice, deadline - at));
    }
}

}  // namespace

ConnectionResult run_youtube_connection(const SourceEndpoints& endpoints, const std::string& channel,
                                        SourceEvents& events, const std::atomic<bool>& stop) {
    // A clock given with the endpoints replaces the steady clock for timing the waits.
    const std::function<Clock::time_point()> now =
        endpoints.session_clock ? endpoints.session_clock : [] { return Clock::now(); };
    platform::HttpAgent agent(browser_agent_options(endpoints));

    auto video = find_video(agent, endpoints, channel);
    if (!video) return failed(std::move(video.error()));
    auto chat = open_chat(agent, endpoints, *video);
    if (!chat) return failed(std::move(chat.error()));
    // Catches a stop that came during the page requests, before the first poll is posted. The
    // empty result means a normal end.
    if (stop.load()) return {};

    const std::string poll_url = endpoints.youtube_origin + std::string(kPollPath);
    bool first_poll = true;
    while (true) {
        auto answer = post_poll(agent, poll_url, *chat);
        if (!answer) return failed(std::move(answer.error()));
        auto next = handle_answer(*answer, first_poll, events);
        if (!next) return failed(std::move(next.error()));
        // Cleared once an answer has been handled, so the cut to the newest messages happens once
        // per attempt; a new call starts with it set again.
        first_poll = false;
        // If the answer named no token, the old one is posted again.
        if (next->token) chat->token = std::move(*next->token);
        if (stopped_during(next->wait, now, stop)) return {};
    }
}

}  // namespace vc::net::youtube
