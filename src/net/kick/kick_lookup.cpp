#include "net/kick/kick_lookup.h"

#include "json/parse.h"
#include "net/json_fields.h"
#include "net/kick/kick_http.h"
#include "net/path_segment.h"
#include "unicode/utf8.h"
#include "unicode/white_space.h"

#include <algorithm>
#include <chrono>
#include <string_view>
#include <utility>

namespace vc::net::kick {

namespace {

constexpr std::string_view kInvalidJson = "invalid JSON";

std::unexpected<std::string> failed(std::string_view text) { return std::unexpected(std::string(text)); }

std::optional<std::uint64_t> non_negative_integer(const nlohmann::json& object, const char* key) {
    const nlohmann::json& value = member_or_null(object, key);
    if (value.is_number_unsigned()) return value.get<std::uint64_t>();
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0) {
        return static_cast<std::uint64_t>(value.get<std::int64_t>());
    }
    return std::nullopt;
}

bool all_digits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::expected<nlohmann::json, std::string> lookup_with_curl(const SourceEndpoints& endpoints,
                                                            const std::string& url) {
    const platform::ChildProcessResult ran = endpoints.run_curl(curl_lookup_request(url));
    if (!ran) return failed(ran.error().text);
    return json_from_curl(*ran);
}

std::expected<nlohmann::json, std::string> lookup_channel_json(const SourceEndpoints& endpoints,
                                                               const std::string& slug) {
    const std::string url = channel_api_url(endpoints, slug);
    platform::HttpAgent agent = kick_http_agent(endpoints);
    auto response = agent.get(url, kick_json_headers());
    if (response) {
        auto json = response->read_json();
        if (!json) return failed(json.error().text);
        return std::move(*json);
    }
    if (response.error().kind == platform::HttpErrorKind::Status && response.error().status == 404) {
        return failed("404");
    }
    return lookup_with_curl(endpoints, url);
}

}  // namespace

std::string channel_api_url(const SourceEndpoints& endpoints, const std::string& slug) {
    return endpoints.kick_site + "/api/v2/channels/" + encode_path_segment(slug);
}

std::expected<KickChannel, std::string> channel_from_json(const nlohmann::json& json) {
    const auto chatroom_id = non_negative_integer(member_or_null(json, "chatroom"), "id");
    if (!chatroom_id) return failed("no chatroom");
    KickChannel channel;
    channel.chatroom_id = std::to_string(*chatroom_id);
    channel.channel_id = non_negative_integer(json, "id");
    channel.user_id = non_negative_integer(json, "user_id");
    return channel;
}

platform::ChildProcessRequest curl_lookup_request(const std::string& url) {
    platform::ChildProcessRequest request;
    request.arguments = {"-s", "--max-time", "15", "-w", "\n%{http_code}", "-A", std::string(kBrowserUserAgent),
                         "-H", std::string(kAcceptJson), url};
    // curl ends itself after 15 s; one that does not is ended a little later.
    request.time_limit = std::chrono::seconds(20);
    request.output_limit = std::size_t{10} << 20;
    return request;
}

std::expected<nlohmann::json, std::string> json_from_curl(const platform::ChildProcessOutput& output) {
    if (output.exit_code != 0) return failed("kick lookup failed");
    const std::string text = unicode::to_valid_utf8(output.output);
    const std::size_t newline = text.rfind('\n');
    const std::string_view body =
        newline == std::string::npos ? std::string_view(text) : std::string_view(text).substr(0, newline);
    const std::string_view status =
        newline == std::string::npos ? std::string_view{} : unicode::trim(std::string_view(text).substr(newline + 1));
    if (status == "200") {
        auto json = jsonio::parse_json(body);
        if (!json) return failed(kInvalidJson);
        return std::move(*json);
    }
    if (status == "404") return failed("404");
    return failed("kick HTTP " + std::string(status));
}

std::expected<KickChannel, std::string> find_kick_channel(const SourceEndpoints& endpoints,
                                                          const std::string& channel) {
    if (all_digits(channel)) {
        KickChannel chatroom;
        chatroom.chatroom_id = channel;
        return chatroom;
    }
    auto json = lookup_channel_json(endpoints, channel);
    if (!json) return std::unexpected(std::move(json.error()));
    return channel_from_json(*json);
}

}  // namespace vc::net::kick
