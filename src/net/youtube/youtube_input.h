#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

// What the user typed into the YouTube field, read as the stream to open: a video link or id names the stream
// itself, a channel link, channel id or handle names a channel whose live page says which stream is live now.
namespace vc::net::youtube {

inline constexpr std::size_t kVideoIdLength = 11;

struct VideoId {
    std::string id;
    friend bool operator==(const VideoId&, const VideoId&) = default;
};
// The path of a channel's live page on the web origin, its name already encoded as one path segment.
struct LivePage {
    std::string path;
    friend bool operator==(const LivePage&, const LivePage&) = default;
};
using YoutubeTarget = std::variant<VideoId, LivePage>;

// The domains a pasted link may name, e.g. "youtu.be" and "youtube.com".
struct LinkDomains {
    std::string_view short_domain;
    std::string_view site_domain;
};

// Exactly 11 bytes of A-Z, a-z, 0-9, '-' and '_'.
bool is_video_id(std::string_view text);

// Reads the input, trimmed of white space first. Never fails: what is nothing else is taken as a handle.
YoutubeTarget resolve_youtube_input(std::string_view input, const LinkDomains& domains);

// The stream a live page names in its canonical link; nothing when no stream is live.
std::optional<std::string> live_video_id(std::string_view live_page);

}  // namespace vc::net::youtube
