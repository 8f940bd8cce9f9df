#include "net/youtube/youtube_input.h"

#include "net/path_segment.h"
#include "net/youtube/youtube_http.h"
#include "unicode/white_space.h"

#include <algorithm>

namespace vc::net::youtube {
namespace {

bool is_video_id_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// The video id right after the first `marker`. Eleven bytes suffice: a non-ASCII character among the next eleven
// would put one of its bytes, none of them an id character, into the first eleven.
std::optional<std::string> id_after(std::string_view text, std::string_view marker) {
    const std::size_t at = text.find(marker);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view candidate = text.substr(at + marker.size(), kVideoIdLength);
    if (!is_video_id(candidate)) return std::nullopt;
    return std::string(candidate);
}

std::string_view cut_at_slash_or_query(std::string_view text) { return text.substr(0, text.find_first_of("/?")); }

LivePage channel_page(std::string_view channel_id) {
    return LivePage{"/channel/" + encode_path_segment(channel_id) + "/live"};
}

}  // namespace

bool is_video_id(std::string_view text) {
    return text.size() == kVideoIdLength && std::all_of(text.begin(), text.end(), is_video_id_char);
}

YoutubeTarget resolve_youtube_input(std::string_view input, const LinkDomains& domains) {
    input = unicode::trim(input);

    // A handle link may well hold "/live/" and a video id, yet the handle is what it names.
    if (input.find("/@") == std::string_view::npos) {
        const std::string short_link = std::string(domains.short_domain) + "/";
        for (const std::string_view marker : {std::string_view("v="), std::string_view(short_link),
                                              std::string_view("/live/"), std::string_view("/shorts/")}) {
            if (auto id = id_after(input, marker)) return VideoId{std::move(*id)};
        }
    }

    constexpr std::string_view kChannelMarker = "/channel/";
    if (const std::size_t at = input.find(kChannelMarker); at != std::string_view::npos) {
        return channel_page(cut_at_slash_or_query(input.substr(at + kChannelMarker.size())));
    }
    if (input.size() == 24 && input.starts_with("UC")) return channel_page(input);
    if (is_video_id(input)) return VideoId{std::string(input)};

    const std::string site = std::string(domains.site_domain) + "/";
    std::string_view handle = input;
    if (const std::size_t at = input.rfind(site); at != std::string_view::npos) handle = input.substr(at + site.size());
    handle.remove_prefix(std::min(handle.find_first_not_of('@'), handle.size()));
    return LivePage{"/@" + encode_path_segment(cut_at_slash_or_query(handle)) + "/live"};
}

std::optional<std::string> live_video_id(std::string_view live_page) {
    const std::string_view canonical = text_between(live_page, "<link rel=\"canonical\" href=\"").value_or("");
    return id_after(canonical, "watch?v=");
}

}  // namespace vc::net::youtube
