#pragma once

#include <string_view>

// The maker's addresses the program opens. They belong to whoever distributes the program; until a distributor
// sets them they point nowhere real, so no user is sent to a stranger's page.
namespace vc::texts {

// The invitation to the maker's community chat server, where users get help.
inline constexpr std::string_view kCommunityInvite = "https://community.veskora.invalid/invite";
// The maker's web site: the how-to pages and the donation page.
inline constexpr std::string_view kHelpPage = "https://www.veskora.invalid/chat/help";
inline constexpr std::string_view kDonationPage = "https://www.veskora.invalid/donate";
inline constexpr std::string_view kSupportEmail = "support@veskora.invalid";
// The maker's profiles, as the about page links them.
inline constexpr std::string_view kTwitchProfile = "https://twitch.veskora.invalid/veskora";
inline constexpr std::string_view kYouTubeChannel = "https://youtube.veskora.invalid/@veskora";
inline constexpr std::string_view kYouTubeTvChannel = "https://youtube.veskora.invalid/@veskoratv";
inline constexpr std::string_view kTikTokProfile = "https://tiktok.veskora.invalid/@veskora";
inline constexpr std::string_view kInstagramProfile = "https://instagram.veskora.invalid/veskora";

}  // namespace vc::texts
