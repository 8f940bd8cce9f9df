#pragma once

#include <string_view>

// The maker's addresses the program opens. They belong to whoever distributes the program; until a distributor
// sets them they point nowhere real, so no user is sent to a stranger's page.
namespace vc::texts {

// The invitation to the maker's community chat server, where users get help.
inline constexpr std::string_view kCommunityInvite = "https://community.veskora.invalid/invite";

}  // namespace vc::texts
