/*
 * Fetches a web page with fixed browser headers and cuts quoted values out of page text; a failed
 * request and an unreadable body both come back as a plain error string.
 */
#include "net/youtube/youtube_http.h"

#include <chrono>

namespace vc::net::youtube {

std::vector<platform::HttpHeader> youtube_page_headers() {
    return {{"Accept-Language", "en-US,en;q=0.9"}, {"Cookie", "SOCS=CAI; CONSENT=YES+1"}};
}

std::expected<std::string, std::string> youtube_get_text(platform::HttpAgent& agent, std::string_view url) {
    auto response = agent.get(url, youtube_page_headers());
    if (!response) return std::unexpected(std::move(response.error().text));
    auto text = response->read_text();
    if (!text) return std::unexpected(std::move(text.error().text));
    return std::move(*text);
}

// The result is a view into `text` and must not outlive it. With the marker id=" the text id="abc"
// gives abc, and id="" gives an empty view, not nullopt.
std::optional<std::string_view> text_between(std::string_view text, std::string_view marker) {
    const std::size_t start = text.find(marker);
    if (start == std::string_view::npos) return std::nullopt;
    const std::string_view rest = text.substr(start + marker.size());
    const std::size_t quote = rest.find('"');
    if (quote == std::string_view::npos) return std::nullopt;
    return rest.substr(0, quote);
}

}  // namespace vc::net::youtube
