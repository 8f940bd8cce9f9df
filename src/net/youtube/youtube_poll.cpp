#include "net/youtube/youtube_poll.h"

#include "net/json_fields.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace vc::net::youtube {
namespace {

// Only a whole number of milliseconds that is not negative counts; anything else is as if none was given.
std::optional<std::chrono::milliseconds> service_wait(const nlohmann::json* timeout) {
    if (timeout == nullptr || !timeout->is_number_integer()) return std::nullopt;
    std::uint64_t ms = 0;
    if (timeout->is_number_unsigned()) {
        ms = timeout->get<std::uint64_t>();
    } else if (timeout->get<std::int64_t>() < 0) {
        return std::nullopt;
    }
    const auto clamped = std::clamp<std::uint64_t>(ms, kMinPollWait.count(), kMaxPollWait.count());
    return std::chrono::milliseconds(static_cast<std::int64_t>(clamped));
}

}  // namespace

std::string poll_body(std::string_view token, std::string_view client_version) {
    nlohmann::ordered_json client;
    client["clientName"] = "WEB";
    client["clientVersion"] = client_version;
    client["hl"] = "en";
    nlohmann::ordered_json body;
    body["context"]["client"] = std::move(client);
    body["continuation"] = token;
    // Both texts come from pages read as valid UTF-8; replacing would only ever guard against a caller's slip.
    return body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

NextPoll next_poll(const nlohmann::json& continuation) {
    static constexpr std::array<std::string_view, 3> kKinds{"invalidationContinuationData", "timedContinuationData",
                                                            "reloadContinuationData"};
    NextPoll next;
    for (const std::string_view kind : kKinds) {
        const nlohmann::json* data = member(continuation, kind);
        if (data == nullptr) continue;
        const std::string* token = string_member(*data, "continuation");
        if (token == nullptr) continue;
        next.token = *token;
        next.wait = service_wait(member(*data, "timeoutMs")).value_or(kDefaultPollWait);
        break;
    }
    return next;
}

}  // namespace vc::net::youtube
