#include "net/kick/pusher.h"

#include "json/parse.h"
#include "net/path_segment.h"

#include <utility>

namespace vc::net::kick {

std::string pusher_subscribe(std::string_view channel) {
    nlohmann::ordered_json data;
    data["auth"] = "";
    data["channel"] = channel;
    nlohmann::ordered_json message;
    message["event"] = "pusher:subscribe";
    message["data"] = std::move(data);
    return message.dump();
}

std::string pusher_socket_url(std::string_view socket_template, std::string_view cluster, std::string_view app_key) {
    std::string url(socket_template);
    if (const std::size_t slot = url.find("{}"); slot != std::string::npos) url.replace(slot, 2, cluster);
    return url + "/app/" + encode_path_segment(app_key) + "?protocol=7&client=js&version=8.4.0&flash=false";
}

std::optional<PusherEvent> read_pusher_event(std::string_view frame) {
    std::optional<nlohmann::json> json = jsonio::parse_json(frame);
    if (!json) return std::nullopt;
    PusherEvent out;
    if (!json->is_object()) return out;
    if (const auto event = json->find("event"); event != json->end() && event->is_string()) {
        out.event = event->get<std::string>();
    }
    if (const auto data = json->find("data"); data != json->end()) {
        if (data->is_string()) {
            out.data = jsonio::parse_json(data->get_ref<const std::string&>()).value_or(nlohmann::json());
        } else {
            out.data = std::move(*data);
        }
    }
    return out;
}

}  // namespace vc::net::kick
