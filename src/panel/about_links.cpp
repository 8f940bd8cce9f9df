/*
 * Holds the links in the order the about page lays out their cells, and shortens an address for
 * display while the table keeps the full one for opening.
 */
#include "panel/about_links.h"

#include "texts/product_links.h"

namespace vc::panel {

const std::array<AboutLink, 6> kAboutLinks{{
    {"Twitch", texts::kTwitchProfile, LogoKind::Twitch},
    {"YouTube VESKORA", texts::kYouTubeChannel, LogoKind::YouTube},
    {"YouTube VESKORA TV", texts::kYouTubeTvChannel, LogoKind::YouTube},
    {"TikTok", texts::kTikTokProfile, LogoKind::None},
    {"Instagram", texts::kInstagramProfile, LogoKind::Instagram},
    {"Discord", texts::kCommunityInvite, LogoKind::Discord},
}};

std::string shorten_link(std::string_view url) {
    while (url.starts_with("https://")) url.remove_prefix(8);
    while (url.starts_with("www.")) url.remove_prefix(4);
    while (url.ends_with('/')) url.remove_suffix(1);
    // Keeps the "@" itself: host/@name becomes @name.
    if (const std::size_t at = url.find('@'); at != std::string_view::npos) url.remove_prefix(at);
    return std::string(url);
}

}  // namespace vc::panel
