#pragma once

#include "net/browser_agent.h"
#include "net/source_endpoints.h"
#include "platform/http.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How the YouTube session talks to the web origin: as a desktop browser would, with the consent cookie that skips
// the cookie wall, and with pages searched by plain markers rather than parsed.
namespace vc::net::youtube {

// Sent with every page GET, never with a poll.
std::vector<platform::HttpHeader> youtube_page_headers();

// The page at `url` as text, ill-formed UTF-8 replaced; the HTTP client's error text on failure, a body over
// 10 MiB included.
std::expected<std::string, std::string> youtube_get_text(platform::HttpAgent& agent, std::string_view url);

// What follows the first `marker` in `text` up to the next double quote; nothing without both.
std::optional<std::string_view> text_between(std::string_view text, std::string_view marker);

}  // namespace vc::net::youtube
