#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The split that the HTTP and WebSocket URL readers share.
namespace vc::platform {

bool starts_with_ascii_ci(std::string_view s, std::string_view prefix);

struct UrlParts {
    std::string_view host;  // without the brackets of an IPv6 literal, not checked further
    bool bracketed = false;
    std::uint16_t port = 0;  // 0 when the URL names none
    std::string_view rest;   // from the first '/' or '?' on, as it stands
};

// What follows "scheme://". Nothing for user information, an unclosed bracket, an empty port or one outside
// 1-65535.
std::optional<UrlParts> split_url(std::string_view after_scheme);

}  // namespace vc::platform
