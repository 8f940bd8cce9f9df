/*
 * Cuts what follows a URL's scheme into host, port and rest without copying: the views in the
 * result point into the caller's string, which must outlive them. The bracketed and the plain host
 * form both leave their digits in port_text for one shared range check. An empty host is let
 * through for the caller to judge.
 */
#include "platform/url_parts.h"

#include "unicode/case.h"

#include <algorithm>
#include <charconv>

namespace vc::platform {

bool starts_with_ascii_ci(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && unicode::equal_ignoring_ascii_case(s.substr(0, prefix.size()), prefix);
}

std::optional<UrlParts> split_url(std::string_view url) {
    UrlParts out;
    // npos is the largest value, so a missing delimiter loses to one that is there.
    const std::size_t authority_end = std::min(url.find('/'), url.find('?'));
    const std::string_view authority = url.substr(0, authority_end);
    out.rest = authority_end == std::string_view::npos ? std::string_view{} : url.substr(authority_end);
    // Credentials in an address would travel to every server a redirect names.
    if (authority.find('@') != std::string_view::npos) return std::nullopt;

    std::string_view port_text;
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        out.host = authority.substr(1, close - 1);
        out.bracketed = true;
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (!after.starts_with(':') || after.size() == 1) return std::nullopt;
            port_text = after.substr(1);
        }
    } else {
        // An IPv6 address without brackets fails: "::1" gives an empty host and the port text
        // ":1", which is no number.
        const std::size_t colon = authority.find(':');
        out.host = authority.substr(0, colon);
        if (colon != std::string_view::npos) {
            port_text = authority.substr(colon + 1);
            if (port_text.empty()) return std::nullopt;
        }
    }
    if (!port_text.empty()) {
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(port_text.data(), port_text.data() + port_text.size(), value);
        // The end check refuses trailing characters, as in "80x"; an explicit 0 is refused because
        // port 0 means none was named.
        if (ec != std::errc{} || end != port_text.data() + port_text.size() || value == 0 || value > 65535) {
            return std::nullopt;
        }
        out.port = static_cast<std::uint16_t>(value);
    }
    return out;
}

}  // namespace vc::platform
