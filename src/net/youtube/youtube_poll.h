#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// The live-chat poll: the body the web client posts, and what the answer says about the next poll.
namespace vc::net::youtube {

inline constexpr std::string_view kPollPath = "/youtubei/v1/live_chat/get_live_chat?prettyPrint=false";
// The web client's version when the chat page names none.
inline constexpr std::string_view kFallbackClientVersion = "2.20261210.10.00";

// The service's wait is held within these; without one the next poll comes after kDefaultPollWait.
inline constexpr std::chrono::milliseconds kMinPollWait{1000};
inline constexpr std::chrono::milliseconds kMaxPollWait{5000};
inline constexpr std::chrono::milliseconds kDefaultPollWait{2000};

// Compact JSON, keys in the web client's order.
std::string poll_body(std::string_view token, std::string_view client_version);

struct NextPoll {
    std::optional<std::string> token;  // nothing keeps the current one
    std::chrono::milliseconds wait = kDefaultPollWait;
};

// Read from element 0 of liveChatContinuation.continuations.
NextPoll next_poll(const nlohmann::json& continuation);

}  // namespace vc::net::youtube
